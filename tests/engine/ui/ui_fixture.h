/*
 * A test class that derives from the fixture gets its own world for each test, with a canvas
 * already in it. A Placement holds the whole layout of one element. Element turns it into a
 * RectTransform, ImageAt adds an Image to what Element built, and ButtonAt adds a Button to what
 * ImageAt built. Names reduces raycast hits to object names, keeping their order, so a test can
 * compare them with a plain list.
 */
#pragma once
// A canvas on a 1080 x 1920 screen with the input and UI systems, and helpers
// that build screen elements in a line.
#include <gtest/gtest.h>

#include <string>

#include "engine/input/input_system.h"
#include "engine/input/screen.h"
#include "engine/testing/test_world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"

namespace uitest {

using namespace engine;

struct Placement {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position{0.0f, 0.0f};
    Vec2 size{100.0f, 100.0f};
};

// Centred at a canvas point (canvas units from the bottom left) with a size.
inline Placement At(Vec2 centre, Vec2 size) {
    Placement p;
    // Both anchors sit in the parent's bottom left corner and the pivot stays in the middle, so
    // the position is the element's centre. On the canvas, At({540, 960}, {200, 100}) covers x 440
    // to 640 and y 910 to 1010.
    p.anchorMin = p.anchorMax = Vec2(0.0f);
    p.position = centre;
    p.size = size;
    return p;
}

class UiFixture : public ::testing::Test {
protected:
    UiFixture() {
        canvasObject = w.Create("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
    }

    RectTransform* Element(const std::string& name, const Placement& p, Transform* parent = nullptr) {
        GameObject* go = w.Create(name, parent ? parent : canvasObject->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetAnchors(p.anchorMin, p.anchorMax);
        rt->SetPivot(p.pivot);
        rt->SetSizeDelta(p.size);
        rt->SetAnchoredPosition(p.position);
        return rt;
    }
    Image* ImageAt(const std::string& name, const Placement& p, Transform* parent = nullptr) {
        return Element(name, p, parent)->gameObject()->AddComponent<Image>();
    }
    Button* ButtonAt(const std::string& name, const Placement& p, Transform* parent = nullptr) {
        return ImageAt(name, p, parent)->gameObject()->AddComponent<Button>();
    }

    static std::vector<std::string> Names(const std::vector<RaycastResult>& hits) {
        std::vector<std::string> out;
        out.reserve(hits.size());
        for (const RaycastResult& h : hits) out.push_back(h.gameObject->Name());
        return out;
    }

    // Must stay the first member: input and ui are bound from it, and members are initialised in
    // the order they are declared.
    TestWorld w;
    InputSystem& input = w.input();
    UiSystem& ui = w.ui();
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace uitest
