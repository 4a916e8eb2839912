#pragma once
// Material: how a renderer tints what it draws, with named colour and float
// properties ("_BaseColor", "_Arc1"). "_BaseColor" is the main colour ("_Color"
// names it too). Shared materials come from the material library by name; a
// renderer's material() is an instance of its own, so changing it leaves every
// other renderer alone. Tweens animate it through ColorTarget (the main colour)
// and MaterialPropertyTarget (any named property); an instance that goes with
// its renderer ends those tweens.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/tween/tween_targets.h"

namespace engine {

class Material final : public Object, public ColorTarget, public MaterialPropertyTarget {
public:
    static constexpr const char* kBaseColor = "_BaseColor";

    explicit Material(std::string name = "Material", Color color = Color::White());

    const std::string& Name() const override { return name_; }
    const char* TypeName() const override { return "Material"; }
    void SetName(std::string name) { name_ = std::move(name); }

    // The main colour.
    Color color() const { return GetColor(std::string(kBaseColor)); }
    Color GetColor() const override { return color(); }
    void SetColor(const Color& c) override { SetColor(std::string(kBaseColor), c); }
    // A colour property; one never set reads clear (0, 0, 0, 0).
    Color GetColor(const std::string& property) const override;
    void SetColor(const std::string& property, const Color& c) override;
    // A float property; one never set reads 0.
    float GetFloat(const std::string& property) const override;
    void SetFloat(const std::string& property, float value) override;
    bool HasProperty(const std::string& property) const;

    // Drawn blended and sorted rather than opaque.
    bool transparent() const { return transparent_; }
    void SetTransparent(bool on) { transparent_ = on; }

    const std::vector<std::pair<std::string, Color>>& colorProperties() const { return colors_; }
    const std::vector<std::pair<std::string, float>>& floatProperties() const { return floats_; }

    // A new material with the same properties (named "<name> (Instance)").
    std::shared_ptr<Material> Clone() const;

private:
    std::string name_;
    std::vector<std::pair<std::string, Color>> colors_;
    std::vector<std::pair<std::string, float>> floats_;
    bool transparent_ = false;
};

// How content describes a shared material.
struct MaterialColorProperty {
    std::string name;
    Color value = Color::White();
    template <class V>
    void Fields(V& v) {
        v("name", name);
        v("value", value);
    }
};
struct MaterialFloatProperty {
    std::string name;
    float value = 0;
    template <class V>
    void Fields(V& v) {
        v("name", name);
        v("value", value);
    }
};
struct MaterialDesc {
    std::string name;
    Color color = Color::White();
    bool transparent = false;
    std::vector<MaterialColorProperty> colors;
    std::vector<MaterialFloatProperty> floats;
    template <class V>
    void Fields(V& v) {
        v("name", name);
        v("color", color);
        v("transparent", transparent);
        v("colors", colors);
        v("floats", floats);
    }
};

class MaterialLibrary {
public:
    // Adds or replaces a shared material; returns it.
    static std::shared_ptr<Material> Define(const MaterialDesc& desc);
    static void Add(std::shared_ptr<Material> material);
    // nullptr when the library has none of that name.
    static std::shared_ptr<Material> Find(std::string_view name);
    // The plain white material renderers use when they name none.
    static std::shared_ptr<Material> Default();
    static std::vector<std::string> Names();
    static void Clear();
};

}  // namespace engine
