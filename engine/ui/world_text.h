#pragma once
// WorldText: a label standing in the scene at its transform (copter values,
// health numbers). It reads along the object's right axis with its up axis up,
// from the side its forward axis points away from, like a sign a camera
// looking along +z reads. With faceCamera the renderer turns it to the camera.
// fontSize is the line's height in world units.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/tween/tween_targets.h"
#include "engine/ui/text.h"

namespace engine {

class WorldText final : public Component, public ColorTarget, public TextTarget {
public:
    std::string text;
    Color color = Color::White();
    float fontSize = 1.0f;
    TextAlignment alignment = TextAlignment::MiddleCenter;
    bool faceCamera = false;
    std::string font;
    // Drawn whole inside the screen while its point is on it: moved in from an
    // edge it would cross, and made smaller when it is wider than the screen.
    // Only the picture moves.
    bool keepOnScreen = false;
    // Lifted clear of the nearer labels that also avoid overlaps, rather than
    // run into them (numbers over a bunch of enemies). Only the picture moves.
    bool avoidOverlap = false;
    // The smallest its line is drawn on screen, in canvas units of the 1080-wide
    // reference (0: no minimum): far off it stays this big, so it reads before
    // it is near. Only the picture grows.
    float minScreenSize = 0.0f;
    // Wider than this (world units at scale 1), a one-line text is drawn on two
    // lines, broken at the space nearest its middle (0: never). The text itself is unchanged.
    float wrapWidth = 0.0f;
    // Labels of a higher order are drawn over those of a lower one, whatever
    // their distance (a sign's texts over a label walking past in front of it).
    int32_t drawOrder = 0;
    // A ring round the letters, outlineWidth a share of the line's height on
    // screen (0: none), so the label reads on road and grass alike. It fades with the text.
    Color outlineColor = Color::Black();
    float outlineWidth = 0.0f;

    template <class V>
    void Fields(V& v) {
        v("text", text);
        v("color", color);
        v("fontSize", fontSize);
        v("alignment", alignment);
        v("faceCamera", faceCamera);
        v("font", font);
        v("keepOnScreen", keepOnScreen);
        v("avoidOverlap", avoidOverlap);
        v("minScreenSize", minScreenSize);
        v("wrapWidth", wrapWidth);
        v("drawOrder", drawOrder);
        v("outlineColor", outlineColor);
        v("outlineWidth", outlineWidth);
    }

    // The seams that text and colour tweens use.
    std::string GetText() const override { return text; }
    void SetText(const std::string& t) override { text = t; }
    Color GetColor() const override { return color; }
    void SetColor(const Color& c) override { color = c; }
    void SetAlpha(float a) { color.a = a; }

    // The rotation to draw with: the camera's own when facing it (the label's
    // plane is then the screen's), else the object's.
    Quat DrawRotation(const Quat& cameraRotation) const;

    // Every label switched on, so the renderer need not search the scenes.
    static std::vector<WorldText*> Active();

    void OnEnable() override;
    void OnDisable() override;

private:
    int activeSlot_ = -1;
};

}  // namespace engine
