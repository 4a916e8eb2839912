#pragma once
// LoseReason: the lose screen's line that says what ended the run and how far
// along the track the squad got. Whatever destroys a copter or reaches the
// squad notes why; the latest note is the reason when the screen opens.
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

class LoseReason : public engine::Component {
public:
    static constexpr const char* kRammed = "rammed by a rider";
    static constexpr const char* kBarrier = "hit a barrier";
    static constexpr const char* kBoss = "a boss reached you";

    engine::Ref<engine::Text> reasonText;
    // The level bar's fill, which says how far along the track the squad is.
    engine::Ref<engine::Image> progressFill;

    template <class V>
    void Fields(V& v) {
        v("reasonText", reasonText);
        v("progressFill", progressFill);
    }

    static void Note(const char* reason);
    static std::string Noted();
    // The two lines shown: the reason, then the share of the track flown.
    static std::string Describe(const std::string& reason, float progress);

    void OnEnable() override;
};
