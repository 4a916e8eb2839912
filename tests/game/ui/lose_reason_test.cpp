/*
 * Checks the text shown for a lost run, first as a pure function of reason and progress, then
 * through a panel. In the panel test the reason is noted while the panel is off, and switching it
 * on joins the latest note with the fill of the progress bar.
 */
#include "game/ui/lose_reason.h"

#include <gtest/gtest.h>

#include "engine/testing/test_world.h"
#include "engine/ui/ui_types.h"
#include "game/ui/ui_types.h"

using namespace engine;

namespace {

TEST(LoseReason, SaysWhyAndHowFarInWholePercentNeverRoundedUp) {
    struct Case {
        const char* reason;
        float progress;
        const char* shown;
    };
    // The percentage is cut, not rounded (0.999 gives 99), and progress is held to 0 to 1, so 1.7
    // shows 100 and -0.2 shows 0.
    const Case cases[] = {
        {LoseReason::kRammed, 0.634f, "rammed by a rider\nthe squad got 63% of the way"},
        {LoseReason::kBarrier, 0.999f, "hit a barrier\nthe squad got 99% of the way"},
        {LoseReason::kBoss, 1.0f, "a boss reached you\nthe squad got 100% of the way"},
        {LoseReason::kBoss, 1.7f, "a boss reached you\nthe squad got 100% of the way"},
        {LoseReason::kRammed, -0.2f, "rammed by a rider\nthe squad got 0% of the way"},
        {"", 0.5f, "the squad got 50% of the way"},
    };
    for (const Case& c : cases) EXPECT_EQ(LoseReason::Describe(c.reason, c.progress), c.shown) << c.shown;
}

TEST(LoseReason, TheScreenShowsTheLatestNoteWithTheBarsFill) {
    TestWorld w;
    RegisterUiTypes();
    RegisterUiGameTypes();
    GameObject* panel = w.Create("LosePanel");
    panel->SetActive(false);
    auto* reason = panel->AddComponent<LoseReason>();
    reason->reasonText = w.Create("Reason", panel->transform())->AddComponent<Text>();
    auto* fill = w.Create("Fill")->AddComponent<Image>();
    fill->fillAmount = 0.42f;
    reason->progressFill = fill;

    LoseReason::Note(LoseReason::kBarrier);
    LoseReason::Note(LoseReason::kRammed);  // the last copter's end is the run's
    // No world step follows, so the text has to be written during activation itself.
    panel->SetActive(true);
    EXPECT_EQ(reason->reasonText->text, "rammed by a rider\nthe squad got 42% of the way");
}

}  // namespace
