#include "engine/ui/world_text.h"

#include "engine/core/transform.h"

namespace engine {

Quat WorldText::DrawRotation(const Quat& cameraRotation) const {
    return faceCamera ? cameraRotation : transform()->rotation();
}

}  // namespace engine
