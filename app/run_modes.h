#pragma once
// How the program drives a started GameApp: in a window, off screen for a
// screenshot (which starts it itself), or headless (headless_runner.h). Each
// returns the exit status.
#include "app/options.h"

class GameApp;
namespace engine {
class InputRecorder;
}

// The window: portrait, resizable, at the display's refresh rate; the mouse or
// a finger is the pointer, F12 saves a screenshot into the data folder, Escape
// quits. Falls back to headless, saying so, when there is no display.
int RunWindow(GameApp& app, const Options& options);

// Starts app (not started yet) while the offscreen surface opens, renders
// options.frames frames of 1/60 s and writes options.screenshot. A failed
// start returns Start's status.
int RunScreenshot(GameApp& app, const Options& options);

// Loads options.inputScript (when given) and plays it from the next frame;
// false with a message naming the file and line when it cannot be read.
bool PlayInputScript(GameApp& app, const Options& options);

// --record FILE: opens the record and has app's input system write every frame's
// input to it from the next frame on; false with a message naming the file when
// it cannot be written. The recorder must outlive the frames the app runs.
bool StartInputRecord(GameApp& app, engine::InputRecorder& recorder, const Options& options);

// --check-content: checks the content folder alone (the content's rules and
// what the game needs to start) and prints the verdict. 0 when it holds, 2
// with one line per problem otherwise, 1 when the folder itself is missing.
int RunCheckContent(const Options& options);
