/*
 * Builds a sequence through chained calls that edit its record in the current manager's store,
 * found by id. Call order matters: Append and AppendCallback place at the record's current length,
 * Join at its lastAt, while the Insert calls take an explicit time. Without a current manager the
 * chained calls do nothing and still return the sequence.
 */
#include "engine/tween/sequence.h"

#include "engine/tween/detail/tween_store.h"
#include "engine/tween/tween_manager.h"

namespace engine {
using detail::TweenStore;

namespace {
TweenStore* Store() {
    TweenManager* m = TweenManager::Current();
    return m ? &m->store() : nullptr;
}
}  // namespace

Sequence Sequence::Create() {
    TweenStore* store = detail::StoreFor("Sequence::Create");
    return store ? Sequence(store->CreateSequence()) : Sequence();
}

Sequence& Sequence::Append(const Tween& tween) {
    if (TweenStore* s = Store())
        if (detail::TweenRecord* r = s->Building(id_, "Sequence::Append"))
            s->AddToSequence(id_, tween.Id(), r->sequence->length, "Sequence::Append");
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    if (TweenStore* s = Store())
        if (detail::TweenRecord* r = s->Building(id_, "Sequence::Join"))
            s->AddToSequence(id_, tween.Id(), r->sequence->lastAt, "Sequence::Join");
    return *this;
}

Sequence& Sequence::Insert(float atTime, const Tween& tween) {
    if (TweenStore* s = Store()) s->AddToSequence(id_, tween.Id(), static_cast<double>(atTime), "Sequence::Insert");
    return *this;
}

// Adds no item and leaves lastAt alone, so a Join after the interval ignores the gap while an
// Append starts behind it. Zero and negative values change nothing.
Sequence& Sequence::AppendInterval(float seconds) {
    if (TweenStore* s = Store())
        if (detail::TweenRecord* r = s->Building(id_, "Sequence::AppendInterval"))
            if (seconds > 0.0f) r->sequence->length += static_cast<double>(seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (TweenStore* s = Store())
        if (detail::TweenRecord* r = s->Building(id_, "Sequence::PrependInterval"))
            if (seconds > 0.0f) {
                // Shifting every item equally keeps the list sorted. Items at 0 and 2 with length
                // 3 become 1 and 3 with length 4 after a 1 second interval; lastAt moves too, so a
                // later Join still lines up.
                for (detail::SequenceItem& it : r->sequence->items) it.at += static_cast<double>(seconds);
                r->sequence->length += static_cast<double>(seconds);
                r->sequence->lastAt += static_cast<double>(seconds);
            }
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    if (TweenStore* s = Store())
        if (detail::TweenRecord* r = s->Building(id_, "Sequence::AppendCallback"))
            s->AddCallback(id_, std::move(fn), r->sequence->length, "Sequence::AppendCallback");
    return *this;
}

Sequence& Sequence::InsertCallback(float atTime, std::function<void()> fn) {
    if (TweenStore* s = Store())
        s->AddCallback(id_, std::move(fn), static_cast<double>(atTime), "Sequence::InsertCallback");
    return *this;
}

}  // namespace engine
