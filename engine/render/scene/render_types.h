#pragma once
// Registers the scene render types for content: MeshRenderer, SpriteRenderer,
// ParticleSystem, TrailRenderer, Camera, VirtualCamera, CameraBrain.
namespace engine {
void RegisterRenderTypes();
}
