/*
 * Keeps a sprite on the list of switched-on sprites, with listSlot_ remembering its entry for
 * removal.
 */
#include "engine/render/scene/sprite_renderer.h"

#include "engine/render/scene/scene_list.h"

namespace engine {

void SpriteRenderer::OnEnable() { detail::SceneList<SpriteRenderer>::Add(this, listSlot_); }
void SpriteRenderer::OnDisable() { detail::SceneList<SpriteRenderer>::Remove(this, listSlot_); }

}  // namespace engine
