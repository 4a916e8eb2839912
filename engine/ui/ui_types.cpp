/*
 * Binds eight component classes of the interface to the names the type registry knows them by.
 * Class and name are given separately, so renaming a class here leaves its registered name, and
 * content that uses it, as they were.
 */
#include "engine/ui/ui_types.h"

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/safe_area_inset.h"
#include "engine/ui/text.h"
#include "engine/ui/world_text.h"

namespace engine {

void RegisterUiTypes() {
    TypeRegistry::RegisterComponent<Canvas>("Canvas");
    TypeRegistry::RegisterComponent<RectTransform>("RectTransform");
    TypeRegistry::RegisterComponent<Image>("Image");
    TypeRegistry::RegisterComponent<Text>("Text");
    TypeRegistry::RegisterComponent<Button>("Button");
    TypeRegistry::RegisterComponent<WorldText>("WorldText");
    TypeRegistry::RegisterComponent<Joystick>("Joystick");
    TypeRegistry::RegisterComponent<SafeAreaInset>("SafeAreaInset");
}

}  // namespace engine
