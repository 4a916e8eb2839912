/*
 * Feeds synthetic SDL events through the real SDL queue and checks what a window's PollEvents
 * turns them into. Mouse and Finger build the raw events, Push queues them, and nothing reaches
 * the window until a test polls, so each test pushes a whole gesture and then compares the
 * returned list with it. The queue belongs to SDL rather than to one window, which is why SetUp
 * drains it first. The last test uses no fixture and creates a window of its own.
 */
#include "engine/render/gl/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "gl_test_context.h"

namespace engine {
namespace {

class WindowTest : public gltest::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // A skip or fatal failure raised inside the base SetUp returns only from that function, so
        // this line still runs and has to cope with there being no window.
        if (window_) window_->PollEvents();  // start from an empty queue
    }
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // value on error. A failed assertion here leaves only Push; the calling test runs on.
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static SDL_Event Mouse(Uint32 type, int x, int y) {
        // Zeroing matters beyond tidiness: `which` stays 0, so the event does not carry
        // SDL_TOUCH_MOUSEID, the mark of a mouse event that SDL made from a touch.
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, so the coordinates go through the member that belongs to the event
        // type; a button event also has to say which button.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        // SDL gives finger positions as fractions of the window from 0 to 1, with y growing
        // downwards, not as pixels.
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
};

TEST_F(WindowTest, OffscreenContextIsGles3WithTheAskedSize) {
    EXPECT_TRUE(window_->IsOffscreen());
    EXPECT_NE(window_->ContextDescription().find("OpenGL ES 3"), std::string::npos) << window_->ContextDescription();
    EXPECT_EQ(window_->DrawableSize(), glm::ivec2(kWidth, kHeight));
}

TEST_F(WindowTest, MouseBecomesPointerEventsWithTheOriginAtTheBottomLeft) {
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
    Push(Mouse(SDL_MOUSEMOTION, 30, 40));
    Push(Mouse(SDL_MOUSEBUTTONUP, 30, 40));
    SDL_Event right = Mouse(SDL_MOUSEBUTTONDOWN, 1, 1);
    right.button.button = SDL_BUTTON_RIGHT;  // only the left button is the finger
    Push(right);
    auto events = window_->PollEvents();
    // Four events went in; the right button press is dropped, leaving three.
    ASSERT_EQ(events.size(), 3u);
    const PointerPhase phases[] = {PointerPhase::Down, PointerPhase::Move, PointerPhase::Up};
    // SDL counts y from the top, so a press at y = 20 is expected at kHeight - 20. x is unchanged.
    const glm::vec2 at[] = {{10, kHeight - 20}, {30, kHeight - 40}, {30, kHeight - 40}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(events[i].type, WindowEvent::Type::Pointer);
        EXPECT_EQ(events[i].pointer.phase, phases[i]);
        EXPECT_EQ(events[i].pointer.position, at[i]);
        EXPECT_FALSE(events[i].pointer.touch);
    }
}

TEST_F(WindowTest, FirstFingerIsThePointerAndOthersAreIgnored) {
    Push(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.25f));
    Push(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f));  // second finger
    Push(Finger(SDL_FINGERMOTION, 8, 0.8f, 0.8f));
    Push(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f));
    Push(Finger(SDL_FINGERUP, 8, 0.8f, 0.8f));
    Push(Finger(SDL_FINGERUP, 7, 0.5f, 0.75f));
    Push(Finger(SDL_FINGERDOWN, 8, 0.1f, 0.0f));  // free again: the next finger takes over
    auto events = window_->PollEvents();
    // Seven events become four. Finger 8 goes down, moves and lifts while finger 7 is held, and
    // none of that is reported; finger 7's Down, Move and Up remain, then finger 8's new Down.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].pointer.phase, PointerPhase::Down);
    // The y fraction is flipped too: 0.25 from the top is 0.75 of the height from the bottom.
    EXPECT_EQ(events[0].pointer.position, glm::vec2(0.25f * kWidth, 0.75f * kHeight));
    EXPECT_TRUE(events[0].pointer.touch);
    EXPECT_EQ(events[1].pointer.phase, PointerPhase::Move);
    EXPECT_EQ(events[2].pointer.phase, PointerPhase::Up);
    EXPECT_EQ(events[2].pointer.position, glm::vec2(0.5f * kWidth, 0.25f * kHeight));
    EXPECT_EQ(events[3].pointer.phase, PointerPhase::Down);
    EXPECT_EQ(events[3].pointer.position, glm::vec2(0.1f * kWidth, kHeight));
    // Lifts finger 8 and polls once more, so the window does not finish the test still following a
    // held finger, which would make it ignore the next one.
    Push(Finger(SDL_FINGERUP, 8, 0.1f, 0.0f));
    window_->PollEvents();
}

TEST_F(WindowTest, KnownKeysReportOnceAndQuitIsRemembered) {
    struct Case {
        SDL_Keycode code;
        Key key;
    };
    const Case cases[] = {{SDLK_r, Key::R}, {SDLK_F11, Key::F11}, {SDLK_F12, Key::F12}, {SDLK_ESCAPE, Key::Escape}};
    for (const Case& c : cases) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = c.code;
        // Push takes its event by value, so setting `repeat` below does not touch the one already
        // queued.
        Push(e);
        e.key.repeat = 1;  // held down: no second report
        Push(e);
    }
    SDL_Event other{};
    other.type = SDL_KEYDOWN;
    other.key.keysym.sym = SDLK_q;
    Push(other);
    auto events = window_->PollEvents();
    // Nine key events were pushed: two for each of the four cases, plus Q, which has no reported
    // key. Only the four first presses come back, in the order pushed.
    ASSERT_EQ(events.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(events[i].type, WindowEvent::Type::KeyDown);
        EXPECT_EQ(events[i].key, cases[i].key);
    }
    // Checked before SDL_QUIT is pushed, so the true result below can only come from polling that
    // event.
    EXPECT_FALSE(window_->QuitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    events = window_->PollEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, WindowEvent::Type::Quit);
    EXPECT_TRUE(window_->QuitRequested());
}

TEST(WindowDefaultsTest, DefaultWindowIsPortrait540By960) {
    std::string error;
    auto w = Window::Create({}, &error);
    // Create reports failure through an empty result and the error text. A machine without a
    // suitable context skips the test instead of failing it.
    if (!w) GTEST_SKIP() << "no OpenGL ES 3 context on this machine: " << error;
    EXPECT_EQ(w->WindowSize(), glm::ivec2(540, 960));
    // On a high-density display the drawable has more pixels than the window has units, so only a
    // lower bound holds.
    EXPECT_GE(w->DrawableSize().y, 960);
}

}  // namespace
}  // namespace engine
