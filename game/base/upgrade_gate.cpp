/*
 * Applies the gate's named material on waking and passes titles, values and prices to the labels
 * that are set, skipping those that are not.
 */
#include "game/base/upgrade_gate.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/scene/material.h"
#include "engine/render/scene/mesh_renderer.h"

// An empty name leaves the renderer's material as it is. So does a name the library does not know,
// but that one logs a warning.
void UpgradeGate::Awake() {
    if (_gateMat.empty()) return;
    auto* renderer = GetComponent<engine::MeshRenderer>();
    if (!renderer) return;
    if (auto mat = engine::MaterialLibrary::Find(_gateMat)) renderer->SetSharedMaterial(0, mat);
    else
        engine::Log::Warning("UpgradeGate on \"" + gameObject()->name() + "\": no material named \"" + _gateMat + "\"");
}

void UpgradeGate::SetTitleText(const std::string& needText) {
    if (_titleText) _titleText->SetText(needText);
}

void UpgradeGate::SetUpgradeText(const std::string& needText) {
    if (_showUpgradeText) _showUpgradeText->SetText(needText);
}

void UpgradeGate::SetCurrency(int32_t currency, int32_t needCurrency) {
    if (_costUpgrade) _costUpgrade->ShowCost(currency, needCurrency);
}
