/*
 * Sets up a gate's effect and labels at the start, then hands that effect to the squad that passes
 * through. Start settles _increaceType and multiply, and Collect, called by the listener, packs
 * the two into one record for CopterStacking. The visual side follows from Collect: VisualizeBonus
 * turns the description into a floating pop-up, and Hide fades the gate's image and panels.
 */
#include "game/track/gates_base.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/render/scene/camera.h"
#include "engine/render/scene/material.h"
#include "engine/tween/tween.h"
#include "game/flow/scene_extension_methods.h"
#include "game/fx/event_feedback.h"
#include "game/squad/copter_stacking.h"
#include "game/squad/detector.h"

namespace Collectible {

using engine::Ease;
using engine::Tween;
using Game::Scripts::Tools::SceneExtensionMethods;

void GatesBase::Start() {
    if (_listener) _listener->OnEnter.Add(this, &GatesBase::Collect);

    // The draw is taken even when its result is dropped, so what is drawn after
    // it (its amount, the rest of the level) stays where the level expects it.
    const auto drawn = static_cast<IncreaceType>(engine::Random::Range(0, kIncreaceTypeCount));
    // A kept type wins over the draw, and a bad gate below overrides both.
    if (!_keepIncreaceType) _increaceType = drawn;
    std::string sign = "+ ";
    if (_gatesType == GatesType::Bad) {
        // A bad gate always slows the fire.
        _increaceType = IncreaceType::ShootSpeed;
        if (auto bad = engine::MaterialLibrary::Find(badMaterial))
            for (const auto& r : modelToChange)
                if (r) r->SetSharedMaterial(0, bad);
        sign = "- ";
    }

    // Stays 0 for the double shot, spread shot and rank effects, which CopterStacking applies
    // without reading an amount.
    multiply = 0;
    auto describe = [this](const char* text) {
        if (_descriptionText) _descriptionText->SetText(text);
    };
    auto bonus = [this](const std::string& text) {
        if (_bonusText) _bonusText->SetText(text);
    };
    switch (_increaceType) {
        case IncreaceType::ShootSpeed:
            // The upper bound of Range is exclusive, so the 1 added makes the authored maximum
            // reachable: limits of 2 and 5 give 2, 3, 4 or 5.
            multiply = engine::Random::Range(_fireRateMin, _fireRateMax + 1);
            describe("Fire Rate");
            bonus(sign + std::to_string(multiply));
            if (_bonusText) _bonusText->transform()->SetLocalPosition({0, 2, 0});
            if (showImage) SceneExtensionMethods::Deactivate(showImage->gameObject());
            break;
        case IncreaceType::DoubleShot:
            describe("Double Shot");
            if (_bonusText) SceneExtensionMethods::Deactivate(_bonusText->gameObject());
            if (showImage) showImage->transform()->SetLocalPosition({0, 2, 0});
            break;
        case IncreaceType::IncrementCopterCount:
            multiply = engine::Random::Range(_copterCountMin, _copterCountMax + 1);
            describe("Copter Count");
            bonus(sign + std::to_string(multiply));
            break;
        case IncreaceType::IncrementCopterRank:
            describe("Copter Rank");
            bonus("x2");
            break;
        case IncreaceType::SpreadShot:
            describe("Spread Shot");
            if (_bonusText) SceneExtensionMethods::Deactivate(_bonusText->gameObject());
            if (showImage) showImage->transform()->SetLocalPosition({0, 2, 0});
            break;
    }

    // Effect values 1 to 4 use sprites 0 to 3, so value 3 shows sprites[2]. Value 0, or a list too
    // short for the value, leaves the image's sprite as it was.
    for (int i = 1; i <= 4; ++i)
        if (static_cast<int>(_increaceType) == i && showImage && static_cast<size_t>(i - 1) < sprites.size())
            showImage->sprite = sprites[static_cast<size_t>(i - 1)];
}

void GatesBase::Collect(engine::Collider& col) {
    Increasing increasing{_increaceType, multiply};
    Detector* detector = col.gameObject()->GetComponent<Detector>();
    // The listener reports whatever enters; only a collider carrying a Detector sets the gate off.
    if (!detector) return;
    if (detector->copterStacking) {
        if (_gatesType == GatesType::Bad) detector->copterStacking->Decreasing(increasing);
        else detector->copterStacking->Increase(increasing);
    }
    // Shown even when the squad took nothing, as with a Detector without a link or a squad that
    // has not started yet.
    VisualizeBonus();
}

std::string GatesBase::PopupText() const {
    if (_gatesType == GatesType::Bad) return "- POWER";
    switch (_increaceType) {
        case IncreaceType::ShootSpeed: return "+ " + std::to_string(multiply) + " Fire Rate";
        case IncreaceType::DoubleShot: return "Double Shot";
        case IncreaceType::IncrementCopterCount: return "+ " + std::to_string(multiply) + " Copters";
        case IncreaceType::IncrementCopterRank: return "Rank X2";
        case IncreaceType::SpreadShot: return "Spread Shot";
    }
    // Reached only if the type holds a value outside the cases above; the pop-up is then blank.
    return {};
}

void GatesBase::VisualizeBonus() {
    if (_bonusText) SceneExtensionMethods::Deactivate(_bonusText->gameObject());
    if (_descriptionText) {
        engine::Camera* cam = engine::Camera::main();
        // The pop-up is a copy of the description label, made before the original is switched off.
        // Without a description there is no pop-up and no feedback, but the gate still fades.
        engine::GameObject* popup =
            engine::Instantiate(*_descriptionText->gameObject(), cam ? cam->transform() : nullptr);
        SceneExtensionMethods::Deactivate(_descriptionText->gameObject());
        engine::Transform* t = popup->transform();
        // Under the camera with no turn of its own, it faces the way the camera does.
        t->SetLocalEulerAngles({0, 0, 0});
        // Moving it under the gate with its world pose kept preserves the facing it took from the
        // camera; only its position is then replaced, 5 units above the gate's origin.
        t->SetParent(transform(), true);
        t->SetLocalPosition({0, 5, 0});
        if (auto* text = popup->GetComponent<engine::WorldText>()) {
            text->SetText(PopupText());
            text->wrapWidth = 0.0f;  // the name wraps over the gate; its pop-up reads on one line
            text->SetColor(_gatesType == GatesType::Bad ? engine::Color(1, 0, 0, 1) : engine::Color(0, 1, 1, 1));
            // The fade ends at 0.93 s, just before the one-second rise does, so the text is gone
            // by the time it stops.
            Tween::Fade(text, 0.0f, 0.43f).SetDelay(0.5f).SetEase(Ease::InSine);
        }
        // Relative, so the text climbs from local height 5 to 7.
        Tween::LocalMoveY(t, 2.0f, 1.0f).SetRelative().SetEase(Ease::InSine);
        // The gate's panel flashes as it goes and its number pops.
        EventFeedback::Play(_gatesType == GatesType::Bad ? FeedbackEvent::BadGate : FeedbackEvent::GoodGate,
                            t->position(), gameObject(), popup);
    }
    Hide();
}

// Fades the parts but leaves the gate object active: the pop-up is its child and would vanish with
// it.
void GatesBase::Hide() {
    if (showImage) Tween::Fade(showImage.Get(), 0.0f, 0.1f).SetEase(Ease::InSine);
    for (const auto& r : modelToChange) {
        if (!r) continue;
        engine::Material* m = r->material(0);
        if (!m) continue;
        // Needed before the fade, as an opaque material would not show its falling alpha.
        m->SetTransparent(true);
        Tween::Fade(m, 0.0f, 0.1f, r.Get()).SetEase(Ease::InSine);
    }
}

}  // namespace Collectible
