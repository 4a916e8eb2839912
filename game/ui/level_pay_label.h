#pragma once
// LevelPayLabel: a text that shows what the won level pays ("+100"), so the
// choose panel says what CLAIM is worth before the reward screen multiplies it.
// Written each time its panel opens: the win bonus may have been bought since.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

class LevelPayLabel : public engine::Component {
public:
    engine::Ref<engine::Text> text;  // unset: the text on this object

    template <class V>
    void Fields(V& v) {
        v("text", text);
    }

    void OnEnable() override;
};
