// The heads-up display reads on any ground: the wallet and the level bar sit on
// solid backs that hold their texts whole, at contrasts a phone's screen in
// daylight still shows (4.5:1 for text, 3:1 for a bar's fill on its track).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "engine/content/content_loader.h"
#include "engine/content/prefabs.h"
#include "engine/render/scene/sprite_renderer.h"
#include "engine/setup/content_seams.h"
#include "engine/setup/engine_types.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/world_text.h"
#include "game/game_types.h"
#include "tests/game/flow/game_fixture.h"

using namespace engine;

namespace {

float Channel(float c) { return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float Luminance(const Color& c) { return 0.2126f * Channel(c.r) + 0.7152f * Channel(c.g) + 0.0722f * Channel(c.b); }
float Contrast(const Color& a, const Color& b) {
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

class HudContrastTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterEngineTypes();
        RegisterGameTypes();
        InstallContentSeams();
        copters_test::ResetGameStatics();
        std::vector<ContentError> errors;
        ContentFiles all = ContentFiles::Read(std::filesystem::path(COPTERS_SOURCE_DIR) / "content", errors);
        ASSERT_TRUE(errors.empty());
        const ContentCheckResult loaded = LoadContentFiles(all);
        ASSERT_TRUE(loaded.ok()) << loaded.Report();
        w.engine().LoadScene(1);
        w.Step(2);
    }
    GameObject* Find(const std::string& path) {
        GameObject* go = SceneManager::GetActiveScene().Find(path);
        EXPECT_NE(go, nullptr) << path;
        return go;
    }
    TestWorld w;
};

TEST_F(HudContrastTest, WalletAndLevelTextsStandWholeOnSolidBacksAtReadableContrast) {
    const struct {
        const char* text;
        const char* back;
    } cases[] = {
        {"UI/TopBar/Money", "UI/TopBar/Back"},
        {"UI/Progress/Current", "UI/Progress/Back"},
        {"UI/Progress/Next", "UI/Progress/Back"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        GameObject* t = Find(c.text);
        GameObject* b = Find(c.back);
        ASSERT_TRUE(t && b);
        const Color back = b->GetComponent<Image>()->color;
        EXPECT_FLOAT_EQ(back.a, 1.0f) << "a see-through back shows the ground's colour under the text";
        EXPECT_GE(Contrast(t->GetComponent<Text>()->color, back), 4.5f);
        // The text's own line, not its whole box, must lie on the back.
        const Rect tr = t->GetComponent<RectTransform>()->ScreenRect(), br = b->GetComponent<RectTransform>()->ScreenRect();
        const float width = t->GetComponent<Text>()->preferredWidth() * (tr.width() / t->GetComponent<RectTransform>()->rect().width());
        EXPECT_GE(tr.center().x - width / 2, br.min.x);
        EXPECT_LE(tr.center().x + width / 2, br.max.x);
        EXPECT_GE(tr.center().y, br.min.y);
        EXPECT_LE(tr.center().y, br.max.y);
    }
}

TEST_F(HudContrastTest, BarsFillsStandOutFromTheirTracks) {
    const Color fill = Find("UI/Progress/Fill")->GetComponent<Image>()->color;
    const Color track = Find("UI/Progress/Bar")->GetComponent<Image>()->color;
    EXPECT_FLOAT_EQ(track.a, 1.0f);
    EXPECT_GE(Contrast(fill, track), 3.0f) << "level bar";
    // The empty part of the track reads against the pill it lies on.
    EXPECT_GE(Contrast(track, Find("UI/Progress/Back")->GetComponent<Image>()->color), 1.4f);

    // A zone's sign: its bar of what is paid, and its texts on the board.
    const std::string sign = "Base/Site/ZoneWinBonus/ClosedGate/";
    auto sprite = [&](const std::string& path) { return Find(sign + path)->GetComponent<SpriteRenderer>()->color; };
    EXPECT_GE(Contrast(sprite("PaidBar/Fill"), sprite("PaidBar/Back")), 3.0f) << "sign bar";
    for (const char* text : {"Title", "Value", "Cost"})
        EXPECT_GE(Contrast(Find(sign + text)->GetComponent<WorldText>()->color, sprite("Board")), 4.5f) << text;

    const GameObject* boss = Prefabs::Get("Boss");
    ASSERT_NE(boss, nullptr);
    const Color bossFill = boss->transform()->Find("HealthBar/Fill")->gameObject()->GetComponent<SpriteRenderer>()->color;
    const Color bossBack = boss->transform()->Find("HealthBar/Back")->gameObject()->GetComponent<SpriteRenderer>()->color;
    EXPECT_GE(Contrast(bossFill, bossBack), 3.0f) << "boss health bar";
}

}  // namespace
