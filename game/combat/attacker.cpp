/*
 * Applies hits to whatever derives from it: health drops, feedback and label follow, and the
 * kind's Die runs when health reaches 0 or less.
 */
#include "game/combat/attacker.h"

#include "game/squad/stack_visual_ui.h"

void Attacker::Start() {
    stackVisual = GetComponentInChildren<StackVisualUI>();
    if (stackVisual) stackVisual->ShowHealth(Health);
}

void Attacker::TakeDamage(int32_t damageData) {
    if (!_alive) return;
    Health -= damageData;
    EventFeedback::Play(HitFeedback(), transform()->position(), gameObject());
    if (stackVisual) stackVisual->ShowHealth(Health);
    OnTakeDamage(damageData);
    if (Health <= 0) {
        // Alive() still answers true while Die runs.
        Die();
        _alive = false;
    }
}
