// Layouts: a track from control points and pieces placed along it by distance
// and sideways offset, with the straight-segment stand-in for the track module.
#include <gtest/gtest.h>

#include "content_fixture.h"
#include "tests/support/vec_near.h"

namespace contenttest {
namespace {

class Layouts : public ContentTest {};

// The track is 30 units long with a right-angle turn at 20, so distances up to 20 lie on the first
// leg and the rest on the second. This covers both headings, both forms of offset, and a distance
// exactly at the end.
TEST_F(Layouts, PiecesArePlacedAndTurnedAlongTheTrack) {
    // 20 units along +z, then 10 along +x.
    Load(Files({{"prefabs/Coin.json", R"({"name": "Coin", "components": [{"type": "Probe", "number": 1}]})"},
                {"prefabs/Finish.json", R"({"name": "Finish", "components": [{"type": "Marker"}]})"},
                {"layouts/Level01.json", R"({
                    "track": {"points": [[0, 0, 0], [0, 0, 20], [10, 0, 20]]},
                    "pieces": [
                        {"prefab": "Coin", "distance": 5},
                        {"prefab": "Coin", "name": "Side", "distance": 10, "offset": 1.5},
                        {"prefab": "Coin", "name": "High", "distance": 10, "offset": [-2, 3], "rotation": [0, 180, 0]},
                        {"prefab": "Coin", "name": "Around", "distance": 25, "overrides": {".": {"Probe": {"number": 4}}}},
                        {"prefab": "Finish", "distance": 30, "scale": [3, 1, 1]}],
                    "objects": [{"name": "Arena", "transform": {"position": [10, 0, 30]}}]})"}}));
    // The layout file gives no name of its own, so the built root is named after the file. It
    // becomes a template like one from the prefabs folder, which is why Prefabs::Get finds it.
    GameObject* root = Prefabs::Get("Level01");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name(), "Level01");
    PolylineTrack* track = root->GetComponent<PolylineTrack>();
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->points.size(), 3u);

    // Pieces and objects alike become direct children of the layout's root. An entry without a
    // name is found under its prefab's name, as with "Coin" and "Finish".
    auto piece = [&](const char* name) { return root->transform()->Find(name); };
    EXPECT_TRUE(VecNear(piece("Coin")->localPosition(), {0, 0, 5}));
    EXPECT_TRUE(VecNear(piece("Coin")->forward(), {0, 0, 1}));
    // Facing +z the track's right is +x.
    EXPECT_TRUE(VecNear(piece("Side")->localPosition(), {1.5f, 0, 10}));
    // A list offset is sideways then up: -2 goes against the track's right and 3 lifts the piece,
    // while distance 10 still gives z.
    EXPECT_TRUE(VecNear(piece("High")->localPosition(), {-2, 3, 10}));
    EXPECT_TRUE(VecNear(piece("High")->forward(), {0, 0, -1}));  // turned round on top of the track's heading
    // Distance 25 uses up the 20 units of the first leg and leaves 5 along +x, giving (5, 0, 20).
    EXPECT_TRUE(VecNear(piece("Around")->localPosition(), {5, 0, 20}));
    EXPECT_TRUE(VecNear(piece("Around")->forward(), {1, 0, 0}));
    // The "." key in the overrides addresses the piece's own root, so this copy reads 4 where the
    // prefab says 1.
    EXPECT_EQ(piece("Around")->gameObject()->GetComponent<Probe>()->number, 4);
    Transform* finish = piece("Finish");
    EXPECT_TRUE(VecNear(finish->localPosition(), {10, 0, 20}));
    EXPECT_TRUE(VecNear(finish->localScale(), {3, 1, 1}));
    // Entries under "objects" are not carried along the track; their transform is used as written.
    EXPECT_TRUE(VecNear(piece("Arena")->localPosition(), {10, 0, 30}));
}

TEST_F(Layouts, ALayoutIsATemplateOthersPlaceAndName) {
    Load(Files({{"prefabs/Coin.json", R"({"name": "Coin"})"},
                {"layouts/Level01.json", R"({"track": {"points": [[0, 0, 0], [0, 0, 10]]},
                    "pieces": [{"prefab": "Coin", "distance": 10}]})"},
                {"prefabs/Levels.json", R"({"name": "Levels", "components": [{"type": "Linker",
                    "target": "prefab:Level01", "kinds": null, "many": ["/Levels/First/Coin"]}],
                    "children": [{"prefab": "Level01", "name": "First"}]})"}}));
    GameObject* levels = Prefabs::Get("Levels");
    Linker& l = *levels->GetComponent<Linker>();
    // A "prefab:" reference gives the layout's template itself, whereas the child named First is a
    // separate copy of it.
    EXPECT_EQ(l.target.Get(), Prefabs::Get("Level01"));
    Transform* coin = levels->transform()->Find("First/Coin");
    ASSERT_NE(coin, nullptr);
    // The path starts at this file's own root and runs on into the placed layout, so it must end
    // at the Coin made for that copy.
    EXPECT_EQ(l.many[0].Get(), coin->gameObject());
    EXPECT_TRUE(VecNear(coin->localPosition(), {0, 0, 10}));
}

TEST_F(Layouts, WithoutATrackBuilderTheLayoutIsAnError) {
    SetTrackBuilder({});
    // The files are only checked here, because an error is the expected result. The whole report
    // is compared, so a second message would fail the test too.
    ContentCheckResult r =
        CheckContentFiles(Files({{"layouts/L.json", R"({"track": {"points": [[0, 0, 0], [0, 0, 1]]}})"}}));
    EXPECT_EQ(r.Report(),
              "layouts/L.json: track: no track builder is registered; the track module registers one at start-up\n");
}

}  // namespace
}  // namespace contenttest
