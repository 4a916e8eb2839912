#pragma once
// Sequence: tweens, intervals and callbacks laid out on one timeline, played,
// looped, eased (linear by default) and killed as one tween. Build it before its
// first frame; a tween that goes in belongs to the sequence from then on (set its
// delay and loops before putting it in; endless loops play once in a sequence).
// When the sequence loops by restarting, its tweens go back to the values they
// started from the first time.
//
//   Sequence s = Sequence::Create();
//   s.Append(Tween::LocalMoveY(t, 2, 1)).Join(Tween::Fade(label, 0, 1)).AppendCallback([this] { Done(); });
#include <functional>

#include "engine/tween/tween.h"

namespace engine {

class Sequence : public TweenHandle<Sequence> {
public:
    Sequence() = default;
    explicit Sequence(TweenId id) : TweenHandle(id) {}

    static Sequence Create();

    // At the end of the timeline.
    Sequence& Append(const Tween& tween);
    // At the same time as the last item put in with Append, Join or Insert.
    Sequence& Join(const Tween& tween);
    // At atTime seconds from the start of the timeline.
    Sequence& Insert(float atTime, const Tween& tween);
    Sequence& AppendInterval(float seconds);
    // Moves everything already in later by seconds.
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    // Runs when the timeline passes atTime (in either direction when it yoyos).
    Sequence& InsertCallback(float atTime, std::function<void()> fn);

    operator Tween() const { return Tween(id_); }
};

}  // namespace engine
