#pragma once
// What a renderer, sprite, image, text or material implements so that tweens can
// animate it. Implement these on the component itself (then the tween knows when
// the component is destroyed), or pass the owning object to the factory.
//
//   class Image : public Component, public ColorTarget {
//       Color GetColor() const override { return color_; }
//       void SetColor(const Color& c) override { color_ = c; }
//   };
//   Tween::Fade(image, 0.0f, 0.4f);
#include <string>

#include "engine/math/math.h"

namespace engine {

// A thing with one colour: an image, a sprite, a text, a material's main colour.
class ColorTarget {
public:
    virtual Color GetColor() const = 0;
    virtual void SetColor(const Color& c) = 0;

protected:
    ~ColorTarget() = default;
};

// A label whose text a text tween writes.
class TextTarget {
public:
    virtual std::string GetText() const = 0;
    virtual void SetText(const std::string& text) = 0;

protected:
    ~TextTarget() = default;
};

// A material with named properties ("_BaseColor", "_Arc1").
class MaterialPropertyTarget {
public:
    virtual float GetFloat(const std::string& property) const = 0;
    virtual void SetFloat(const std::string& property, float value) = 0;
    virtual Color GetColor(const std::string& property) const = 0;
    virtual void SetColor(const std::string& property, const Color& value) = 0;

protected:
    ~MaterialPropertyTarget() = default;
};

// A screen element placed by its anchored position.
class AnchoredPositionTarget {
public:
    virtual Vec2 GetAnchoredPosition() const = 0;
    virtual void SetAnchoredPosition(const Vec2& p) = 0;

protected:
    ~AnchoredPositionTarget() = default;
};

}  // namespace engine
