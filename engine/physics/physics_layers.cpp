/*
 * Keeps layer names and the collision matrix in state fetched from the engine on each call, so the
 * static functions hold none themselves. Row i of the matrix is a bit mask of the layers that meet
 * layer i. Writers raise the revision, which lets a reader holding a copied matrix notice that it
 * is stale.
 */
#include "engine/physics/physics_layers.h"

#include <array>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

void PhysicsLayerState::SetDefaults() {
    for (auto& n : names) n.clear();
    names[0] = "Default";
    matrix.fill(0xffffffffu);
    // Raised, not set back to a start value, so a reset also shows as a change.
    ++revision;
}

namespace {
PhysicsLayerState& State() { return Engine::State<PhysicsLayerState>(); }
bool InRange(int layer) { return layer >= 0 && layer < PhysicsLayers::kCount; }
}  // namespace

void PhysicsLayers::SetLayerName(int layer, std::string_view name) {
    if (!InRange(layer)) {
        Log::Error("PhysicsLayers::SetLayerName: layer " + std::to_string(layer) + " is outside 0 to 31");
        return;
    }
    State().names[static_cast<size_t>(layer)] = std::string(name);
    ++State().revision;
}

int PhysicsLayers::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so without this an empty name would match the first of
    // them.
    if (name.empty()) return -1;
    const auto& names = State().names;
    // Two layers may share a name; the lowest index wins.
    for (int i = 0; i < kCount; ++i)
        if (names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

const std::string& PhysicsLayers::LayerToName(int layer) {
    static const std::string none;
    return InRange(layer) ? State().names[static_cast<size_t>(layer)] : none;
}

void PhysicsLayers::SetCollision(int a, int b, bool collide) {
    if (!InRange(a) || !InRange(b)) {
        Log::Error("PhysicsLayers::SetCollision: layers " + std::to_string(a) + " and " + std::to_string(b) +
                   " must both be within 0 to 31");
        return;
    }
    auto& m = State().matrix;
    // Both rows change together to keep the matrix symmetric: a = 2 and b = 5 touch bit 5 of row 2
    // and bit 2 of row 5.
    uint32_t bitA = 1u << a, bitB = 1u << b;
    if (collide) {
        m[static_cast<size_t>(a)] |= bitB;
        m[static_cast<size_t>(b)] |= bitA;
    } else {
        m[static_cast<size_t>(a)] &= ~bitB;
        m[static_cast<size_t>(b)] &= ~bitA;
    }
    ++State().revision;
}

bool PhysicsLayers::GetCollision(int a, int b) {
    if (!InRange(a) || !InRange(b)) return false;
    return ((State().matrix[static_cast<size_t>(a)] >> b) & 1u) != 0;
}

uint32_t PhysicsLayers::CollisionMask(int layer) {
    return InRange(layer) ? State().matrix[static_cast<size_t>(layer)] : 0u;
}

void PhysicsLayers::Reset() { State().SetDefaults(); }

uint64_t PhysicsLayers::revision() { return State().revision; }

int32_t LayerMask::GetMask(std::initializer_list<std::string_view> layerNames) {
    uint32_t mask = 0;
    for (std::string_view name : layerNames) {
        int layer = PhysicsLayers::NameToLayer(name);
        if (layer < 0) {
            Log::Warning("LayerMask::GetMask: no layer is named '" + std::string(name) +
                         "'; name it in the physics settings (PhysicsLayers::SetLayerName) or fix the spelling");
            continue;
        }
        mask |= 1u << layer;
    }
    // Layer 31 lands in the sign bit, so a mask that holds it is negative as int32_t.
    return static_cast<int32_t>(mask);
}

}  // namespace engine
