#pragma once
// Collision layers: 32 named layers and a symmetric matrix saying which pairs
// of layers meet. Content names the layers and fills the matrix at start-up;
// until then layer 0 is "Default" and every pair of layers meets. An object's
// layer is GameObject::layer(); a collider is on its own object's layer.
// The names and the matrix belong to the running world (PhysicsLayerState), so
// every world starts from the start-up state.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

struct PhysicsLayerState {
    static constexpr int kCount = 32;
    std::array<std::string, kCount> names;
    std::array<uint32_t, kCount> matrix;
    uint64_t revision = 1;
    PhysicsLayerState() { SetDefaults(); }
    void SetDefaults();
};

class PhysicsLayers {
public:
    static constexpr int kCount = PhysicsLayerState::kCount;

    // Empty name: the layer has none. Out-of-range layers are ignored with an error.
    static void SetLayerName(int layer, std::string_view name);
    // -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // Empty when the layer has no name (or is out of range).
    static const std::string& LayerToName(int layer);

    // Symmetric: SetCollision(a, b, x) also sets (b, a).
    static void SetCollision(int a, int b, bool collide);
    static bool GetCollision(int a, int b);
    // The mask of layers that meet layer a.
    static uint32_t CollisionMask(int layer);

    // Back to the start-up state: only "Default" named, every pair meets.
    static void Reset();
    // Bumped by every change, so the physics world can re-filter its pairs.
    static uint64_t revision();
};

// A set of layers as a bit mask (bit i = layer i), as queries take it.
struct LayerMask {
    int32_t value = 0;

    LayerMask() = default;
    LayerMask(int32_t v) : value(v) {}
    operator int32_t() const { return value; }
    bool Contains(int layer) const {
        return layer >= 0 && layer < PhysicsLayers::kCount && ((static_cast<uint32_t>(value) >> layer) & 1u) != 0;
    }

    template <class V>
    void Fields(V& v) {
        v("value", value);
    }

    // The mask of the named layers; an unknown name logs a warning and adds nothing.
    static int32_t GetMask(std::initializer_list<std::string_view> layerNames);
    static int NameToLayer(std::string_view name) { return PhysicsLayers::NameToLayer(name); }
    static const std::string& LayerToName(int layer) { return PhysicsLayers::LayerToName(layer); }
    static constexpr int32_t kEverything = -1;
};

}  // namespace engine
