#pragma once
// How the bot presses a screen button: a tap at the centre of the button's
// screen rectangle through the scripted pointer, so a recorded session holds
// the press and its replay takes the same path.
namespace engine {
class Button;
class InputSystem;
}  // namespace engine

// Taps the button's centre when the button is interactable and is what takes
// a press there (nothing covers it); false when it cannot be tapped now.
bool TapButton(engine::InputSystem& input, engine::Button* button);
