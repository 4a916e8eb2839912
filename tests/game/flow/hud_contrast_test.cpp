// The heads-up display reads on any ground: the wallet and the level bar sit on
// solid backs that hold their texts whole, at contrasts a phone's screen in
// daylight still shows (4.5:1 for text, 3:1 for a bar's fill on its track).
// Labels over the play itself carry a dark ring instead, which is what their
// letters stand against; and on any shape of screen the display stays on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "engine/content/content_loader.h"
#include "engine/content/prefabs.h"
#include "engine/core/engine.h"
#include "engine/input/screen.h"
#include "engine/render/scene/sprite_renderer.h"
#include "engine/setup/content_seams.h"
#include "engine/setup/engine_types.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/world_text.h"
#include "game/game_types.h"
#include "game/track/gates_base.h"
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
        const Rect tr = t->GetComponent<RectTransform>()->ScreenRect(),
                   br = b->GetComponent<RectTransform>()->ScreenRect();
        const float width =
            t->GetComponent<Text>()->preferredWidth() * (tr.width() / t->GetComponent<RectTransform>()->rect().width());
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
    const Color bossFill =
        boss->transform()->Find("HealthBar/Fill")->gameObject()->GetComponent<SpriteRenderer>()->color;
    const Color bossBack =
        boss->transform()->Find("HealthBar/Back")->gameObject()->GetComponent<SpriteRenderer>()->color;
    EXPECT_GE(Contrast(bossFill, bossBack), 3.0f) << "boss health bar";
}

TEST_F(HudContrastTest, LabelsOverThePlayAreRingedDarkEnoughToReadOnAnyGround) {
    struct Ringed {
        const char* what;
        Color letters, ring;
        float width;  // of the ring, a share of the text's size
    };
    std::vector<Ringed> labels;
    auto world = [&](const char* what, const GameObject* prefab, const char* path) {
        const Transform* t = path ? prefab->transform()->Find(path) : prefab->transform();
        ASSERT_NE(t, nullptr) << what;
        const WorldText* l = t->gameObject()->GetComponent<WorldText>();
        ASSERT_NE(l, nullptr) << what;
        labels.push_back({what, l->color, l->outlineColor, l->outlineWidth});
    };
    auto screen = [&](const char* what, const GameObject* go) {
        ASSERT_NE(go, nullptr) << what;
        const Text* l = go->GetComponent<Text>();
        ASSERT_NE(l, nullptr) << what;
        labels.push_back({what, l->color, l->outlineColor, l->outlineWidth});
    };
    screen("the boss title", Prefabs::Get("BossTitle"));
    for (int i = 0; i < 6; ++i) screen("a damage number", Find("UI/DamageNumbers/Damage" + std::to_string(i)));
    // The result titles stand over the play's last picture, whatever it shows.
    for (const char* title :
         {"UI/WinPanel/Reward/Banner/Title", "UI/ChoosePanel/Banner/Title", "UI/LosePanel/Banner/Title"})
        screen(title, Find(title));
    world("a rider's health", Prefabs::Get("EnemyRider"), "Enemy/Health");
    world("the boss's health", Prefabs::Get("Boss"), "Health");
    // A gate's pop-up, as a passed gate shows it.
    for (const char* gate : {"Gate", "GateBad"}) {
        ASSERT_NE(Prefabs::Get(gate), nullptr) << gate;
        auto* g = Instantiate(*Prefabs::Get(gate), nullptr)->GetComponent<Collectible::GatesBase>();
        w.Step();
        g->VisualizeBonus();
        const GameObject* popup = nullptr;
        for (const Transform* t : g->transform()->children())
            if (t->gameObject()->Name() == "Description(Clone)") popup = t->gameObject();
        ASSERT_NE(popup, nullptr) << gate;
        world(gate, popup, nullptr);
    }
    for (const Ringed& l : labels) {
        SCOPED_TRACE(l.what);
        EXPECT_FLOAT_EQ(l.ring.a, 1.0f) << "a see-through ring lets the ground through";
        EXPECT_GE(l.width, 0.06f) << "a ring thick enough to see at phone size";
        EXPECT_GE(Contrast(l.letters, l.ring), 4.5f);
    }
}

TEST_F(HudContrastTest, TheDisplayAndPanelsStayInsideTheScreenWhateverItsShape) {
    GameObject* ui = Find("UI");
    ASSERT_TRUE(ui);
    GameObject* title = Instantiate(*Prefabs::Get("BossTitle"), ui->transform());
    // The result banner pops in from a fifth of its size; measure it at rest.
    Find("UI/LosePanel/Banner")->transform()->SetLocalScale({1, 1, 1});
    const std::vector<std::string> hud = {"UI/TopBar/Outline", "UI/Progress/Outline", "UI/UpgradePanel/Hint"};
    const std::vector<std::string> panels = {"UI/LosePanel/Banner/Title", "UI/LosePanel/Restart",
                                             "UI/ChoosePanel/CLAIM", "UI/ChoosePanel/BASE"};
    auto rectOf = [&](const std::string& path) { return Find(path)->GetComponent<RectTransform>()->ScreenRect(); };
    const struct {
        int w, h;
    } screens[] = {{1080, 1920}, {1170, 2532}, {1536, 2048}, {1280, 720}, {1920, 1080}, {2560, 1080}};
    for (const auto& size : screens) {
        SCOPED_TRACE(std::to_string(size.w) + " x " + std::to_string(size.h));
        Screen::SetSize(size.w, size.h);
        w.Step();
        const Rect screen{{0, 0}, {static_cast<float>(size.w), static_cast<float>(size.h)}};
        std::vector<std::pair<std::string, Rect>> rects;
        for (const std::string& p : hud) rects.emplace_back(p, rectOf(p));
        rects.emplace_back("the boss title", title->GetComponent<RectTransform>()->ScreenRect());
        for (const std::string& p : panels) rects.emplace_back(p, rectOf(p));
        for (const auto& [what, r] : rects) {
            EXPECT_TRUE(screen.Contains(r.min) && screen.Contains(r.max)) << what;
            // Kept at a size that reads, not shrunk to a sliver.
            EXPECT_GE(r.height(), 0.02f * static_cast<float>(size.h)) << what;
        }
        // The top of the display does not run into what lies under it.
        const Rect wallet = rects[0].second, bar = rects[1].second, hint = rects[2].second, boss = rects[3].second;
        EXPECT_GE(wallet.min.y, bar.max.y - 1.0f) << "wallet over the level bar";
        EXPECT_LE(hint.max.y, bar.min.y) << "the start hint under the level bar";
        EXPECT_LE(boss.max.y, bar.min.y) << "the boss title under the level bar";
    }
}

}  // namespace
