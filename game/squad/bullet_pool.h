#pragma once
// BulletPool: the bullets no copter holds, kept switched off (each a root) in
// the scene that outlives level loads. A copter takes one when a slot of its fill is first
// fired and gives its bullets back when it refills or goes, so a session makes
// only as many bullets as were ever in flight at once, not a fill per copter
// at every join.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/ref.h"

class Bullet;

class BulletPool : public engine::Component {
public:
    // The running world's pool, made on first use.
    static BulletPool& Get();
    // The pool if there is one (none is made while the world winds down).
    static BulletPool* Find();

    // A resting bullet copied from tmpl: a spare one, or a new copy.
    Bullet* Take(const Bullet& tmpl);
    // A bullet no copter fires any more (it is resting already).
    void Give(Bullet* b);
    // A bullet that is being destroyed.
    void Forget(Bullet* b);

    size_t spares() const { return spares_.size(); }
    // Every bullet the pool has made and still has.
    size_t made() const { return made_.size(); }

    void OnDestroy() override;

private:
    // Bullets in flight when a level is unloaded end there, as they did when
    // they belonged to its scene: none flies on into the next level.
    struct UnloadWatch : engine::EngineSystem {
        BulletPool* pool = nullptr;
        void OnSceneUnloading() override;
    };
    UnloadWatch watch_;
    bool watching_ = false;
    std::vector<Bullet*> made_;  // each takes new ids now and then: held by address, left in OnDestroy

    struct Spare {
        engine::Ref<Bullet> bullet;
        engine::ObjectId tmpl;  // what it was copied from: a pool may hold several kinds
    };
    std::vector<Spare> spares_;
};
