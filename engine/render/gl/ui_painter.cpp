/*
 * Turns canvas images, canvas texts and world labels into coloured screen triangles, appended to a
 * UiMesh whose runs keep plain and glyph triangles apart. Canvas graphics are built in their own
 * element space, then carried to the screen by an ElementMap taken from the rectangle's corners.
 * World labels are projected glyph by glyph, then enlarged, pulled in and moved apart as pixels
 * before they are emitted. Both kinds of text go through PlaceText, which draws on a cache of
 * layouts made at size 1. Scratch buffers held in the painter are reused between calls, so their
 * contents last only until the next use.
 */
#include "engine/render/gl/ui_painter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/number_text.h"
#include "engine/core/transform.h"
#include "engine/render/gl/sprite_shapes.h"
#include "engine/render/scene/render_world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui.h"
#include "engine/ui/world_text.h"

namespace engine {

namespace {

// Alpha at or below this is treated as nothing to draw. It is about half a step of an 8-bit
// channel: 0.002 * 255 = 0.51.
constexpr float kInvisible = 0.002f;

using Polygon = std::vector<Vec2>;

// Positive when b lies counter-clockwise of a, zero when they are parallel; the clipper reads the
// sign as the side of an edge.
float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// The shoelace sum: positive for a counter-clockwise polygon, negative for a clockwise one.
// ClipConvex needs just the sign, to learn which side of each edge is the inside.
float SignedArea(const Polygon& p) {
    float a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) a += Cross(p[i], p[(i + 1) % p.size()]);
    return a * 0.5f;
}

// Sutherland-Hodgman: subject clipped by a convex polygon of either winding.
Polygon ClipConvex(const Polygon& subject, const Polygon& clip) {
    // Flips the side test for a clockwise clip polygon, so fill outlines can be wound either way.
    const float side = SignedArea(clip) >= 0 ? 1.0f : -1.0f;
    Polygon out = subject;
    // Each clip edge trims what the edge before it left. Once nothing is left the remaining edges
    // are skipped, which also keeps the modulo below from dividing by zero.
    for (std::size_t e = 0; e < clip.size() && !out.empty(); ++e) {
        const Vec2 a = clip[e], b = clip[(e + 1) % clip.size()];
        // The small tolerance counts points lying on the edge as inside, so a shape that shares a
        // border with the clip polygon is not nibbled by rounding.
        auto inside = [&](Vec2 p) { return Cross(b - a, p - a) * side >= -1e-6f; };
        Polygon in;
        in.swap(out);
        for (std::size_t i = 0; i < in.size(); ++i) {
            const Vec2 p = in[i], q = in[(i + 1) % in.size()];
            const bool pin = inside(p), qin = inside(q);
            if (pin) out.push_back(p);
            // The side p-q crosses the edge, so the crossing point joins the output, after p when
            // leaving and before q when entering. That order keeps the outline's winding.
            if (pin != qin) {
                const float dp = Cross(b - a, p - a), dq = Cross(b - a, q - a);
                // The share of the way from p to q at which the edge is met: distances of 3 and -1
                // give 3 / 4 = 0.75. The two differ whenever pin and qin do, so the divisor is not
                // zero.
                const float t = dp / (dp - dq);
                out.push_back(p + (q - p) * t);
            }
        }
    }
    // Fewer than three points enclose no area; callers test for the empty polygon.
    return out.size() >= 3 ? out : Polygon{};
}

// Points run counter-clockwise from the right-hand end, and the first is not repeated at the
// close, so users wrap round with a modulo.
Polygon Ellipse(Vec2 centre, Vec2 radii, int segments) {
    Polygon p;
    p.reserve(static_cast<std::size_t>(segments));
    for (int i = 0; i < segments; ++i) {
        const float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
        p.push_back(centre + Vec2(std::cos(a), std::sin(a)) * radii);
    }
    return p;
}

// The width that canvas units of a world label's least size are counted against.
constexpr float kReferenceWidth = 1080.0f;
constexpr float kReferenceHeight = 1920.0f;
// The screen's width as far as label sizes go: a wide screen counts as the
// portrait column of its height, as the canvas does, so labels do not grow
// with a landscape window's width.
float ColumnWidth(Vec2 viewport) { return std::min(viewport.x, viewport.y * kReferenceWidth / kReferenceHeight); }
// How far in from the screen's edges a label kept on screen stays, as a share of the width.
constexpr float kScreenMarginShare = 0.02f;

// Where an outline's copies of a glyph go, radius away round it: more copies
// as it thickens, so its rim stays round instead of showing the stamps.
const std::vector<Vec2>& OutlineDirections(float radius) {
    // Eight stamps lie 45 degrees apart. At the limit of 3 pixels neighbours are 2 * 3 *
    // sin(22.5°), about 2.3 pixels, from each other; sixteen stamps halve that to about 1.2.
    static const std::vector<Vec2> kFew = [] {
        std::vector<Vec2> d;
        for (int i = 0; i < 8; ++i) d.emplace_back(std::cos(i * Mathf::PI / 4), std::sin(i * Mathf::PI / 4));
        return d;
    }();
    static const std::vector<Vec2> kMany = [] {
        std::vector<Vec2> d;
        for (int i = 0; i < 16; ++i) d.emplace_back(std::cos(i * Mathf::PI / 8), std::sin(i * Mathf::PI / 8));
        return d;
    }();
    return radius > 3.0f ? kMany : kFew;
}

// The built-in shapes as convex pieces in the element's space. The plain forms
// follow the rectangle (a bar's rounded ends stay round); icons keep their square.
bool BuiltInShape(std::string_view name, bool preserveAspect, const Rect& r, std::vector<Polygon>& out,
                  std::vector<Color>& tints) {
    // Tints stay empty for the plain forms, which tells the caller to use the image's own colour;
    // icons add one tint for each piece, at the same index.
    tints.clear();
    // Every built-in shape is square at heart; preserveAspect keeps it so.
    if (SpriteShapes::KeepsSquare(name) || (preserveAspect && SpriteShapes::Find(name))) {
        // Pieces span -0.5..0.5, so the shorter side is the scale: in a 200 x 100 rectangle an
        // icon covers the middle 100 x 100. Find cannot return null here, since both ways into
        // this branch have already found the name.
        const float side = std::min(r.width(), r.height());
        const Vec2 c = r.center();
        for (const ShapePiece& piece : *SpriteShapes::Find(name)) {
            Polygon p;
            for (const Vec2& v : piece.polygon) p.push_back(c + v * side);
            out.push_back(std::move(p));
            tints.push_back(piece.color);
        }
        return true;
    }
    const Vec2 c = r.center(), half = r.size() * 0.5f;
    const float small = std::min(r.width(), r.height());
    if (name == "Circle") {
        out.push_back(Ellipse(c, half, 48));
        return true;
    }
    if (name == "Ring") {
        const int n = 48;
        // The band is as thick on the long side as on the short one. A 100 x 50 rectangle gives 50
        // * 0.16 = 8 and inner radii of 42 and 17. At least one unit is kept, and the inner radii
        // stop at zero, so a tiny ring closes into a disc.
        const float thickness = std::max(small * 0.16f, 1.0f);
        const Vec2 inner = glm::max(half - Vec2(thickness), Vec2(0.0f));
        Polygon o = Ellipse(c, half, n), i = Ellipse(c, inner, n);
        // A ring is not convex, so it is cut into quads that EmitConvex can fan and ClipConvex can
        // trim one at a time.
        for (int k = 0; k < n; ++k) {
            const auto a = static_cast<std::size_t>(k), b = static_cast<std::size_t>((k + 1) % n);
            out.push_back({i[a], o[a], o[b], i[b]});
        }
        return true;
    }
    if (name == "RoundedRect" || name == "Pill") {
        // The radius follows the shorter side: a 200 x 40 pill gets 20, so the two corner centres
        // at either end coincide and their arcs join into a half circle. A RoundedRect of that
        // size gets 8.8.
        const float radius = small * (name == "Pill" ? 0.5f : 0.22f);
        const int steps = 6;
        Polygon p;
        const Vec2 centres[4] = {{r.max.x - radius, r.min.y + radius},
                                 {r.max.x - radius, r.max.y - radius},
                                 {r.min.x + radius, r.max.y - radius},
                                 {r.min.x + radius, r.min.y + radius}};
        // Goes round counter-clockwise from the bottom right, seven points to a corner. The
        // straight sides come from joining one arc's last point to the next arc's first, so the
        // order of the centres must match the start angles.
        for (int corner = 0; corner < 4; ++corner) {
            const float start = -Mathf::PI / 2 + static_cast<float>(corner) * Mathf::PI / 2;
            for (int s = 0; s <= steps; ++s) {
                const float a = start + (Mathf::PI / 2) * static_cast<float>(s) / static_cast<float>(steps);
                p.push_back(centres[corner] + Vec2(std::cos(a), std::sin(a)) * radius);
            }
        }
        out.push_back(std::move(p));
        return true;
    }
    // Nothing has been added to out here; the caller paints the name as a plain block.
    return false;
}

// Element space to screen pixels: the rectangle's corners say where its axes go,
// which keeps rotated and scaled elements right.
struct ElementMap {
    // origin is where the rectangle's min corner lands; ex and ey are the screen steps for one
    // element unit along each axis. A rectangle 200 units wide whose bottom corners are 100 pixels
    // apart has an ex of length 0.5.
    Vec2 origin{0.0f}, ex{0.0f}, ey{0.0f}, rectMin{0.0f};
    Vec2 operator()(Vec2 p) const {
        const Vec2 d = p - rectMin;
        return origin + ex * d.x + ey * d.y;
    }
};

bool MapFor(const RectTransform& rt, const Rect& r, ElementMap& map) {
    // An empty rectangle shows nothing and would divide by zero below; callers skip the graphic on
    // false.
    if (r.width() <= 0.0f || r.height() <= 0.0f) return false;
    Vec3 corners[4];
    rt.GetWorldCorners(corners);  // bottom-left, top-left, top-right, bottom-right
    map.origin = Vec2(corners[0]);
    map.ex = (Vec2(corners[3]) - Vec2(corners[0])) / r.width();
    map.ey = (Vec2(corners[1]) - Vec2(corners[0])) / r.height();
    map.rectMin = r.min;
    return true;
}

UiMeshVertex V(Vec2 p, const Color& c, Vec2 uv = Vec2(0.0f)) { return {p, uv, c.ToVec4()}; }

// Fans out from the first point, n points giving n - 2 triangles. This fills the outline properly
// only if it is convex; with fewer than three points nothing is added.
void EmitConvex(const Polygon& p, const ElementMap& map, const Color& c, UiMesh& out) {
    for (std::size_t i = 1; i + 1 < p.size(); ++i)
        out.AddTriangle(V(map(p[0]), c), V(map(p[i]), c), V(map(p[i + 1]), c), false);
}

// Tag names Text strips; only these count as tags, the rest is shown.
bool IsTagName(std::string_view tag, std::string_view& name, std::string_view& value, bool& closing) {
    // On success name points at the literal in the list below, not into the tag, and value is a
    // view into the caller's text. A leading slash is taken off before matching.
    closing = !tag.empty() && tag.front() == '/';
    if (closing) tag.remove_prefix(1);
    // A name counts only if the tag ends there or goes on with '='. So "size=20" passes over "s",
    // because an 'i' follows, and is matched later by "size".
    for (std::string_view n : {"b", "i", "u", "s", "color", "size", "alpha", "sup", "sub", "mark"}) {
        if (tag.substr(0, n.size()) != n) continue;
        if (tag.size() == n.size()) {
            name = n;
            value = {};
            return true;
        }
        if (tag[n.size()] == '=') {
            name = n;
            value = tag.substr(n.size() + 1);
            // Quotes round a value are dropped, so size="20" and size=20 read the same.
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\''))
                value = value.substr(1, value.size() - 2);
            return true;
        }
    }
    return false;
}

// Expects two hex digits, hence the division by 255: "80" gives 128 / 255, about 0.5. Both checks
// are needed, as from_chars accepts "8g" by stopping after the 8. On failure out is left alone.
bool ParseHex(std::string_view s, float& out) {
    unsigned v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    out = static_cast<float>(v) / 255.0f;
    return true;
}

// Takes '#' with six or eight hex digits, the last pair being alpha, or one of the lower-case
// names below. c is written only on success, as the digits are gathered in a local colour first.
bool ParseColor(std::string_view v, Color& c) {
    if (!v.empty() && v.front() == '#') {
        v.remove_prefix(1);
        if (v.size() != 6 && v.size() != 8) return false;
        Color out;
        if (!ParseHex(v.substr(0, 2), out.r) || !ParseHex(v.substr(2, 2), out.g) || !ParseHex(v.substr(4, 2), out.b))
            return false;
        if (v.size() == 8 && !ParseHex(v.substr(6, 2), out.a)) return false;
        c = out;
        return true;
    }
    struct Named {
        std::string_view name;
        Color color;
    };
    static const Named kNames[] = {
        {"white", {1, 1, 1, 1}},           {"black", {0, 0, 0, 1}},         {"red", {1, 0, 0, 1}},
        {"green", {0, 0.5f, 0, 1}},        {"lime", {0, 1, 0, 1}},          {"blue", {0, 0, 1, 1}},
        {"yellow", {1, 0.92f, 0.016f, 1}}, {"orange", {1, 0.65f, 0, 1}},    {"cyan", {0, 1, 1, 1}},
        {"magenta", {1, 0, 1, 1}},         {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
    };
    for (const Named& n : kNames)
        if (n.name == v) {
            c = n.color;
            return true;
        }
    return false;
}

// A percentage is taken of base, the size in force where the tag stands: 50% inside 40 gives 20,
// and 50% again inside that gives 10. Zero, negative and unreadable sizes are refused.
bool ParseSize(std::string_view v, float base, float& out) {
    bool percent = !v.empty() && v.back() == '%';
    if (percent) v.remove_suffix(1);
    float f = 0;
    if (!ParseNumberText(v, f) || f <= 0) return false;
    out = percent ? base * f / 100.0f : f;
    return true;
}

}  // namespace

// Starts a new run only when the kind changes, so triangles stay in painting order. Two plain
// triangles followed by a glyph one make a plain run of 6 vertices and a glyph run of 3 starting
// at vertex 6.
void UiMesh::AddTriangle(const UiMeshVertex& a, const UiMeshVertex& b, const UiMeshVertex& c, bool glyphs) {
    if (runs.empty() || runs.back().glyphs != glyphs) runs.push_back({glyphs, vertices.size(), 0});
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    runs.back().count += 3;
}

Rect UiMesh::Bounds() const {
    // Without this the reads of front() below would have no vertex to look at.
    if (vertices.empty()) return {};
    Rect r{vertices.front().position, vertices.front().position};
    for (const UiMeshVertex& v : vertices) {
        r.min = glm::min(r.min, v.position);
        r.max = glm::max(r.max, v.position);
    }
    return r;
}

// The font may be null: the text methods then draw nothing, while images still paint.
UiPainter::UiPainter(const Font* font) : font_(font) {}

bool UiPainter::IsBuiltInSprite(std::string_view name) { return SpriteShapes::Find(name) != nullptr; }

// The installed function holds the bare font pointer, so the font must outlive it; pass null to
// take the function out before the font goes.
void UiPainter::InstallTextMeasure(const Font* font) {
    if (!font) {
        Text::SetMeasureFunction(nullptr);
        return;
    }
    Text::SetMeasureFunction(
        [font](std::string_view line, float size, const std::string&) { return font->MeasureWidth(line, size); });
}

bool UiPainter::ProjectToScreen(const Mat4& viewProjection, Vec2 viewport, const Vec3& world, Vec2& screen) {
    const Vec4 clip = viewProjection * Vec4(world, 1.0f);
    // At or behind the eye the division would blow up or mirror the point. screen is not written
    // then, so check the result before using it.
    if (clip.w <= 1e-5f) return false;
    const Vec2 ndc = Vec2(clip) / clip.w;
    // Maps -1..1 to 0..viewport, y up: an ndc of (0, 0.5) in a 1000 x 800 viewport lands at (500,
    // 600).
    screen = (ndc * 0.5f + 0.5f) * viewport;
    return true;
}

// Layouts are made at size 1 and scaled by the caller, so one entry serves every font size. The
// key is the alignment's digit followed by the text. Use the returned reference before the next
// call, which may empty the cache.
const TextLayout& UiPainter::UnitLayout(std::string_view text, TextAlign align) const {
    std::string& key = key_;
    key.clear();
    key.push_back(static_cast<char>('0' + static_cast<int>(align)));
    key.append(text);
    auto it = layouts_.find(key);
    if (it != layouts_.end()) return it->second;
    if (layouts_.size() > 4096) layouts_.clear();  // damage numbers and timers would grow it forever
    return layouts_.emplace(key, font_->Layout(text, 1.0f, align)).first->second;
}

// Splits text into lines of runs that share colour and size. Colour, size and alpha each have a
// stack with the base value at the bottom; an opening tag pushes and a closing one pops. Other
// known tags, such as b or i, are dropped without effect, and anything that is not a known tag is
// kept as text.
void UiPainter::ParseRuns(std::string_view text, bool richText, float fontSize, const Color& color,
                          std::vector<std::vector<Run>>& lines) const {
    lines.assign(1, {});
    std::vector<Color> colors{color};
    std::vector<float> sizes{fontSize};
    std::vector<float> alphas{1.0f};
    auto current = [&] {
        Color c = colors.back();
        c.a *= alphas.back();
        return c;
    };
    auto append = [&](char ch) {
        // The stacks are left as they are, so a style opened on one line carries on to the next.
        if (ch == '\n') {
            lines.emplace_back();
            return;
        }
        auto& line = lines.back();
        const Color c = current();
        // Neighbouring characters share a run until colour or size changes; a tag that changes
        // neither does not split it.
        if (line.empty() || !(line.back().color == c) || line.back().size != sizes.back())
            line.push_back({std::string(), c, sizes.back()});
        line.back().text.push_back(ch);
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (richText && text[i] == '<') {
            const std::size_t close = text.find('>', i + 1);
            std::string_view name, value;
            bool closing = false;
            // A '<' with no '>' after it, or with an unknown name between them, falls through and
            // is shown, so "a <3 b" appears as written.
            if (close != std::string_view::npos && IsTagName(text.substr(i + 1, close - i - 1), name, value, closing)) {
                if (name == "color") {
                    Color c;
                    if (closing) {
                        // The bottom entry is never popped, so a stray closing tag leaves the base
                        // style in place.
                        if (colors.size() > 1) colors.pop_back();
                    } else if (ParseColor(value, c)) {
                        // Multiplied by the base alpha, so coloured words fade along with the rest
                        // of the text.
                        colors.push_back({c.r, c.g, c.b, c.a * color.a});
                    } else {
                        // An unreadable colour still pushes, repeating the current one, so that
                        // its closing tag pops this entry and not an outer colour. Sizes do the
                        // same.
                        colors.push_back(colors.back());
                    }
                } else if (name == "size") {
                    float s = 0;
                    if (closing) {
                        if (sizes.size() > 1) sizes.pop_back();
                    } else {
                        sizes.push_back(ParseSize(value, sizes.back(), s) ? s : sizes.back());
                    }
                } else if (name == "alpha") {
                    float a = 1;
                    if (closing) {
                        if (alphas.size() > 1) alphas.pop_back();
                    } else {
                        alphas.push_back(
                            value.size() == 3 && value.front() == '#' && ParseHex(value.substr(1), a) ? a : 1.0f);
                    }
                }
                // Jumps to the '>'; the loop's own step then moves past it.
                i = close;
                continue;
            }
        }
        append(text[i]);
    }
}

// Returns glyph quads and their box in the rectangle's space. Text in one style takes the cached
// layout whole; mixed styles are set run by run. No font, no text or a size of zero or less gives
// an empty result.
PlacedText UiPainter::PlaceText(std::string_view text, bool richText, float fontSize, TextAlignment alignment,
                                const Rect& rect, const Color& color) const {
    PlacedText out;
    if (!font_ || text.empty() || fontSize <= 0.0f) return out;
    const int a = static_cast<int>(alignment);
    // The nine alignments count along rows from the top left: 5 is column 2, row 1, the right of
    // the middle row.
    const int column = a % 3, row = a / 3;
    const TextAlign align = column == 0 ? TextAlign::Left : column == 1 ? TextAlign::Center : TextAlign::Right;

    // Most labels carry no tags: lay them out as they are.
    const bool tagged = richText && text.find('<') != std::string_view::npos;
    std::vector<std::vector<Run>> lines;
    if (tagged) ParseRuns(text, richText, fontSize, color, lines);
    // Tags that change nothing, as in "<b>Go</b>", leave at most one run a line in the base style,
    // so the stripped text can still use the quick path.
    const bool plain = !tagged || std::all_of(lines.begin(), lines.end(), [&](const std::vector<Run>& l) {
        return l.size() <= 1 && (l.empty() || (l.front().color == color && l.front().size == fontSize));
    });

    // Laid out about the first baseline's origin, then moved into the rectangle.
    std::vector<PlacedText::Glyph>& quads = out.glyphs;
    Rect box;
    if (plain) {
        std::string shown;
        if (tagged) {
            for (std::size_t i = 0; i < lines.size(); ++i) {
                if (i) shown.push_back('\n');
                if (!lines[i].empty()) shown += lines[i].front().text;
            }
        }
        const TextLayout& unit = UnitLayout(tagged ? std::string_view(shown) : text, align);
        quads.reserve(unit.quads.size());
        for (const GlyphQuad& g : unit.quads)
            quads.push_back({{g.min * fontSize, g.max * fontSize, g.uvMin, g.uvMax}, color});
        box = {unit.min * fontSize, unit.max * fontSize};
    } else {
        // The line step comes from the base size, whatever sizes the runs have, so a large word
        // does not push the lines below it down.
        const float lineHeight = font_->LineHeight(fontSize);
        float baseline = 0;
        bool first = true;
        for (const auto& line : lines) {
            float width = 0;
            for (const Run& r : line) width += font_->MeasureWidth(r.text, r.size);
            float pen = align == TextAlign::Left ? 0.0f : align == TextAlign::Center ? -width * 0.5f : -width;
            if (first) {
                box.min.x = pen;
                box.max.x = pen + width;
                first = false;
            } else {
                box.min.x = std::min(box.min.x, pen);
                box.max.x = std::max(box.max.x, pen + width);
            }
            for (const Run& r : line) {
                // Always laid out to the left, because pen already carries the line's alignment.
                const TextLayout& unit = UnitLayout(r.text, TextAlign::Left);
                const Vec2 at(pen, baseline);
                for (const GlyphQuad& g : unit.quads)
                    quads.push_back({{at + g.min * r.size, at + g.max * r.size, g.uvMin, g.uvMax}, r.color});
                pen += font_->MeasureWidth(r.text, r.size);
            }
            baseline -= lineHeight;
        }
        // Takes back the step after the last line. With three lines and a step of 48 the loop ends
        // at -144, and the last baseline is -96; the box reaches one descent from there.
        baseline += lineHeight;
        box.min.y = baseline + font_->Descent(fontSize);
        box.max.y = font_->Ascent(fontSize);
    }

    // The quads already hang left of, about or right of x = 0 according to the alignment, so x is
    // just the matching edge or middle of the rectangle. Vertically the box itself is fitted: its
    // top, bottom or middle meets the rectangle's.
    const float x = column == 0 ? rect.min.x : column == 1 ? rect.center().x : rect.max.x;
    const float y = row == 0   ? rect.max.y - box.max.y
                    : row == 2 ? rect.min.y - box.min.y
                               : rect.center().y - (box.max.y + box.min.y) * 0.5f;
    const Vec2 offset(x, y);
    out.box = {box.min + offset, box.max + offset};
    for (PlacedText::Glyph& g : quads) {
        g.quad.min += offset;
        g.quad.max += offset;
    }
    return out;
}

// The cast relies on PaintGraphic having checked the type. Fill and shape are both worked out in
// element space and mapped last, so a turned or scaled image is clipped as if it were upright.
void UiPainter::PaintImage(const Graphic& graphic, UiMesh& out) {
    const Image& image = static_cast<const Image&>(graphic);
    const RectTransform* rt = image.rectTransform();
    if (!rt) return;
    const Color c = image.DrawColor();
    if (c.a <= kInvisible) return;
    const Rect r = rt->rect();
    ElementMap map;
    if (!MapFor(*rt, r, map)) return;
    const std::vector<Vec2> fan = image.FillFan(r);
    if (fan.size() < 3) return;
    ++stats_.images;

    std::vector<Polygon> shape;
    std::vector<Color> tints;
    const bool builtIn = BuiltInShape(image.sprite, image.preserveAspect, r, shape, tints);
    // Plain forms have no tints and take the image's colour; an icon's piece multiplies it, alpha
    // included.
    auto tinted = [&](std::size_t piece) {
        if (piece >= tints.size()) return c;
        const Color& t = tints[piece];
        return Color(c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a);
    };
    const bool full = image.GetFillAmount() >= 1.0f;
    if (!builtIn) {
        // A plain block: the fill outline is exactly what shows.
        for (std::size_t i = 1; i + 1 < fan.size(); ++i)
            out.AddTriangle(V(map(fan[0]), c), V(map(fan[i]), c), V(map(fan[i + 1]), c), false);
        return;
    }
    // A complete fill skips the clipping, which would only give the same pieces back.
    if (full) {
        for (std::size_t i = 0; i < shape.size(); ++i) EmitConvex(shape[i], map, tinted(i), out);
        return;
    }
    std::vector<Polygon> fill;
    // A radial fill past half a turn is not convex, which ClipConvex needs of its clip polygon, so
    // its fan is passed as separate triangles. Other fills go in as one outline.
    if (image.fillMethod == FillMethod::Radial360) {
        for (std::size_t i = 1; i + 1 < fan.size(); ++i) fill.push_back({fan[0], fan[i], fan[i + 1]});
    } else {
        fill.push_back(fan);
    }
    for (std::size_t i = 0; i < shape.size(); ++i)
        for (const Polygon& f : fill) {
            Polygon piece = ClipConvex(shape[i], f);
            if (!piece.empty()) EmitConvex(piece, map, tinted(i), out);
        }
}

// Places the text in element space and maps each glyph's four corners, so letters turn and scale
// with their rectangle.
void UiPainter::PaintText(const Graphic& graphic, UiMesh& out) {
    const Text& text = static_cast<const Text&>(graphic);
    const RectTransform* rt = text.rectTransform();
    if (!rt || !font_ || text.text.empty()) return;
    const Color c = text.DrawColor();
    if (c.a <= kInvisible) return;
    const Rect r = rt->rect();
    ElementMap map;
    if (!MapFor(*rt, r, map)) return;
    const PlacedText placed = PlaceText(text.text, text.richText, text.fontSize, text.alignment, r, c);
    ++stats_.texts;
    auto emit = [&](const PlacedText::Glyph& g, Vec2 shift, const Color& color) {
        const Vec2 a = map(g.quad.min + shift), b = map(Vec2(g.quad.max.x, g.quad.min.y) + shift);
        const Vec2 d = map(g.quad.max + shift), e = map(Vec2(g.quad.min.x, g.quad.max.y) + shift);
        const UiMeshVertex va = V(a, color, g.quad.uvMin), vb = V(b, color, {g.quad.uvMax.x, g.quad.uvMin.y});
        const UiMeshVertex vd = V(d, color, g.quad.uvMax), ve = V(e, color, {g.quad.uvMin.x, g.quad.uvMax.y});
        out.AddTriangle(va, vb, vd, true);
        out.AddTriangle(va, vd, ve, true);
    };
    // The outline goes down first, whole, so no letter's ring covers its neighbour.
    const float ring = text.outlineWidth * text.fontSize;  // element space
    if (ring > 0.0f && text.outlineColor.a > kInvisible) {
        // The ring is sized in element units, but the number of stamps depends on its size in
        // pixels: 4 units at a scale of 0.5 is 2 pixels, few enough for the smaller set.
        const float ringPixels = ring * glm::length(map.ey);
        for (const Vec2& dir : OutlineDirections(ringPixels))
            for (const PlacedText::Glyph& g : placed.glyphs) {
                Color o = text.outlineColor;
                // The outline takes the letter's alpha too, so both fade together.
                o.a *= g.color.a;
                emit(g, dir * ring, o);
            }
    }
    for (const PlacedText::Glyph& g : placed.glyphs) {
        emit(g, Vec2(0.0f), g.color);
        ++stats_.glyphs;
    }
}

// Graphics that are neither Image nor Text add nothing to the mesh.
void UiPainter::PaintGraphic(const Graphic& g, UiMesh& out) {
    if (auto* image = dynamic_cast<const Image*>(&g)) {
        PaintImage(*image, out);
    } else if (auto* text = dynamic_cast<const Text*>(&g)) {
        PaintText(*text, out);
    }
}

void UiPainter::PaintCanvases(UiMesh& out) {
    // Must come before painting, which reads every rectangle as it stands. The mesh is added to,
    // not cleared, so later graphics cover earlier ones.
    UI::UpdateLayout();
    for (Graphic* g : UI::GraphicsInDrawOrder()) PaintGraphic(*g, out);
}

namespace {
// Whether the quads, taken together, reach between the screen's left and right edges.
bool PartlyAcross(const std::vector<std::array<UiMeshVertex, 4>>& quads, float width) {
    float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
    for (const auto& q : quads)
        for (const UiMeshVertex& v : q) {
            lo = std::min(lo, v.position.x);
            hi = std::max(hi, v.position.x);
        }
    return lo < width && hi > 0.0f;
}
}  // namespace

// Shrinks the label about its centre if it is larger than the screen less its margins, never
// enlarging it, then shifts it by what still sticks out. In 1080 x 1920 the margin is 21.6, so a
// label spanning -50 to 250 moves right by 71.6.
void UiPainter::KeepInside(Vec2 viewport, std::vector<std::array<UiMeshVertex, 4>>& quads) {
    if (quads.empty()) return;
    Vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const auto& q : quads)
        for (const UiMeshVertex& v : q) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
    // A small margin, so a label that touches the edge does not look cut.
    const float margin = ColumnWidth(viewport) * kScreenMarginShare;
    // Kept at one pixel or more, so a tiny viewport cannot give a zero or negative scale.
    const Vec2 room = glm::max(viewport - Vec2(2.0f * margin), Vec2(1.0f));
    const Vec2 size = hi - lo;
    const float k = std::min({1.0f, room.x / std::max(size.x, 1e-3f), room.y / std::max(size.y, 1e-3f)});
    const Vec2 centre = (lo + hi) * 0.5f;
    const Vec2 half = size * 0.5f * k;
    Vec2 shift(0.0f);
    for (int a = 0; a < 2; ++a) {
        if (centre[a] - half[a] < margin) shift[a] = margin - (centre[a] - half[a]);
        if (centre[a] + half[a] > viewport[a] - margin) shift[a] = viewport[a] - margin - (centre[a] + half[a]);
    }
    for (auto& q : quads)
        for (UiMeshVertex& v : q) v.position = centre + (v.position - centre) * k + shift;
}

// Breaks a label that is too wide into two lines at one space. The result views either the label's
// own text or scratch, so neither may change while it is in use. Text that already has a line
// break, or has no space, comes back as it is.
std::string_view UiPainter::Wrapped(const WorldText& t, std::string& scratch) const {
    if (t.wrapWidth <= 0.0f || !font_ || t.text.find('\n') != std::string::npos) return t.text;
    // Measured without its tags, which take no room on screen.
    if (font_->MeasureWidth(Text::StripRichText(t.text), t.fontSize) <= t.wrapWidth) return t.text;
    // The space nearest the middle, so the two lines come out about as long.
    std::size_t best = std::string::npos;
    // Counted in bytes, tags included. "Double shot up" has 14, so the middle is 7 and the space
    // at 6 beats the one at 11; on a tie the earlier space stays.
    const double middle = static_cast<double>(t.text.size()) / 2.0;
    for (std::size_t i = t.text.find(' '); i != std::string::npos; i = t.text.find(' ', i + 1))
        if (best == std::string::npos ||
            std::abs(static_cast<double>(i) - middle) < std::abs(static_cast<double>(best) - middle))
            best = i;
    if (best == std::string::npos) return t.text;
    scratch = t.text;
    // The break takes the space's place, so no stray blank is left to throw off a centred line.
    scratch[best] = '\n';
    return scratch;
}

// Works in two passes: each label is projected, sized and pulled in, then overlaps are settled,
// and only then are triangles emitted. Settling needs all the labels, so nothing can be written to
// the mesh earlier.
void UiPainter::PaintWorldTexts(const CameraView& camera, Vec2 viewport, UiMesh& out) {
    if (!camera.valid || !font_) return;
    labels_.clear();
    for (WorldText* t : WorldText::Active())
        if (!t->text.empty() && t->color.a > kInvisible)
            labels_.push_back({t, Vectors::Distance(t->transform()->position(), camera.position)});
    auto& labels = labels_;
    // Lower drawOrder first, then far before near, so nearer labels paint over farther ones. The
    // stable sort keeps equals in their listed order, so they do not swap from frame to frame.
    std::stable_sort(labels.begin(), labels.end(), [](const Label& a, const Label& b) {
        if (a.text->drawOrder != b.text->drawOrder) return a.text->drawOrder < b.text->drawOrder;
        return a.distance > b.distance;
    });

    const Mat4 viewProj = camera.projection * camera.view;
    glyphQuads_.clear();
    placedLabels_.clear();
    for (const Label& l : labels) {
        const WorldText& t = *l.text;
        const Vec3 origin = t.transform()->position();
        Vec2 at;
        // A label whose point is behind the eye is dropped whole; the later steps all need that
        // point on screen.
        if (!ProjectToScreen(viewProj, viewport, origin, at)) continue;
        // Far off the screen: nothing of it can show.
        if (at.x < -viewport.x || at.x > 2 * viewport.x || at.y < -viewport.y || at.y > 2 * viewport.y) continue;
        const Quat rot = t.DrawRotation(camera.rotation);
        const Vec3 scale = t.transform()->lossyScale();
        // World steps for one label unit across and up, with rotation and scale in them, so a
        // corner is origin + right * x + up * y.
        const Vec3 right = rot * Vec3(scale.x, 0, 0), up = rot * Vec3(0, scale.y, 0);
        const PlacedText placed = PlaceText(Wrapped(t, wrapped_), true, t.fontSize, t.alignment, Rect{}, t.color);
        labelQuads_.clear();
        for (const PlacedText::Glyph& g : placed.glyphs) {
            const Vec2 local[4] = {g.quad.min, {g.quad.max.x, g.quad.min.y}, g.quad.max, {g.quad.min.x, g.quad.max.y}};
            const Vec2 uv[4] = {g.quad.uvMin,
                                {g.quad.uvMax.x, g.quad.uvMin.y},
                                g.quad.uvMax,
                                {g.quad.uvMin.x, g.quad.uvMax.y}};
            std::array<UiMeshVertex, 4> v;
            bool visible = true;
            // One corner behind the eye drops the whole glyph, as its quad could not be drawn
            // properly; the label's other glyphs stay.
            for (int k = 0; k < 4 && visible; ++k) {
                Vec2 s;
                visible = ProjectToScreen(viewProj, viewport, origin + right * local[k].x + up * local[k].y, s);
                v[static_cast<std::size_t>(k)] = V(s, g.color, uv[k]);
            }
            if (visible) labelQuads_.push_back(v);
        }
        if (labelQuads_.empty()) continue;
        // The line's height on screen at the label's point.
        float lineHeight = 0.0f;
        Vec2 top;
        if (ProjectToScreen(viewProj, viewport, origin + up * t.fontSize, top))
            lineHeight = Vectors::Distance(Vec3(top, 0.0f), Vec3(at, 0.0f));
        if (t.minScreenSize > 0.0f) {
            // Against the least it may be.
            const float least = t.minScreenSize * ColumnWidth(viewport) / kReferenceWidth;
            // Grows the label about its own point, so it stays on what it marks. With
            // minScreenSize 40 in a 540 x 960 viewport the least is 20 pixels, and a line of 16 is
            // scaled by 1.25. A line of almost no height is left alone, as its factor would be
            // huge.
            if (lineHeight > 1e-3f && lineHeight < least) {
                const float k = least / lineHeight;
                for (auto& q : labelQuads_)
                    for (UiMeshVertex& v : q) v.position = at + (v.position - at) * k;
                lineHeight = least;
            }
        }
        // A label is pulled in while its point is on the screen, or just beside it
        // with a part of the label showing (a gate at the road's edge): a cut
        // name reads worse than one moved in a little. One above or below the
        // screen (a gate passed under the view) stays out of the picture.
        const bool anchored = at.y >= 0 && at.y <= viewport.y &&
                              ((at.x >= 0 && at.x <= viewport.x) || PartlyAcross(labelQuads_, viewport.x));
        // Comes after the enlargement, so the label is fitted at the size it will really have.
        if (t.keepOnScreen && anchored) KeepInside(viewport, labelQuads_);
        // The start index is read before the quads are appended below. Indices are stored rather
        // than pointers, because glyphQuads_ may move its storage as it grows.
        PlacedLabel p{glyphQuads_.size(), labelQuads_.size(), t.avoidOverlap, Rect{}, 0.0f, Color{}};
        if (t.outlineWidth > 0.0f && t.outlineColor.a > kInvisible) {
            // The outline width is a share of the line's height: 0.1 of a 30 pixel line is a 3
            // pixel ring. If the height could not be projected it is zero, and no ring is drawn.
            p.outline = t.outlineWidth * lineHeight;
            p.outlineColor = t.outlineColor;
        }
        p.bounds = Rect{labelQuads_[0][0].position, labelQuads_[0][0].position};
        for (const auto& q : labelQuads_)
            for (const UiMeshVertex& v : q) {
                p.bounds.min = glm::min(p.bounds.min, v.position);
                p.bounds.max = glm::max(p.bounds.max, v.position);
            }
        glyphQuads_.insert(glyphQuads_.end(), labelQuads_.begin(), labelQuads_.end());
        placedLabels_.push_back(p);
    }
    SeparateOverlaps(placedLabels_, glyphQuads_);
    for (const PlacedLabel& p : placedLabels_) {
        // The ring first, whole, then the letters over it.
        if (p.outline > 0.0f)
            for (const Vec2& dir : OutlineDirections(p.outline))
                for (std::size_t i = p.first; i < p.first + p.count; ++i) {
                    // Works on a copy, because the letters are drawn afterwards from the same
                    // quads.
                    std::array<UiMeshVertex, 4> v = glyphQuads_[i];
                    for (UiMeshVertex& c : v) {
                        const float alpha = c.color.a;
                        c.position += dir * p.outline;
                        c.color = p.outlineColor.ToVec4();
                        c.color.a *= alpha;
                    }
                    out.AddTriangle(v[0], v[1], v[2], true);
                    out.AddTriangle(v[0], v[2], v[3], true);
                }
        for (std::size_t i = p.first; i < p.first + p.count; ++i) {
            const auto& v = glyphQuads_[i];
            out.AddTriangle(v[0], v[1], v[2], true);
            out.AddTriangle(v[0], v[2], v[3], true);
            ++stats_.glyphs;
        }
        ++stats_.worldTexts;
    }
}

void UiPainter::SeparateOverlaps(std::vector<PlacedLabel>& labels, std::vector<std::array<UiMeshVertex, 4>>& quads) {
    // Nearest first (the list runs far to near): the nearer label keeps its
    // place and a farther one it would cover climbs clear of it.
    std::vector<Rect> taken;
    for (auto it = labels.rbegin(); it != labels.rend(); ++it) {
        // Labels that opt out neither move nor hold a place that others must avoid.
        if (!it->avoidOverlap) continue;
        // A tenth of the label's own height is kept free above and below the others.
        const float gap = it->bounds.height() * 0.1f;
        float lift = 0.0f;
        // A lift past one label can run into another checked earlier in the pass, so passes repeat
        // until one moves nothing. The limit of eight bounds the work in a crowd; the label then
        // stays where it has got to.
        for (int tries = 0; tries < 8; ++tries) {
            bool moved = false;
            for (const Rect& r : taken) {
                const float lo = it->bounds.min.y + lift, hi = it->bounds.max.y + lift;
                const bool across = it->bounds.min.x < r.max.x && it->bounds.max.x > r.min.x;
                if (across && lo < r.max.y + gap && hi > r.min.y - gap) {
                    // Puts the bottom edge just above the other label. With 100 to 120 taken, a
                    // label at 110 to 130 has a gap of 2 and rises by 12, to 122 to 142. The test
                    // above makes this positive, so labels only climb.
                    lift += r.max.y + gap - lo;
                    moved = true;
                }
            }
            if (!moved) break;
        }
        if (lift != 0.0f) {
            // Moves just this label's slice of the shared quads, and its bounds with them, so that
            // the place recorded next is the one where it is drawn.
            for (std::size_t i = it->first; i < it->first + it->count; ++i)
                for (UiMeshVertex& v : quads[i]) v.position.y += lift;
            it->bounds.min.y += lift;
            it->bounds.max.y += lift;
        }
        taken.push_back(it->bounds);
    }
}

}  // namespace engine
