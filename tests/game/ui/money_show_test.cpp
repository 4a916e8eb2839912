/*
 * Checks the money that flies from a point in the world to the wallet's label and is paid when it
 * lands. Each call to MoveToTarget makes an icon at the point's place on the screen; the wallet,
 * the store and the label change only when the flight ends. The tests step the world to just
 * before and just after the landing, and also destroy the object that started a flight to show
 * that the payment does not depend on it.
 */
#include "game/ui/money_show.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/scene/camera.h"
#include "engine/store/settings_store.h"
#include "tests/game/flow/game_fixture.h"

using namespace engine;
using copters_test::GameFixture;

namespace {

std::vector<GameObject*> Icons() {
    std::vector<GameObject*> out;
    for (const auto& go : SceneManager::GetActiveScene().objects())
        if (go->Name() == "MoneyIcon(Clone)" && !go->IsDestroyQueued()) out.push_back(go.get());
    return out;
}

TEST(MoneyShowTest, EachIconFliesFromTheWorldPointAndPaysOnArrival) {
    GameFixture g;
    Camera* camera = nullptr;
    // Runs while LoadGame builds the scene, so it has to be set before that call, and `camera` is
    // null until then.
    g.buildExtra = [&](Scene& s, LevelController&) {
        GameObject* go = s.CreateGameObject("Main Camera");
        go->transform()->SetPosition({0, 10, -20});
        camera = go->AddComponent<Camera>();
    };
    SettingsStore::SetInt("Money", 10);
    g.LoadGame();
    g.world.Step();
    MoneyShow* show = g.Get<MoneyShow>("UI/MoneyShow");

    // Two enemies die in the same frame.
    const Vec3 a{-3, 0, 5}, b{4, 1, 12};
    show->MoveToTarget(7, a);
    show->MoveToTarget(5, b);
    const auto icons = Icons();
    ASSERT_EQ(icons.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        // The icons come in the order of the calls, so icon 0 belongs to point `a` and icon 1 to
        // `b`.
        const Vec3 screen = camera->WorldToScreenPoint(i == 0 ? a : b);
        const Vec3 p = icons[static_cast<size_t>(i)]->transform()->position();
        EXPECT_NEAR(p.x, screen.x, 1e-2f);
        EXPECT_NEAR(p.y, screen.y, 1e-2f);
        EXPECT_EQ(icons[static_cast<size_t>(i)]->transform()->parent(), g.Find("UI")->transform());
        const float scale = icons[static_cast<size_t>(i)]->transform()->localScale().x;
        EXPECT_GE(scale, 0.7f);
        EXPECT_LE(scale, 0.9f);
    }
    g.world.StepSeconds(0.35f);
    EXPECT_EQ(g.wallet()->money, 10) << "paid on arrival, not at the death";
    g.world.StepSeconds(0.1f);
    // 10 + 7 + 5: both icons landed between 0.35 s and 0.45 s, and neither payment overwrote the
    // other.
    EXPECT_EQ(g.wallet()->money, 22);
    EXPECT_EQ(SettingsStore::GetInt("Money"), 22);
    EXPECT_EQ(g.moneyLabel(0)->text, "22");
    for (GameObject* icon : icons) {
        EXPECT_LT(Vectors::Distance(icon->transform()->position(), g.moneyLabel(0)->transform()->position()), 1e-2f);
        EXPECT_NEAR(icon->GetComponent<Image>()->color.a, 0.0f, 1e-4f) << "invisible when it arrives";
    }
    g.world.StepSeconds(1.0f);
    EXPECT_EQ(g.wallet()->money, 22) << "each icon pays once";
}

TEST(MoneyShowTest, TheMoneyArrivesEvenWhenWhatCausedItIsGoneFirst) {
    GameFixture g;
    g.LoadGame();
    g.world.Step();
    MoneyShow* show = g.Get<MoneyShow>("UI/MoneyShow");
    const int32_t before = g.wallet()->money;
    // A kill reported from a bullet's contact: the bullet's copter is replaced
    // (a merge, a rank gate) while the icon is still in the air.
    GameObject* bullet = SceneManager::GetActiveScene().CreateGameObject("Bullet");
    Component* caller = bullet->AddComponent<Image>();
    // Makes the bullet's component the current holder for the length of the call, as in its own
    // contact callback. A flight tied to that holder would end with the bullet and the money would
    // be lost. The previous holder is put back before the bullet is destroyed.
    Object* previous = Engine::SetCurrentHolder(caller);
    show->MoveToTarget(3, {0, 0, 10});
    Engine::SetCurrentHolder(previous);
    Destroy(bullet);
    g.world.StepSeconds(1.0f);
    EXPECT_EQ(g.wallet()->money, before + 3);
}

}  // namespace
