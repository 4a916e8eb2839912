/*
 * Keeps the layer names and a collision matrix of one 32-bit mask per layer, and reaches the
 * process-wide table and its handler through the content library. A layer number outside 0 to 31
 * is tolerated throughout: reads give an empty name, false or 0, and writes do nothing.
 */
#include "engine/content/layer_table.h"

#include "engine/content/internal/library.h"

namespace engine {

LayerTable::LayerTable() {
    names_[0] = "Default";
    masks_.fill(0xffffffffu);
}

int LayerTable::NameToLayer(std::string_view name) const {
    // Unnamed layers hold an empty string, so without this test an empty name would match the
    // first of them.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (names_[static_cast<size_t>(i)] == name) return i;
    return -1;
}

const std::string& LayerTable::LayerToName(int layer) const {
    static const std::string none;
    return layer >= 0 && layer < kCount ? names_[static_cast<size_t>(layer)] : none;
}

bool LayerTable::Collides(int a, int b) const {
    if (a < 0 || a >= kCount || b < 0 || b >= kCount) return false;
    return (masks_[static_cast<size_t>(a)] >> b) & 1u;
}

uint32_t LayerTable::CollisionMask(int layer) const {
    return layer >= 0 && layer < kCount ? masks_[static_cast<size_t>(layer)] : 0u;
}

void LayerTable::SetName(int layer, std::string name) {
    if (layer >= 0 && layer < kCount) names_[static_cast<size_t>(layer)] = std::move(name);
}

void LayerTable::SetCollides(int a, int b, bool collides) {
    if (a < 0 || a >= kCount || b < 0 || b >= kCount) return;
    // Both masks change so that Collides(a, b) and Collides(b, a) agree: for layers 0 and 3, bit 3
    // of mask 0 and bit 0 of mask 3.
    auto set = [collides](uint32_t& m, int bit) {
        if (collides) {
            m |= 1u << bit;
        } else {
            m &= ~(1u << bit);
        }
    };
    set(masks_[static_cast<size_t>(a)], b);
    set(masks_[static_cast<size_t>(b)], a);
}

void LayerTable::SetNoneCollide() { masks_.fill(0u); }

const LayerTable& LoadedLayerTable() { return content::TheLibrary().layers; }

void SetLayerTableHandler(std::function<void(const LayerTable&)> handler) {
    content::TheLibrary().physicsHandler = std::move(handler);
}

}  // namespace engine
