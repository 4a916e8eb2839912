#pragma once
// Registers the screen interface's component types by the names content uses:
// Canvas, RectTransform, Image, Text, Button, WorldText, Joystick.
namespace engine {

void RegisterUiTypes();

}  // namespace engine
