#pragma once
// Copter: one toy helicopter of the squad. Once it has slid into its slot it
// fires pooled bullets straight ahead in volleys and plays its engine sound.
// Each fill gives it kPoolSize slots; a slot takes a bullet from the shared
// pool when it is first fired, and every bullet goes back when the copter
// refills or goes.
#include <cstdint>
#include <vector>

#include "engine/audio_source/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/math/math.h"
#include "engine/tween/tween.h"
#include "game/shared/copter_stats_data.h"
#include "game/squad/copter_base.h"

class Bullet;
class CopterStacking;
class CopterStacker;

class Copter : public engine::Component {
public:
    static constexpr int kPoolSize = 100;
    // Seconds one step of a fire-rate gate takes off the firing period (a bad gate puts them on).
    static constexpr float kGateFireRateStep = 0.01f;
    // Seconds each bought fire-rate level takes off the firing period, unless the stats record says otherwise.
    static constexpr float kLevelFireRateStep = CopterStatsData::kDefaultFireRatePerStep;
    // Seconds each bought fire-rate level takes off the engine sound's interval.
    static constexpr float kLevelSoundStep = 0.02f;
    // The firing period before the gates' bonus is held to this range.
    static constexpr float kMinFirePeriod = 0.02f;
    static constexpr float kMaxFirePeriod = 1.0f;

    CopterBase copterBase;
    // Its hit effect also serves as the copter's explosion.
    engine::Ref<Bullet> BulletTemplate;
    // Index of the next bullet to fire (a slot whose bullet is still flying is passed over).
    int32_t bull = 0;
    // This fill's slots; empty until first fired.
    std::vector<engine::Ref<Bullet>> bullets;
    engine::Ref<engine::AudioSource> _source;
    engine::Ref<CopterStatsData> _statsData;
    engine::Ref<CopterStacking> _copterStacking;
    bool _stopShooting = false;
    // Extra straight shots per volley.
    int32_t _doubleShootMultiplier = 0;
    // Seconds taken off the firing period.
    float attackSpeedMult = 0.0f;
    bool spreadShoot = false;

    template <class V>
    void Fields(V& v) {
        v("copterBase", copterBase);
        v("BulletTemplate", BulletTemplate);
        v("_source", _source);
        v("_statsData", _statsData);
    }

    int32_t Attack() const;
    float Firerate() const;
    // Seconds one bought fire-rate level takes off the period.
    float FireRatePerStep() const;
    engine::Transform* FirePoint() const { return copterBase._firePoint.Get(); }
    int32_t Rank() const { return copterBase._rank; }
    bool CanStack() const { return _CanStack; }
    // DestroyCopter has run: the copter is on its way out.
    bool Dying() const { return _dying; }

    void Start() override;
    void OnDestroy() override;

    void StartShoot();
    void StopShoot() { _stopShooting = true; }
    void DisableAll();
    void DestroyCopter(float time);
    // Lost in play (rammed, on a barrier, reached by a boss): notes why for the
    // lose screen, answers the player, and goes as DestroyCopter(0.15) does.
    void Crash(const char* reason);
    void DestroyVisual();
    // Flies to the base's landing point, where tween is played and, if asked, the copter destroyed.
    void MoveToMergePoint(engine::Transform* startPoint, float delay, bool destroyOnArrival, engine::Tween tween = {});
    // Takes a boss (or anything standing where the copter should face).
    void RotateTowards(const engine::Component* enemyBoss);

    void ComeToSquad(int32_t count);
    void MoveToStack(engine::Vec3 centerPos, float time);
    void MoveTo(int32_t slot);
    void Setup(CopterStacking* copterStacking);

    void DoubleBullet(int32_t multiply) { _doubleShootMultiplier += multiply; }
    // Every fire-rate gate goes through here: good ones with a positive step count, bad ones negative.
    void AddSpeedRate(int32_t multiply) { attackSpeedMult += static_cast<float>(multiply) * kGateFireRateStep; }
    void SpreadShot(int32_t multiply) { spreadShoot = multiply > 0; }

    engine::Routine FireRoutine();
    engine::Routine PlaySound();

    // The bullet speed of a rank, world units per second.
    static float BulletSpeed(int32_t rank) { return static_cast<float>(rank) * 5.0f + 10.0f; }

protected:
    friend class CopterStacker;
    // Set by the copter's merge sensor once a copter of its rank has touched it.
    bool _CanStack = false;

private:
    bool _dying = false;
    engine::RoutineHandle _fire{};
    engine::RoutineHandle _sound{};
    // The slide that owns the copter's slot (its local x) right now.
    engine::Tween _slotMove;
    // What the fill set for its bullets: damage, where they rest, and the
    // creation orders copies made at the fill would have had (per slot).
    int32_t _fillAttack = 0;
    engine::Ref<engine::Transform> _fillPoint;
    uint64_t _fillOrders = 0;
    uint64_t _ordersPerBullet = 0;
    Bullet* SlotBullet(int32_t slot);
    void Shoot(const engine::Vec3& direction);
    int32_t DamageLevel() const;
    int32_t FireRateLevel() const;
};
