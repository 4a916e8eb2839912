// layouts/*.json: a track and the pieces placed along it, plus plain objects.
#include "engine/content/internal/build_state.h"

#include <cmath>
#include <cstdio>

#include "engine/content/internal/library.h"
#include "engine/core/transform.h"

namespace engine::content::build {

namespace {
// %g keeps six significant digits and drops trailing zeros, so 1000.0 reads "1000" where
// std::to_string would give "1000.000000". The widest results, such as "-1.79769e+308", fit the 32
// bytes.
std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}
}  // namespace

// Builds the root, then the track, then pieces and plain objects below the root. Null comes back
// only when the document is not an object or the object limit is reached; other mistakes are
// reported and building goes on, so a root in hand does not mean the layout had no errors.
GameObject* Builder::BuildLayout(TemplateDef& def, TreeContext& ctx, Scene& scene, Transform* parent) {
    const std::string& file = def.file->name;
    const Json& doc = *def.file->doc;
    if (!doc.is_object()) {
        Err(file, "", std::string("expected an object {\"track\": ..., \"pieces\": [...]}, got ") + KindOf(doc));
        return nullptr;
    }
    for (const auto& [key, v] : doc.items())
        if (key != "track" && key != "pieces" && key != "objects")
            Err(file, ChildPath("", key), "unknown key " + Quote(key) + " (a layout has track, pieces, objects)");
    // The root counts against the object limit like the objects below it, so it is admitted before
    // it is created.
    if (!Admit(file, "")) return nullptr;
    GameObject* root = scene.CreateGameObject(def.name, parent);
    ctx.roots = {{def.name, root}};

    TrackShape shape;
    // Stays false when the track is absent or refused. Pieces are still built then, so their own
    // mistakes get reported, but they are not placed, because shape cannot be relied on.
    bool haveTrack = false;
    if (auto t = doc.find("track"); t == doc.end()) {
        Err(file, "", "a layout needs a \"track\" with its control points");
    } else {
        haveTrack = ReadTrack(*t, file, *root, shape);
    }
    if (auto it = doc.find("pieces"); it != doc.end()) {
        if (!it->is_array()) {
            Err(file, "pieces", std::string("expected a list of pieces, got ") + KindOf(*it));
        } else {
            for (size_t i = 0; i < it->size(); ++i) {
                std::string p = IndexPath("pieces", i);
                // Keys::Piece lets distance, offset, rotation and scale through the key check, but
                // BuildObject does not read them; PlaceOnTrack does, afterwards. The track's
                // position and rotation therefore replace those a "transform" override gave the
                // prefab's root, while an overridden scale stays unless the piece has its own.
                GameObject* go = BuildObject((*it)[i], p, ctx, scene, root->transform(), "GameObject", Keys::Piece);
                if (go && haveTrack) PlaceOnTrack(*go, (*it)[i], p, file, shape);
            }
        }
    }
    if (auto it = doc.find("objects"); it != doc.end()) {
        if (!it->is_array()) {
            Err(file, "objects", std::string("expected a list of objects, got ") + KindOf(*it));
        } else {
            for (size_t i = 0; i < it->size(); ++i)
                BuildObject((*it)[i], IndexPath("objects", i), ctx, scene, root->transform(), "GameObject",
                            Keys::Object);
        }
    }
    return root;
}

// Fills shape and returns true only after every check has passed. On false the caller must leave
// shape alone, since the builder's rejected answer may already be in it.
bool Builder::ReadTrack(const Json& t, const std::string& file, GameObject& root, TrackShape& shape) {
    if (!t.is_object()) {
        Err(file, "track", std::string("expected an object {\"points\": [...], \"closed\": false}, got ") + KindOf(t));
        return false;
    }
    // Collects failures so that one pass reports every bad point. An unknown key or a bad "closed"
    // is reported without clearing it, and the track is still built, open in the latter case.
    bool ok = true;
    std::vector<Vec3> points;
    bool closed = false;
    for (const auto& [key, v] : t.items()) {
        std::string p = ChildPath("track", key);
        if (key == "points") {
            if (!v.is_array()) {
                Err(file, p, std::string("expected a list of points [x, y, z], got ") + KindOf(v));
                ok = false;
                continue;
            }
            // Tested before the loop, so an oversized list costs one message and no point is read.
            if (v.size() > kMaxTrackPoints) {
                Err(file, p,
                    "a track of " + std::to_string(v.size()) + " points is longer than the limit of " +
                        std::to_string(kMaxTrackPoints) + "; refused");
                ok = false;
                continue;
            }
            for (size_t i = 0; i < v.size(); ++i) {
                Vec3 pt;
                std::string why;
                if (!ReadVec3(v[i], pt, why)) {
                    Err(file, IndexPath(p, i), why);
                    ok = false;
                    continue;
                }
                // Stops at the first axis out of bounds, which gives one message per point, with
                // the axis index 0 to 2 at the end of its path. The point is still stored, but ok
                // is false by then and keeps it from being used.
                for (int c = 0; c < 3; ++c)
                    if (std::fabs(pt[c]) > kMaxTrackCoordinate) {
                        Err(file, IndexPath(IndexPath(p, i), static_cast<size_t>(c)),
                            "a track point lies within " + Number(static_cast<double>(kMaxTrackCoordinate)) +
                                " of the layout's origin on each axis; this one is at " +
                                Number(static_cast<double>(pt[c])));
                        ok = false;
                        break;
                    }
                points.push_back(pt);
            }
        } else if (key == "closed") {
            if (v.is_boolean()) {
                closed = v.get<bool>();
            } else {
                Err(file, p, std::string("expected true or false, got ") + KindOf(v));
            }
        } else {
            Err(file, p, "unknown key " + Quote(key) + " (a track has points, closed)");
        }
    }
    if (!ok) return false;
    // A track without "points" ends up here as well, as one with 0 points.
    if (points.size() < 2) {
        Err(file, "track.points", "a track needs at least 2 control points, has " + std::to_string(points.size()));
        return false;
    }
    // The road is built along the whole track: its length is bounded before anything is built.
    double span = 0;
    // Points are widened to double before subtracting, so the sum does not gather float rounding.
    // (0,0,0), (3,4,0), (3,0,0) span 5 + 4 = 9, and closing the loop adds 3 for 12.
    for (size_t i = 1; i < points.size(); ++i) span += glm::length(glm::dvec3(points[i]) - glm::dvec3(points[i - 1]));
    if (closed) span += glm::length(glm::dvec3(points.front()) - glm::dvec3(points.back()));
    if (span > static_cast<double>(kMaxTrackLength)) {
        Err(file, "track.points",
            "the points span " + Number(span) + " units, longer than the limit of " +
                Number(static_cast<double>(kMaxTrackLength)) + " for a track; refused");
        return false;
    }
    const TrackBuilder& builder = TheLibrary().trackBuilder;
    if (!builder) {
        Err(file, "track", "no track builder is registered; the track module registers one at start-up");
        return false;
    }
    // The result is tested before use. The finite test is needed beside the two comparisons
    // because a NaN length is neither below 0 nor above the limit and would pass both.
    shape = builder(root, points, closed);
    // A curve through the points is longer than the lines between them, but not by much.
    if (!shape.placeAt || !std::isfinite(shape.length) || shape.length < 0 || shape.length > 2 * kMaxTrackLength) {
        Err(file, "track", "the track builder could not build this track");
        return false;
    }
    return true;
}

// Reads everything that decides the place before touching the transform, so a bad distance, offset
// or rotation leaves the object where BuildObject put it. Scale is read last: a bad one leaves the
// piece placed, with the scale it had.
void Builder::PlaceOnTrack(GameObject& go, const Json& piece, const std::string& path, const std::string& file,
                           const TrackShape& shape) {
    float distance = 0;
    std::string why;
    auto d = piece.find("distance");
    if (d == piece.end()) return Err(file, path, "a piece needs its \"distance\" along the track");
    if (!ReadNumber(*d, distance, why)) return Err(file, ChildPath(path, "distance"), why);
    // A little slack so a piece authored at the very end is not refused for rounding.
    if (distance < 0 || distance > shape.length + 1e-3f)
        return Err(file, ChildPath(path, "distance"),
                   "distance " + std::to_string(distance) + " is off the track (its length is " +
                       std::to_string(shape.length) + ")");
    Vec2 offset{0, 0};
    if (auto o = piece.find("offset"); o != piece.end()) {
        // A bare number sets only the sideways part, so 2 means the same as [2, 0].
        bool read = o->is_number() ? ReadNumber(*o, offset.x, why) : ReadVec2(*o, offset, why);
        if (!read) return Err(file, ChildPath(path, "offset"), "expected a sideways offset or [sideways, up]: " + why);
    }
    Quat extra = Rotations::Identity();
    if (auto r = piece.find("rotation"); r != piece.end() && !ReadRotation(*r, extra, why))
        return Err(file, ChildPath(path, "rotation"), why);
    // Because of the slack above, distance can exceed the length slightly: on a track of length
    // 120, placeAt may be handed 120.0005.
    TrackPlacement at = shape.placeAt(distance, offset);
    bool finite = std::isfinite(at.position.x) && std::isfinite(at.position.y) && std::isfinite(at.position.z) &&
                  std::isfinite(at.rotation.w) && std::isfinite(at.rotation.x) && std::isfinite(at.rotation.y) &&
                  std::isfinite(at.rotation.z);
    if (!finite)
        return Err(file, ChildPath(path, "distance"), "the track cannot place a piece here (its points may repeat)");
    go.transform()->SetLocalPosition(at.position);
    // The piece's own rotation stands on the right, so it turns the piece within the track's frame
    // at that point. Swapped, it would turn about the root's axes and ignore the direction of the
    // road.
    go.transform()->SetLocalRotation(at.rotation * extra);
    if (auto s = piece.find("scale"); s != piece.end()) {
        Vec3 scale;
        if (!ReadVec3(*s, scale, why)) return Err(file, ChildPath(path, "scale"), why);
        go.transform()->SetLocalScale(scale);
    }
}

}  // namespace engine::content::build
