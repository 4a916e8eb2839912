#pragma once
// FeedbackTuning: how each moment of play answers the player, a picture, a
// sound and a buzz, with every number a designer tunes. Read by EventFeedback;
// none of it changes play.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/record.h"
#include "engine/core/fields.h"
#include "engine/math/math.h"

enum class HapticWeight { None = 0, Light = 1, Medium = 2, Heavy = 3, Success = 4 };
COPTERS_ENUM(HapticWeight, "None", "Light", "Medium", "Heavy", "Success");

struct EventResponse {
    // A burst of particles where it happened, split evenly among the colours.
    int32_t particles = 0;
    std::vector<engine::Color> particleColors;
    float particleSpeed = 6.0f;
    float particleSize = 0.3f;
    float particleLifetime = 0.6f;
    // 0 shoots straight up, 90 a flat ring of directions, 180 every way.
    float particleSpread = 180.0f;
    float particleGravity = 0.0f;
    // The thing it happened to washes in a colour for these many frames.
    int32_t flashFrames = 0;
    engine::Color flashColor = engine::Color::White();
    // The thing it happened to pops: its scale jumps up by this much and
    // settles back with an overshoot over popSeconds (0: no pop).
    float pop = 0.0f;
    float popSeconds = 0.3f;
    // Coin icons that fly from the wallet to the screen element it happened
    // to (money spent), one after another.
    int32_t coins = 0;
    float coinSeconds = 0.35f;
    float shakeSeconds = 0.0f;
    float shakeStrength = 0.0f;
    int32_t hitStopFrames = 0;
    std::string sound;
    float volume = 1.0f;
    float pitch = 1.0f;
    // Added to the pitch for each step up the event names (a merge's rank).
    float pitchPerStep = 0.0f;
    HapticWeight haptic = HapticWeight::None;
    // Answers closer together than this (seconds of real time) are skipped,
    // so a hail of hits ticks instead of roaring.
    float minInterval = 0.0f;

    template <class V>
    void Fields(V& v) {
        v("particles", particles);
        v("particleColors", particleColors);
        v("particleSpeed", particleSpeed);
        v("particleSize", particleSize);
        v("particleLifetime", particleLifetime);
        v("particleSpread", particleSpread);
        v("particleGravity", particleGravity);
        v("flashFrames", flashFrames);
        v("flashColor", flashColor);
        v("pop", pop);
        v("popSeconds", popSeconds);
        v("coins", coins);
        v("coinSeconds", coinSeconds);
        v("shakeSeconds", shakeSeconds);
        v("shakeStrength", shakeStrength);
        v("hitStopFrames", hitStopFrames);
        v("sound", sound);
        v("volume", volume);
        v("pitch", pitch);
        v("pitchPerStep", pitchPerStep);
        v("haptic", haptic);
        v("minInterval", minInterval);
    }
};

class FeedbackTuning : public engine::Record {
public:
    EventResponse goodGate, badGate, merge, bulletHit, enemyDies, barrelExplodes, copterLost, coinPicked, bossHit,
        bossDies, upgradeBought, zoneOpens, levelWon, levelLost;
    // The red tint at the screen's edges after a bad gate.
    engine::Color edgeTintColor{1, 0, 0, 0.45f};
    float edgeTintSeconds = 0.35f;

    template <class V>
    void Fields(V& v) {
        v("goodGate", goodGate);
        v("badGate", badGate);
        v("merge", merge);
        v("bulletHit", bulletHit);
        v("enemyDies", enemyDies);
        v("barrelExplodes", barrelExplodes);
        v("copterLost", copterLost);
        v("coinPicked", coinPicked);
        v("bossHit", bossHit);
        v("bossDies", bossDies);
        v("upgradeBought", upgradeBought);
        v("zoneOpens", zoneOpens);
        v("levelWon", levelWon);
        v("levelLost", levelLost);
        v("edgeTintColor", edgeTintColor);
        v("edgeTintSeconds", edgeTintSeconds);
    }
};
