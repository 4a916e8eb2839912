/*
 * Checks which interface elements a screen point hits and when a press and release become a button
 * click. The raycast tests overlap images and compare the hit list, topmost first, with the order
 * in which graphics are drawn. The button tests feed a scripted or window pointer, run frames with
 * w.Step(), then read what the click listener counted in the shared watcher. Pointer changes are
 * only picked up by a step, so one has to run before a result is read. The last test builds its
 * own engine to control the order in which the systems join.
 */
#include <functional>

#include "engine/input/input.h"
#include "engine/input/window_input.h"
#include "ui_fixture.h"

namespace {

using namespace uitest;

using RaycastTest = UiFixture;

// The label is centred in the 300 x 120 button and both 400 x 400 images are centred over it, so
// at (540, 960) only the switches and flags decide what is hit. The point (100, 100) lies outside
// everything but the full-screen back image.
TEST_F(RaycastTest, FindsTargetsTopmostFirstAndSkipsSwitchedOffAndNonTargets) {
    ImageAt("back", At({540, 960}, {1080, 1920}));
    Button* button = ButtonAt("button", At({540, 960}, {300, 120}));
    auto* label = Element("label", At({150, 60}, {200, 60}), button->transform())->gameObject()->AddComponent<Text>();
    label->raycastTarget = false;
    Image* cover = ImageAt("cover", At({540, 960}, {400, 400}));
    cover->gameObject()->SetActive(false);
    Image* disabled = ImageAt("disabled", At({540, 960}, {400, 400}));
    disabled->SetEnabled(false);

    EXPECT_EQ(Names(UI::RaycastAll({540, 960})), (std::vector<std::string>{"button", "back"}));
    EXPECT_EQ(Names(UI::RaycastAll({100, 100})), (std::vector<std::string>{"back"}));

    // The cover was added after the button, so it lies above it; a child lies above its parent,
    // which puts the label between the two.
    cover->gameObject()->SetActive(true);
    label->raycastTarget = true;
    EXPECT_EQ(Names(UI::RaycastAll({540, 960})), (std::vector<std::string>{"cover", "label", "button", "back"}));

    canvasObject->SetActive(false);
    EXPECT_TRUE(UI::RaycastAll({540, 960}).empty());
}

TEST_F(RaycastTest, AHigherCanvasIsHitFirstWhateverItsCreationOrder) {
    ImageAt("low", At({540, 960}, {200, 200}));
    canvas->sortingOrder = 5;
    GameObject* second = w.Create("Second canvas");
    second->AddComponent<Canvas>();
    RectTransform* rt = w.Create("high", second->transform())->AddComponent<RectTransform>();
    rt->gameObject()->AddComponent<Image>();
    // The second canvas keeps its default order, which has to lie between -1 and 5 for both
    // expectations to hold.
    EXPECT_EQ(Names(UI::RaycastAll({540, 960})), (std::vector<std::string>{"low", "high"}));
    canvas->sortingOrder = -1;
    EXPECT_EQ(Names(UI::RaycastAll({540, 960})), (std::vector<std::string>{"high", "low"}));
}

TEST_F(RaycastTest, ANestedCanvasThatOverridesSortingIsDrawnAndHitByItsOwnOrder) {
    RectTransform* label = Element("label", At({540, 960}, {200, 200}));
    label->gameObject()->AddComponent<Image>();
    ImageAt("label child", At({100, 100}, {200, 200}), label->transform());
    ImageAt("cover", At({540, 960}, {200, 200}));
    auto drawn = [] {
        std::vector<std::string> out;
        for (Graphic* g : UI::GraphicsInDrawOrder()) out.push_back(g->gameObject()->Name());
        return out;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(drawn(), (Names{"label", "label child", "cover"}));
    Canvas* own = label->gameObject()->AddComponent<Canvas>();
    EXPECT_EQ(drawn(), (Names{"label", "label child", "cover"})) << "without the override it is drawn in its place";
    own->overrideSorting = true;
    own->sortingOrder = 1;
    EXPECT_EQ(drawn(), (Names{"cover", "label", "label child"}));
    // Hits come in the reverse of the draw order. The qualified call is needed because the local
    // alias Names hides the fixture's function of that name.
    EXPECT_EQ(UiFixture::Names(UI::RaycastAll({540, 960})), (Names{"label child", "label", "cover"}));
    // Equal orders keep the tree's order; a lower one goes under its canvas.
    own->sortingOrder = 0;
    // The label precedes the cover in the tree yet is drawn after it: the tie is between whole
    // canvases, and the outer one, which holds the cover, comes first.
    EXPECT_EQ(drawn(), (Names{"cover", "label", "label child"}));
    own->sortingOrder = -1;
    EXPECT_EQ(drawn(), (Names{"label", "label child", "cover"}));
    label->gameObject()->SetActive(false);
    EXPECT_EQ(drawn(), (Names{"cover"}));
}

TEST_F(RaycastTest, PointerOverAButtonCountsAsOverTheInterface) {
    ButtonAt("button", At({540, 300}, {300, 120}));
    input.scripted().MoveTo(540, 300);
    w.Step();
    EXPECT_TRUE(UI::IsPointerOverUIObject());
    input.scripted().MoveTo(540, 1500);
    w.Step();
    EXPECT_FALSE(UI::IsPointerOverUIObject());
}

// Counts clicks and remembers whether game code saw them in the same frame.
class ClickWatcher final : public Component {
public:
    int clicks = 0;
    // Starting at -1 keeps Update from matching a frame before there has been a click.
    int64_t clickFrame = -1;
    bool seenInUpdate = false;
    void Update() override {
        if (clickFrame == Time::frameCount()) seenInUpdate = true;
    }
};

class ButtonTest : public UiFixture {
protected:
    ButtonTest() {
        TypeRegistry::RegisterComponent<ClickWatcher>("ClickWatcher");
        button = ButtonAt("button", At({540, 300}, {300, 120}));
        watcher = w.Create("watcher")->AddComponent<ClickWatcher>();
        button->onClick.Add(
            [this] {
                ++watcher->clicks;
                // The frame counter moves on after the input step: this click belongs to the next count.
                watcher->clickFrame = Time::frameCount() + 1;
            },
            watcher);
        w.Step();
    }
    Button* button = nullptr;
    ClickWatcher* watcher = nullptr;
};

TEST_F(ButtonTest, ClickOnlyOnReleaseOverTheSameInteractableButton) {
    struct Case {
        const char* name;
        Vec2 press, release;
        bool interactable;
        bool covered;
        int clicks;
    };
    const Vec2 on{540, 300}, onLabel{600, 310}, off{540, 900};
    const Case cases[] = {
        {"pressed and released over it", on, on, true, false, 1},
        {"released elsewhere", on, off, true, false, 0},
        {"pressed elsewhere, released over it", off, on, true, false, 0},
        {"not interactable", on, on, false, false, 0},
        {"on its label: the press goes up to the button", onLabel, onLabel, true, false, 1},
        {"under a panel that takes the press", on, on, true, true, 0},
    };
    Element("label", At({150, 60}, {200, 60}), button->transform())->gameObject()->AddComponent<Text>();
    // Spans 290 to 790 across and 50 to 550 up: it hides the whole button when switched on, and
    // the "off" point at (540, 900) stays clear of it.
    Image* cover = ImageAt("cover", At({540, 300}, {500, 500}));
    for (const Case& c : cases) {
        watcher->clicks = 0;
        button->interactable = c.interactable;
        cover->gameObject()->SetActive(c.covered);
        input.scripted().Press(c.press);
        w.Step();
        // The interactable flag plays no part here: a button that is not interactable still
        // reports pressed, and only its click is withheld.
        EXPECT_EQ(button->pressed(), c.press != off && !c.covered) << c.name;
        input.scripted().Drag(c.release);
        w.Step();
        input.scripted().Release();
        // The second frame means that a click arriving late, or a second one, would be counted
        // too.
        w.Step(2);
        EXPECT_EQ(watcher->clicks, c.clicks) << c.name;
        EXPECT_FALSE(button->pressed()) << c.name;
    }
}

TEST_F(ButtonTest, TheClickIsSeenByUpdateInTheFrameOfTheRelease) {
    input.scripted().Press(540, 300);
    w.Step();
    EXPECT_EQ(watcher->clicks, 0);
    input.scripted().Release();
    // Exactly one step: if the click sets clickFrame to 8 while the counter is at 7, Update must
    // read 8 within this same step. With a further step, a click delivered after Update could
    // still match in the next frame and hide the delay.
    w.Step();
    EXPECT_EQ(watcher->clicks, 1);
    EXPECT_TRUE(watcher->seenInUpdate);
}

TEST_F(ButtonTest, AClickFasterThanAFrameStillClicks) {
    WindowInput window;
    input.AddSource(&window);
    // Both events are queued before any frame runs, so the step has to handle the press and the
    // release together instead of keeping only the final "up" state.
    window.PushPointerDown({540, 300});
    window.PushPointerUp({540, 300});
    w.Step();
    EXPECT_EQ(watcher->clicks, 1);
    // The source is a local that the input system knows by pointer, so it is taken out before it
    // goes out of scope.
    input.RemoveSource(&window);
}

TEST_F(ButtonTest, SwitchedOffWhilePressedDoesNotClick) {
    input.scripted().Press(540, 300);
    w.Step();
    button->gameObject()->SetActive(false);
    w.Step();
    button->gameObject()->SetActive(true);
    // The release is over the same button, active again, so only the press forgotten during the
    // switched-off frame prevents the click.
    input.scripted().Release();
    w.Step();
    EXPECT_EQ(watcher->clicks, 0);
}

TEST_F(ButtonTest, TintShowsTheState) {
    Image* image = button->GetComponent<Image>();
    image->color = Color(1, 0, 0, 1);
    EXPECT_EQ(image->DrawColor(), Color(1, 0, 0, 1));
    button->interactable = false;
    w.Step();
    EXPECT_EQ(image->DrawColor(), Color(0.78f, 0, 0, 0.5f));
    button->interactable = true;
    input.scripted().Press(540, 300);
    w.Step();
    // The tint multiplies the image's own colour and does not build up: after the disabled tint,
    // red is 1 x 0.78 again and not 0.78 x 0.78.
    EXPECT_EQ(image->DrawColor(), Color(0.78f, 0, 0, 1));
}

TEST(UiBeforeInput, LatchesInputItselfAndOnlyOnce) {
    // Systems run in the order they joined; a UI system made first (a bare
    // engine, not a world, which has its fixed order) must still see this
    // frame's input, and must not make the input step latch it again.
    Engine e;
    // Must stay declared before the input system, since that order is the case under test.
    UiSystem ui;
    InputSystem input;
    auto create = [&](const char* name, Transform* parent = nullptr) {
        return e.activeScene().CreateGameObject(name, parent);
    };
    auto step = [&] { e.Frame(1.0f / 60.0f); };
    GameObject* c = create("Canvas");
    c->AddComponent<Canvas>();
    GameObject* b = create("button", c->transform());
    b->AddComponent<RectTransform>()->SetSizeDelta({200, 200});
    b->AddComponent<Image>();
    int clicks = 0;
    b->AddComponent<Button>()->onClick.Add([&] { ++clicks; });
    bool upSeenWithTheClick = false;
    struct UpWatcher final : public Component {
        std::function<void()> onUpdate;
        void Update() override { onUpdate(); }
    };
    TypeRegistry::RegisterComponent<UpWatcher>("UpWatcher");
    // Both conditions are read in one Update: latching the input a second time in the frame would
    // clear the pointer-up edge before game code could see it next to the click.
    create("watch")->AddComponent<UpWatcher>()->onUpdate = [&] {
        if (clicks == 1 && Input::PointerUp()) upSeenWithTheClick = true;
    };
    step();
    input.scripted().Press(540, 960);
    step();
    input.scripted().Release();
    step();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(upSeenWithTheClick);
}

}  // namespace
