/*
 * Turns the fields set in content into one Tween and passes the component's calls on to it. Start
 * leads to Play when autoPlay is on; Play and Restart reuse the tween held in tween_ while its
 * handle is active, and otherwise store what Make returns. Make reads the type, end values and
 * timing when it runs, so a field changed later shows only in a tween made afterwards.
 */
#include "engine/tween/tween_animation.h"

#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace engine {

void TweenAnimation::Start() {
    if (autoPlay) Play();
}

void TweenAnimation::OnDestroy() { tween_.Kill(); }

// A paused tween is still active and resumes where it was. Making another one here would leave two
// tweens driving the same target.
void TweenAnimation::Play() {
    if (tween_.IsActive()) {
        tween_.Play();
    } else {
        tween_ = Make();
    }
}

void TweenAnimation::Pause() { tween_.Pause(); }

// After Stop the old start values are gone with the tween, so the new one begins from the target's
// present state.
void TweenAnimation::Restart() {
    if (tween_.IsActive()) {
        tween_.Restart();
    } else {
        tween_ = Make();
    }
}

void TweenAnimation::Stop() { tween_.Kill(); }

void TweenAnimation::Complete() { tween_.Complete(); }

Tween TweenAnimation::Make() {
    GameObject* go = target ? target.Get() : gameObject();
    // A Ref tests false both when unset and when its object is gone, so go has already fallen back
    // to this object. Without this check a destroyed target would make the tween animate its own
    // object instead.
    if (target.IsSet() && !target) {
        Log::Error("TweenAnimation on '" + Name() + "': its target has been destroyed; nothing plays");
        return {};
    }
    Transform* t = go->transform();
    auto needs = [&](const char* what) {
        Log::Error("TweenAnimation on '" + Name() + "': a " + what + " tween needs a component implementing " +
                   (animationType == TweenAnimationType::AnchorPos ? "AnchoredPositionTarget" : "ColorTarget") +
                   " (an image, sprite, text or renderer) on '" + go->Name() + "'; nothing plays");
    };
    Tween made;
    // There is no default: a new enumerator without a case here leaves made empty and logs
    // nothing.
    switch (animationType) {
        case TweenAnimationType::Move: made = Tween::Move(t, endValueV3, duration, snapping); break;
        case TweenAnimationType::LocalMove: made = Tween::LocalMove(t, endValueV3, duration, snapping); break;
        case TweenAnimationType::Rotate: made = Tween::Rotate(t, endValueV3, duration, rotateMode); break;
        case TweenAnimationType::LocalRotate: made = Tween::LocalRotate(t, endValueV3, duration, rotateMode); break;
        case TweenAnimationType::Scale:
            // With uniformScale an endValueFloat of 2 scales to (2, 2, 2) and endValueV3 is
            // ignored.
            made = Tween::Scale(t, uniformScale ? Vec3(endValueFloat) : endValueV3, duration);
            break;
        case TweenAnimationType::PunchPosition:
            made = Tween::PunchPosition(t, endValueV3, duration, vibrato, elasticity, snapping);
            break;
        case TweenAnimationType::PunchRotation:
            made = Tween::PunchRotation(t, endValueV3, duration, vibrato, elasticity);
            break;
        case TweenAnimationType::PunchScale:
            made = Tween::PunchScale(t, endValueV3, duration, vibrato, elasticity);
            break;
        case TweenAnimationType::ShakePosition:
            // The shake factories take duration before the strength vector, the reverse of the
            // punch ones.
            made = Tween::ShakePosition(t, duration, endValueV3, vibrato, randomness, snapping, fadeOut);
            break;
        case TweenAnimationType::ShakeRotation:
            made = Tween::ShakeRotation(t, duration, endValueV3, vibrato, randomness, snapping, fadeOut);
            break;
        case TweenAnimationType::ShakeScale:
            made = Tween::ShakeScale(t, duration, endValueV3, vibrato, randomness, snapping, fadeOut);
            break;
        case TweenAnimationType::Color:
            // The interface is looked up on go, which may be another object than this one. When it
            // is missing, made stays an empty handle.
            if (auto* c = go->GetComponent<ColorTarget>()) {
                made = Tween::Color(c, endValueColor, duration);
            } else {
                needs("colour");
            }
            break;
        case TweenAnimationType::Fade:
            if (auto* c = go->GetComponent<ColorTarget>()) {
                made = Tween::Fade(c, endValueFloat, duration);
            } else {
                needs("fade");
            }
            break;
        case TweenAnimationType::AnchorPos:
            if (auto* a = go->GetComponent<AnchoredPositionTarget>()) {
                made = Tween::AnchorPos(a, endValueV2, duration);
            } else {
                needs("anchored position");
            }
            break;
    }
    // Kept after it ends so Restart can replay it; it goes with this component.
    return made.SetEase(ease)
        .SetDelay(delay)
        .SetLoops(loops, loopType)
        .SetRelative(isRelative)
        .SetUpdate(ignoreTimeScale)
        .SetAutoKill(false)
        .SetLink(this);
}

}  // namespace engine
