/*
 * Runs the squad as a loop between a trigger volume, a row of slots and a few timed routines. A
 * copter entering the volume is parented to mover, given a slot and handed the recorded gate
 * effects; spawned and merged copters are created without a parent and come in through that same
 * trigger. CollectCopters rebuilds targets from what hangs under mover, and the gate effects and
 * merge checks work from that list. CheckStaking picks a pair, Stack replaces it, and ReshufflePos
 * repacks the row and starts the next check.
 */
#include "game/squad/copter_stacking.h"

#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/spline/spline_follower.h"
#include "engine/tween/tween.h"
#include "game/flow/scene_extension_methods.h"
#include "game/fx/event_feedback.h"
#include "game/squad/copter.h"
#include "game/ui/ui_instance.h"

using Collectible::IncreaceType;
using Collectible::Increasing;
using engine::Ref;
using engine::Vec3;

namespace {

// Dereferences its argument, so callers test for null first.
bool Leaving(const Copter* c) { return c->gameObject()->IsDestroyQueued() || c->Dying(); }

// Matches by type and amount, not identity, and erases one entry at most. Two equal records are
// interchangeable, so it does not matter which of them goes.
void RemoveRecord(std::vector<Increasing>& list, const Increasing& record) {
    auto it = std::find_if(list.begin(), list.end(), [&](const Increasing& r) {
        return r.IncreaceType == record.IncreaceType && r.multiply == record.multiply;
    });
    if (it != list.end()) list.erase(it);
}

}  // namespace

void CopterStacking::Start() {
    _positiveIncrease.clear();
    _negativeIncrease.clear();
    OnCopterDie.Add(this, &CopterStacking::CheckCopter);
}

void CopterStacking::OnDestroy() { OnCopterDie.Remove(this, &CopterStacking::CheckCopter); }

void CopterStacking::OnTriggerEnter(engine::Collider& other) {
    Copter* copter = other.gameObject()->GetComponent<Copter>();
    // A copter on its way out (dying, or replaced by a merge) must not take a slot again.
    if (!copter || Leaving(copter)) return;
    Join(copter);
}

// Leaves targets empty when mover is missing. Dying copters that are not yet queued for
// destruction are still collected, which is why FirstTarget and CheckStaking test Leaving again.
void CopterStacking::CollectCopters() {
    targets.clear();
    if (!mover) return;
    for (Copter* c : mover->gameObject()->GetComponentsInChildren<Copter>())
        // Objects destroyed this frame are still hanging there until the frame ends.
        if (!c->gameObject()->IsDestroyQueued()) targets.emplace_back(c);
}

Copter* CopterStacking::FirstTarget() const {
    for (const Ref<Copter>& c : targets)
        if (c && !Leaving(c.Get())) return c.Get();
    return nullptr;
}

// The sign test comes before the cast, as a negative index would turn into a huge unsigned one.
// With three templates, rank 1 gives true (entry 2) and rank 2 gives false.
bool CopterStacking::HasTemplateForRank(int32_t rank) const {
    int32_t next = rank + 1;
    return next >= 0 && static_cast<size_t>(next) < _copters.size() && _copters[static_cast<size_t>(next)];
}

void CopterStacking::Join(Copter* copter) {
    if (!mover) return;
    copter->transform()->SetParent(mover.Get(), true);
    copter->Setup(this);

    // The slot is chosen before CollectCopters adds the newcomer to targets, so an empty list here
    // means it is the first and takes the centre, slot 0. Otherwise the sign gives the side and
    // the size after adding gives the distance: with two copters already in leftCopters, the next
    // on that side gets slot 3. A difference of exactly 0 goes to the negative side.
    int32_t slot = 0;
    if (!targets.empty()) {
        float d = copter->transform()->localPosition().x - transform()->localPosition().x;
        if (d > 0) {
            leftCopters.emplace_back(copter);
            slot = static_cast<int32_t>(leftCopters.size());
        } else {
            rightCopters.emplace_back(copter);
            slot = -static_cast<int32_t>(rightCopters.size());
        }
    }
    CollectCopters();
    copter->ComeToSquad(slot);
    CheckNewCopterBuffs(copter);
    transform()->SetLocalScale({static_cast<float>(targets.size()), 2.0f, 2.0f});
    // Several copters joining in quick succession share one pending check.
    if (!checkStacking) {
        checkStacking = true;
        StartRoutine(CheckStaking());
    }
}

// Packs the row from scratch: the first collected copter takes the centre and the others keep the
// side they are on, numbered outward. Local x values of 0, -1, 2 and 3 in list order give slots 0,
// -1, 1 and 2. Unlike in Join, an x of exactly 0 counts as the positive side here.
engine::Routine CopterStacking::ReshufflePos() {
    CollectCopters();
    rightCopters.clear();
    leftCopters.clear();
    for (size_t i = 0; i < targets.size(); ++i) {
        Copter* c = targets[i].Get();
        if (!c) continue;
        int32_t slot = 0;
        if (i > 0) {
            if (c->transform()->localPosition().x < 0) {
                rightCopters.emplace_back(c);
                slot = -static_cast<int32_t>(rightCopters.size());
            } else {
                leftCopters.emplace_back(c);
                slot = static_cast<int32_t>(leftCopters.size());
            }
        }
        c->MoveTo(slot);
    }
    transform()->SetLocalScale({static_cast<float>(targets.size()) + 0.5f, 2.0f, 2.0f});
    co_await engine::Seconds(0.2f);
    // Clearing the flag ends the hold that a found pair leaves on Join. The check started next
    // waits a further 0.2 s of its own.
    checkStacking = false;
    StartRoutine(CheckStaking());
}

// Handler of OnCopterDie: closes the gap in the row at once, and leaves the question of a lost run
// to the delayed check.
void CopterStacking::CheckCopter() {
    CollectCopters();
    transform()->SetLocalScale({static_cast<float>(targets.size()), 2.0f, 2.0f});
    StartRoutine(ReshufflePos());
    StartRoutine(CheckCopters());
}

engine::Routine CopterStacking::CheckCopters() {
    co_await engine::Seconds(1.0f);
    // Collected again after the wait, so a copter that joined during that second keeps the run
    // going.
    CollectCopters();
    engine::Log::Diagnostic("COPTERS" + std::to_string(targets.size()));
    if (!targets.empty()) co_return;
    if (engine::Transform* p = transform()->parent())
        if (auto* follower = p->GetComponentInParent<engine::SplineFollower>()) follower->followSpeed = 0.0f;
    Lose();
}

void CopterStacking::Lose() {
    if (UIInstance::instance) UIInstance::instance->Lose(0.1f);
}

// Takes the middle of the bounding box: x values of 0, 1 and 5 give 2.5, where the mean would be
// 2. Null entries are skipped; if nothing is left the result is the world origin, which a caller
// cannot tell from a real centre.
Vec3 CopterStacking::FindCentroid(const std::vector<Ref<Copter>>& list) {
    bool any = false;
    Vec3 min{0.0f}, max{0.0f};
    for (const Ref<Copter>& c : list) {
        if (!c) continue;
        Vec3 p = c->transform()->position();
        if (!any) {
            min = max = p;
            any = true;
        } else {
            min = glm::min(min, p);
            max = glm::max(max, p);
        }
    }
    return min + (max - min) * 0.5f;
}

// ---------------------------------------------------------------- gate effects

void CopterStacking::Increase(Increasing increasing) {
    // Effects count only once the run has switched the squad on.
    if (!started()) return;
    // Recorded before the routine starts, because the one-time effects remove their own record
    // when they finish. Fire rate and shot records stay, for CheckNewCopterBuffs to replay.
    _positiveIncrease.push_back(increasing);
    StartRoutine(CheckPositiveBuff(increasing));
}

void CopterStacking::Decreasing(Increasing increasing) {
    if (!started()) return;
    _negativeIncrease.push_back(increasing);
    CheckNegativeBuff(increasing);
}

void CopterStacking::CheckAttackSpeed(Copter* copt, int32_t multiply) { copt->AddSpeedRate(multiply); }
void CopterStacking::CheckDoubleShot(Copter* copt, int32_t multiply) { copt->DoubleBullet(multiply); }
void CopterStacking::CheckSpreadShoot(Copter* copt, int32_t multiply) { copt->SpreadShot(multiply); }

// Takes the effect by value: the routine can outlive the call that started it, and a reference
// would then dangle across the waits.
engine::Routine CopterStacking::CheckPositiveBuff(Increasing increasing) {
    switch (increasing.IncreaceType) {
        case IncreaceType::ShootSpeed:
            for (const Ref<Copter>& c : targets)
                if (c) CheckAttackSpeed(c.Get(), increasing.multiply);
            break;
        // Passes 1 instead of the record's amount, which a gate leaves at 0 for this type and for
        // SpreadShot.
        case IncreaceType::DoubleShot:
            for (const Ref<Copter>& c : targets)
                if (c) CheckDoubleShot(c.Get(), 1);
            break;
        case IncreaceType::SpreadShot:
            for (const Ref<Copter>& c : targets)
                if (c) CheckSpreadShoot(c.Get(), 1);
            break;
        case IncreaceType::IncrementCopterCount: {
            int32_t n = increasing.multiply;
            Copter* first = FirstTarget();
            // New copters are placed from the squad's own; an emptied squad gets none.
            if (first && !_copters.empty() && _copters[0]) {
                Vec3 p = FindCentroid(targets) - first->transform()->forward();
                // The first copter appears one forward step behind the squad's centre, the second
                // behind the leading target at x - 1, and later ones at x + 1. The template and
                // the leading target are looked up again on each pass, since either may have gone
                // during the wait.
                for (int32_t i = 0; i < n; ++i) {
                    if (!_copters[0]) break;
                    engine::GameObject* made = engine::Instantiate(*_copters[0]->gameObject(), nullptr);
                    made->transform()->SetPosition(p);
                    first = FirstTarget();
                    if (!first) break;
                    float s = i == 0 ? -1.0f : 1.0f;
                    p = first->transform()->position() - first->transform()->forward() + Vec3(s, 0.0f, 0.0f);
                    for (int k = 0; k < 3; ++k) co_await engine::NextFixedStep();
                }
            }
            // The count is a one-time effect, so its record goes even when nothing was spawned.
            RemoveRecord(_positiveIncrease, increasing);
            break;
        }
        case IncreaceType::IncrementCopterRank: {
            bool kept = false;
            std::vector<Ref<Copter>> old = targets;
            // Walks a copy, so changes to targets while copters are replaced cannot disturb the
            // loop. A rank 0 copter is replaced by a new object made from entry 1, one forward
            // step behind it.
            for (const Ref<Copter>& c : old) {
                if (!c) continue;
                // The highest rank in the table has nothing to become: it stays as it is.
                if (!HasTemplateForRank(c->Rank())) {
                    kept = true;
                    continue;
                }
                const Copter& next = *_copters[static_cast<size_t>(c->Rank() + 1)];
                engine::GameObject* made = engine::Instantiate(*next.gameObject(), nullptr);
                made->transform()->SetPosition(c->transform()->position() - c->transform()->forward());
                Game::Scripts::Tools::SceneExtensionMethods::DestroyGO(c);
            }
            // With targets empty, Join gives the first replacement slot 0 and counts the sides
            // from 1 again.
            targets.clear();
            rightCopters.clear();
            leftCopters.clear();
            RemoveRecord(_positiveIncrease, increasing);
            // Copters that stayed would share slot 0 with the first new one: pack them first.
            if (kept) StartRoutine(ReshufflePos());
            // The old copters go without a death, so no death's check would notice a
            // replacement that never met the squad: check as a death does.
            StartRoutine(CheckCopters());
            break;
        }
    }
    co_return;
}

void CopterStacking::CheckNegativeBuff(Increasing increasing) {
    if (increasing.IncreaceType != IncreaceType::ShootSpeed) return;
    for (const Ref<Copter>& c : targets)
        if (c) c->AddSpeedRate(-increasing.multiply);
}

// Replays the kept effects on a newcomer, so a copter made by a gate or a merge does not lose what
// the squad has collected. A slowdown of 3 and gains of 4 and 2 become the calls -3, 4 and 2,
// slowdowns first.
void CopterStacking::CheckNewCopterBuffs(Copter* nextCopter) {
    for (const Increasing& r : _negativeIncrease)
        if (r.IncreaceType == IncreaceType::ShootSpeed) nextCopter->AddSpeedRate(-r.multiply);
    for (const Increasing& r : _positiveIncrease) {
        switch (r.IncreaceType) {
            case IncreaceType::DoubleShot: CheckDoubleShot(nextCopter, 1); break;
            case IncreaceType::ShootSpeed: CheckAttackSpeed(nextCopter, r.multiply); break;
            case IncreaceType::SpreadShot: CheckSpreadShoot(nextCopter, 1); break;
            // A copter count record is still in the list while its own copters join, so it has to
            // be passed over here.
            default: break;
        }
    }
}

// ---------------------------------------------------------------- merging

engine::Routine CopterStacking::CheckStaking() {
    co_await engine::Seconds(0.2f);
    _stackCopters.clear();
    for (const Ref<Copter>& c : targets) {
        if (!c || Leaving(c.Get())) continue;
        // A copter of the highest rank has nothing to merge into; picking it would
        // stall every later check on the same pair.
        if (!c->CanStack() || !HasTemplateForRank(c->Rank())) continue;
        _stackCopters.push_back(c);
        // The first two eligible copters in list order form the pair. Returning here leaves
        // checkStacking set, so Join starts no other check until ReshufflePos clears it after the
        // merge.
        if (_stackCopters.size() == 2) {
            StartRoutine(Stack(_stackCopters));
            co_return;
        }
    }
    checkStacking = false;
}

// Holds its own copy of the pair, because _stackCopters is cleared by the next check while this
// routine may still be waiting. Both copters slide to the first one's place, and two of rank 2 are
// replaced by one made from entry 3.
engine::Routine CopterStacking::Stack(std::vector<Ref<Copter>> stackCopters) {
    if (stackCopters.size() < 2 || !stackCopters[0] || !stackCopters[1]) co_return;
    Vec3 t = stackCopters[0]->transform()->localPosition();
    int32_t r = stackCopters[0]->Rank() + 1;
    stackCopters[0]->MoveToStack(t, 0.1f);
    stackCopters[1]->MoveToStack(t, 0.1f);
    rightCopters.clear();
    leftCopters.clear();
    // Slightly longer than the 0.1 s slide, so both copters have time to arrive before they are
    // replaced.
    co_await engine::Seconds(0.12f);

    // Another merge (or a death) may have taken either copter meanwhile: two copters
    // from one pair would be value from nothing.
    Copter* a = stackCopters[0].Get();
    Copter* b = stackCopters[1].Get();
    bool whole = a && b && !Leaving(a) && !Leaving(b);
    if (whole && static_cast<size_t>(r) < _copters.size() && _copters[static_cast<size_t>(r)]) {
        engine::GameObject* made = engine::Instantiate(*_copters[static_cast<size_t>(r)]->gameObject(), nullptr);
        made->transform()->SetPositionAndRotation(a->transform()->position(), a->transform()->rotation());
        Vec3 squad = transform()->position();
        // Draws the new copter to the centre of the squad's volume in x and z and keeps its
        // height; it becomes a member by entering that volume.
        engine::Tween::Move(made->transform(), {squad.x, made->transform()->position().y, squad.z}, 0.1f);
        engine::Log::Diagnostic("STACK");
        EventFeedback::Play(FeedbackEvent::Merge, made->transform()->position(), nullptr, made, r);
        Game::Scripts::Tools::SceneExtensionMethods::DestroyGO(stackCopters[0]);
        Game::Scripts::Tools::SceneExtensionMethods::DestroyGO(stackCopters[1]);
    }
    co_await engine::EndOfFrame();
    // Runs even when the pair was broken up, since the side lists were emptied above and
    // checkStacking still has to be released.
    StartRoutine(ReshufflePos());
}
