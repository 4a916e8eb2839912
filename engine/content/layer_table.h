#pragma once
// Physics layers: the names of the 32 object layers and which pairs of layers
// report contacts, read from content/physics.json. The physics module registers
// a handler to receive the table when content loads; scenes name layers by name.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class LayerTable {
public:
    static constexpr int kCount = 32;

    // Without physics.json: only "Default" (0) is named and every pair collides.
    LayerTable();

    // -1 when no layer has that name.
    int NameToLayer(std::string_view name) const;
    const std::string& LayerToName(int layer) const;
    bool Collides(int a, int b) const;
    // Bit i set: layer collides with layer i.
    uint32_t CollisionMask(int layer) const;

    void SetName(int layer, std::string name);
    void SetCollides(int a, int b, bool collides);
    void SetNoneCollide();

private:
    std::array<std::string, kCount> names_;
    std::array<uint32_t, kCount> masks_;
};

// The table of the last successful load (the default table before any).
const LayerTable& LoadedLayerTable();
// Called with the table at every successful LoadContent; an empty function removes it.
void SetLayerTableHandler(std::function<void(const LayerTable&)> handler);

}  // namespace engine
