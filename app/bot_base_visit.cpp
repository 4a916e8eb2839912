/*
 * Runs a visit as a phase machine that Step advances frame by frame. Begin taps the choose panel's
 * entry button; Step then picks a zone, steers the carrier there by dragging the scripted pointer,
 * and lets go while the carrier's multiplier, its load, drains. What was paid and bought is the
 * difference between values stored on picking the zone and those read in Leave. A finished visit
 * stays Done, so Reset must come before the next Begin.
 */
#include "app/bot_base_visit.h"

#include <climits>

#include "app/bot_tap.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/input/screen.h"
#include "engine/store/save_store.h"
#include "engine/ui/button.h"
#include "game/base/base_entry_button.h"
#include "game/base/upgradable_player.h"
#include "game/base/upgrade_zone.h"
#include "game/ui/open_win_panel_button.h"
#include "game/ui/ui_instance.h"

using namespace engine;

namespace {

// What is left to pay into a zone's next purchase; INT_MAX when it sells nothing.
int32_t LeftToPay(const UpgradeZone& z) {
    // INT_MAX marks a zone that CheapestZone must skip.
    if (!z._upgradableData || z._upgradableData->upgradeLevels.empty()) return INT_MAX;
    // Part payments are kept in the save store: a cost of 100 with 30 stored leaves 70. This test
    // precedes the free-money one, so a locked free-money zone still counts until it opens.
    if (!z.Unlocked) return z._upgradableData->ZoneCost - SaveStore::GetInt(z.buyZoneKey, 0);
    if (IsFreeMoneyZone(z._zoneType)) return INT_MAX;
    return z._upgradableData->upgradeLevels[0].NextPrice() - SaveStore::GetInt(z.updateZoneKey_1, 0);
}

// Levels bought of every upgrade the zone sells.
int LevelsOf(const UpgradeZone& z) {
    int n = 0;
    if (z._upgradableData)
        for (const UpgradeLevel& l : z._upgradableData->upgradeLevels) n += l.Level;
    return n;
}

Vec2 ScreenCentre() { return {Screen::width() * 0.5f, Screen::height() * 0.5f}; }

}  // namespace

BotBaseVisit::BotBaseVisit(InputSystem& input) : input_(input) {}

// The fields left alone here are written again before they are read: Leave looks at the stored
// load and levels only once summary_ or zone_ is set.
void BotBaseVisit::Reset() {
    phase_ = Phase::Idle;
    zone_ = nullptr;
    carrier_ = nullptr;
    pressed_ = false;
    summary_.clear();
    paid_ = 0;
    bought_ = 0;
    boughtText_.clear();
}

// On false the phase stays Idle, so a later call can try again.
bool BotBaseVisit::Begin() {
    if (phase_ != Phase::Idle) return false;
    UIInstance* ui = UIInstance::instance.Get();
    if (!ui || !ui->choosePanel || !ui->choosePanel->activeInHierarchy()) return false;
    for (BaseEntryButton* entry : ui->choosePanel->GetComponentsInChildren<BaseEntryButton>()) {
        if (!TapButton(input_, entry->GetComponent<Button>())) continue;
        phase_ = Phase::Arriving;
        started_ = Time::timeAsDouble();
        return true;
    }
    return false;
}

// A failed search stores null, so the scene is searched again on each call until a carrier turns
// up.
UpgradablePlayer* BotBaseVisit::Carrier() const {
    if (UpgradablePlayer* known = carrier_.Get(); known && known->IsActiveAndEnabled()) return known;
    UpgradablePlayer* found = FindObjectOfType<UpgradablePlayer>();
    carrier_ = found;
    return found;
}

UpgradeZone* BotBaseVisit::CheapestZone() const {
    UpgradeZone* best = nullptr;
    int64_t bestLeft = INT64_MAX;
    for (UpgradeZone* z : Engine::Get().activeScene().FindObjectsOfType<UpgradeZone>()) {
        const int32_t owed = LeftToPay(*z);
        if (owed == INT_MAX) continue;
        // A new zone brings a new kind of income, so it is worth saving for: a
        // locked zone weighs a quarter of what is left to open it against the
        // next level of an open one.
        const int64_t left =
            z->Unlocked ? owed : (static_cast<int64_t>(owed) + kLockedZoneWeight - 1) / kLockedZoneWeight;
        // The locked price is divided rounding up, in 64 bits so the addition cannot overflow: 10
        // left weighs (10 + 3) / 4 = 3. On a tie the zone found first stays.
        if (left < bestLeft) {
            bestLeft = left;
            best = z;
        }
    }
    return best;
}

void BotBaseVisit::Step() {
    const double now = Time::timeAsDouble();
    if (phase_ == Phase::Idle || phase_ == Phase::Done) return;
    // Handled before the time limit below; otherwise a late visit would enter Leave every frame
    // and append to the summary each time.
    if (phase_ == Phase::Leaving) {
        // NEXT was not there to tap (or covered) last time: again, or give up.
        TapNext();
        // started_ dates from Begin, so the retries end 100 seconds after the entry tap, however
        // early the leaving began.
        if (phase_ == Phase::Leaving && now - started_ > kVisitLimit + 10.0) phase_ = Phase::Done;
        return;
    }
    if (now - started_ > kVisitLimit) {
        Leave();
        return;
    }
    UpgradablePlayer* carrier = Carrier();
    switch (phase_) {
        case Phase::Arriving: {
            if (!carrier) {
                // An empty squad goes straight to the win panel: nothing to visit.
                UIInstance* ui = UIInstance::instance.Get();
                if (ui && ui->winPanel && ui->winPanel->activeInHierarchy()) phase_ = Phase::Done;
                return;
            }
            UpgradeZone* zone = CheapestZone();
            // Leaving before zone_ and summary_ are set makes Leave record nothing.
            if (!zone || carrier->multiplier <= 0) {
                Leave();
                return;
            }
            // Taken before any payment, as the baseline that Leave subtracts from.
            zone_ = zone;
            zoneWasOpen_ = zone->Unlocked;
            zoneLevels_ = LevelsOf(*zone);
            target_ = zone->transform()->position();
            startLoad_ = carrier->multiplier;
            summary_ = "base: " + ZoneTypeName(zone->_zoneType);
            phase_ = Phase::Walking;
            return;
        }
        case Phase::Walking: {
            if (!carrier) return Leave();
            Vec3 d = target_ - carrier->transform()->position();
            d.y = 0;
            // Letting go here stops the steering, and lastPaid_ starts the wait for the first
            // payment.
            if (Vectors::Magnitude(d) < 0.4f) {
                input_.scripted().Release();
                pressed_ = false;
                lastLoad_ = carrier->multiplier;
                lastPaid_ = now;
                phase_ = Phase::Paying;
                return;
            }
            if (!pressed_) {
                input_.scripted().Press(ScreenCentre());
                pressed_ = true;
                return;
            }
            const Vec3 n = Vectors::Normalized(d);
            const float reach = static_cast<float>(Screen::height()) * 0.1f;
            // World x and z become screen x and y. The drag's length is fixed and only its
            // direction follows the zone: an offset of (3, 4) on a screen 1000 high drags by (60,
            // 80).
            input_.scripted().Drag(ScreenCentre() + Vec2(n.x, n.z) * reach);
            return;
        }
        case Phase::Paying: {
            if (!carrier) return Leave();
            // Each change of load restarts the 1.5 second wait.
            if (carrier->multiplier != lastLoad_) {
                lastLoad_ = carrier->multiplier;
                lastPaid_ = now;
            }
            // Spent, or the zone takes no more: leave.
            if (carrier->multiplier == 0 || now - lastPaid_ > 1.5) Leave();
            return;
        }
        default: return;
    }
}

void BotBaseVisit::Leave() {
    // The finger has to be up before TapNext queues its own tap.
    if (pressed_) {
        input_.scripted().Release();
        pressed_ = false;
    }
    if (UpgradablePlayer* carrier = Carrier(); carrier && !summary_.empty()) {
        paid_ = startLoad_ - carrier->multiplier;
        summary_ += " paid " + std::to_string(paid_);
    }
    if (UpgradeZone* zone = zone_.Get()) {
        const bool opened = zone->Unlocked && !zoneWasOpen_;
        const int levels = LevelsOf(*zone) - zoneLevels_;
        // Opening counts as one purchase beside the levels: opened with two levels gives 3.
        bought_ = (opened ? 1 : 0) + levels;
        if (bought_ > 0) {
            boughtText_ = ZoneTypeName(zone->_zoneType);
            if (opened) boughtText_ += " opened";
            if (levels > 0)
                boughtText_ +=
                    std::string(opened ? "," : "") + " +" + std::to_string(levels) + " level" + (levels > 1 ? "s" : "");
        }
    }
    phase_ = Phase::Leaving;
    TapNext();
}

// Without a successful tap the phase is left unchanged, and Step calls this again next frame.
void BotBaseVisit::TapNext() {
    for (OpenWinPanelButton* next : Engine::Get().activeScene().FindObjectsOfType<OpenWinPanelButton>()) {
        UIInstance* ui = UIInstance::instance.Get();
        // The base's NEXT, not the choose panel's CLAIM.
        if (ui && ui->choosePanel && next->transform()->IsChildOf(ui->choosePanel->transform())) continue;
        if (TapButton(input_, next->GetComponent<Button>())) {
            phase_ = Phase::Done;
            return;
        }
    }
}
