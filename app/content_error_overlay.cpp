/*
 * Draws an error report on a canvas of its own and finds that canvas again by its root object's
 * name. No pointer is kept between calls: the scene itself is the record of whether an overlay
 * shows, and showing, replacing and reading back all go through the same lookup.
 */
#include "app/content_error_overlay.h"

#include <sstream>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

using namespace engine;

namespace {
constexpr const char* kOverlayName = "ContentErrors";
// A screenful at phone size; the console has the whole report.
constexpr int kShownLines = 10;

// Blank lines are neither shown nor counted: a report with 13 filled lines gives ten of them and
// "... and 3 more".
std::string FirstLines(const std::string& report) {
    std::istringstream in(report);
    std::string line, shown;
    int count = 0, total = 0;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        ++total;
        if (count < kShownLines) {
            shown += line + "\n";
            ++count;
        }
    }
    if (total > count) shown += "... and " + std::to_string(total - count) + " more (see the console)\n";
    return "The content has errors; the game runs on the content it had:\n" + shown;
}

GameObject* Overlay(Scene& scene) {
    // A root already queued for destruction still carries the name until it goes, so it is passed
    // over in favour of its replacement.
    for (GameObject* root : scene.GetRootGameObjects())
        if (root->name() == kOverlayName && !root->IsDestroyQueued()) return root;
    return nullptr;
}
}  // namespace

void ShowContentErrors(Scene& scene, const std::string& report) {
    if (GameObject* old = Overlay(scene)) {
        // Outside a frame it goes at once, so the one shown is the new one.
        if (Engine::Get().IsInFrame()) Engine::Get().Destroy(old);
        else Engine::Get().DestroyImmediate(old);
    }
    GameObject* root = scene.CreateGameObject(kOverlayName);
    root->AddComponent<Canvas>()->sortingOrder = 10000;
    root->AddComponent<RectTransform>();

    GameObject* back = scene.CreateGameObject("Back", root->transform());
    auto* backRect = back->AddComponent<RectTransform>();
    backRect->SetAnchors({0, 0.55f}, {1, 1});
    // With no size beyond its anchors the shade covers exactly the top 45% of the canvas.
    backRect->SetSizeDelta({0, 0});
    auto* shade = back->AddComponent<Image>();
    shade->color = Color(0.08f, 0.05f, 0.05f, 0.88f);
    shade->raycastTarget = false;

    GameObject* words = scene.CreateGameObject("Report", back->transform());
    auto* wordsRect = words->AddComponent<RectTransform>();
    wordsRect->SetAnchors({0, 0}, {1, 1});
    wordsRect->SetSizeDelta({-60, -60});
    auto* text = words->AddComponent<Text>();
    text->text = FirstLines(report);
    // The report is shown letter for letter, even where it quotes text with markup in it.
    text->richText = false;
    text->fontSize = 30;
    text->color = Color(1.0f, 0.85f, 0.8f, 1.0f);
    text->alignment = TextAlignment::UpperLeft;
    text->raycastTarget = false;
}

std::string ShownContentErrors(Scene& scene) {
    GameObject* root = Overlay(scene);
    if (!root) return "";
    for (Text* t : root->GetComponentsInChildren<Text>()) return t->text;
    return "";
}
