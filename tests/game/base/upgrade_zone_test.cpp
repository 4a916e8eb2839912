/*
 * Checks the life of an upgrade zone: a carrier standing inside with the finger up pays its load
 * in unit by unit, first to open the zone and then to raise its upgrade levels. Each zone kind
 * keeps its opened flag, part payments and levels in the save store under keys built from its
 * name, and reads them back when it is set up. Stored values must therefore be written before the
 * zone is made. The restart tests reopen the stores and build a second zone of the same kind,
 * whose labels and levels must then match what was paid.
 */
#include "game/base/upgrade_zone.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/services/haptics.h"
#include "engine/store/save_store.h"
#include "game/fx/event_feedback.h"
#include "game/fx/fx_types.h"
#include "tests/game/base/base_world.h"

using namespace engine;
using basetest::BaseWorld;
using basetest::MakeRecord;
using basetest::Zone;

namespace {

const Color kOpened{0.2f, 0.8f, 0.3f, 1};
const Color kClosed{0.5f, 0.5f, 0.5f, 1};

// Searches the captured log for a warning containing the text; lines of other levels do not count.
// The capture keeps earlier lines until it is cleared, so clear it before the action under test.
bool WarnedAbout(const std::string& part) {
    for (const LogLine& l : Log::Captured())
        if (l.level == LogLevel::Warning && l.text.find(part) != std::string::npos) return true;
    return false;
}

Color TileColor(Hexagon* h) { return h->meshRenderer->material(0)->GetColor(Hexagon::kColorProperty); }

// Steps until the carrier's load stops changing for half a second.
void PayOut(BaseWorld& b, UpgradablePlayer* c, float limit = 30.0f) {
    int32_t last = c->multiplier;
    float still = 0;
    // Half a second is about five times the gap between two payments, so an ordinary wait does not
    // end the loop early, and any change of load starts the count again. Reaching the limit is not
    // reported as a failure, so callers must check the load themselves.
    for (float t = 0; t < limit && still < 0.5f; t += b.w.frameTime()) {
        b.w.Step();
        if (c->multiplier == last) still += b.w.frameTime();
        else still = 0, last = c->multiplier;
    }
}

TEST(UpgradeZoneTest, ALockedZoneShowsWhatIsLeftToPayAndOpensWhenThePriceIsPaid) {
    BaseWorld b;
    // As the labels below show, this record means a zone price of 10, a first upgrade priced 5 and
    // rising by 3 a level, and a value of 2 rising by 1 a level.
    auto record = MakeRecord(10, 5, 3, 2, 1);
    // Seven of the ten units are already paid, so the closed gate must ask for 3.
    SaveStore::SetInt("BuyWinBonus", 7);
    Zone z = b.MakeZone(UpgradeZoneType::WinBonus, record.get(), {0, 0, 10});
    b.w.Step();
    EXPECT_FALSE(z.zone->Unlocked);
    EXPECT_EQ(z.closed.price->text, "3");
    EXPECT_EQ(z.closed.title->text, "BONUS");
    EXPECT_EQ(z.closed.value->text, "2");
    EXPECT_TRUE(z.closed.gate->gameObject()->activeSelf());
    EXPECT_FALSE(z.opened1.gate->gameObject()->activeSelf());
    EXPECT_FALSE(z.zone->_forUpgradeZoneCollision_1->gameObject()->activeSelf());
    for (Hexagon* h : z.tiles) EXPECT_EQ(TileColor(h), kClosed);
    for (Transform* d : z.decorations) {
        EXPECT_FALSE(d->gameObject()->activeSelf());
        EXPECT_EQ(d->localPosition().y, -10.0f);
    }

    // The pulse counter is not reset for each test, so only the difference counts: one pulse for
    // each of the three units.
    const int pulsesBefore = Haptics::LightCount();
    UpgradablePlayer* carrier = b.MakeCarrier(5, {0, 0, 0});
    b.WalkTo(carrier, z.buyAt);
    PayOut(b, carrier);
    EXPECT_EQ(carrier->multiplier, 2) << "three units open it, no more";
    EXPECT_EQ(Haptics::LightCount() - pulsesBefore, 3);
    EXPECT_TRUE(z.zone->Unlocked);
    b.w.StepSeconds(1.0f);  // the opening plays out
    EXPECT_TRUE(SaveStore::GetBool("WinBonus"));
    // The default of -1 tells a key stored as 0 from a key that is absent.
    EXPECT_EQ(SaveStore::GetInt("BuyWinBonus", -1), 0);
    EXPECT_FALSE(z.closed.gate->gameObject()->activeSelf());
    EXPECT_TRUE(z.opened1.gate->gameObject()->activeSelf());
    EXPECT_TRUE(z.zone->_forUpgradeZoneCollision_1->gameObject()->activeSelf());
    EXPECT_FALSE(z.zone->_forOpenZoneCollision->gameObject()->activeSelf());
    for (Hexagon* h : z.tiles) EXPECT_EQ(TileColor(h), kOpened);
    for (Hexagon* h : z.tiles) EXPECT_NEAR(h->transform()->localScale().y, 1.0f, 1e-4f) << "each pop goes back";
    for (Transform* d : z.decorations) {
        EXPECT_TRUE(d->gameObject()->activeSelf());
        EXPECT_NEAR(d->localPosition().y, 0.0f, 1e-4f) << "risen out of the ground";
    }
    EXPECT_EQ(z.opened1.price->text, "5");
    // Four pickups on each of the first three tiles; the carrier may have walked into some.
    int dropped = 0;
    for (size_t i = 0; i < 3; ++i) dropped += static_cast<int>(z.tiles[i]->GetComponentsInChildren<Money>(true).size());
    EXPECT_EQ(dropped, 12);
    EXPECT_EQ(z.tiles[3]->GetComponentsInChildren<Money>(true).size(), 0u);
    for (Money* m : z.tiles[0]->GetComponentsInChildren<Money>(true)) EXPECT_EQ(m->moneyAdd, 4);
}

TEST(UpgradeZoneTest, NothingIsPaidWhileTheFingerIsDownOrTheLoadIsEmptyAndPayingTakesAUnitATenthOfASecond) {
    BaseWorld b;
    auto record = MakeRecord(100, 5, 3, 2, 1);
    Zone z = b.MakeZone(UpgradeZoneType::OfflineBonus, record.get(), {0, 0, 10});
    UpgradablePlayer* empty = b.MakeCarrier(0, {0, 0, 0});
    b.WalkTo(empty, z.buyAt);
    b.w.StepSeconds(1.0f);
    EXPECT_EQ(SaveStore::GetInt("BuyOfflineBonus"), 0);
    EXPECT_TRUE(z.zone->_playerEnter) << "still inside, still checking";

    // The same zone, a carrier with a load held inside with the finger down.
    empty->multiplier = 50;
    // A centred stick keeps the finger down without walking, so the carrier stays inside the
    // volume and still holds its load.
    b.Push({0, 0});
    b.w.StepSeconds(1.0f);
    EXPECT_EQ(empty->multiplier, 50);
    b.Lift();
    b.w.StepSeconds(1.0f);
    // One unit per 0.1 s plus a frame: about 8 a second at 60 frames a second.
    const int32_t paid = SaveStore::GetInt("BuyOfflineBonus");
    EXPECT_GE(paid, 8);
    EXPECT_LE(paid, 10);
    EXPECT_EQ(empty->multiplier, 50 - paid);
    EXPECT_EQ(z.closed.price->text, std::to_string(100 - paid));
}

TEST(UpgradeZoneTest, MoneyPaidBeforeLeavingStaysStoredAndShowsOnTheNextVisitAndAfterARestart) {
    // The zones work on this record through a plain pointer, so it is declared outside the block
    // and outlives the world.
    auto record = MakeRecord(10, 5, 3, 2, 1);
    std::filesystem::path data;
    {
        BaseWorld b;
        Zone z = b.MakeZone(UpgradeZoneType::EnemyKillBonus, record.get(), {0, 0, 10});
        // A load of 4 runs out before the price of 10 is met, which leaves 6 to pay.
        UpgradablePlayer* carrier = b.MakeCarrier(4, {0, 0, 0});
        b.WalkTo(carrier, z.buyAt);
        PayOut(b, carrier);
        b.WalkTo(carrier, {0, 0, 0});
        EXPECT_EQ(SaveStore::GetInt("BuyEnemyKillBonus"), 4);
        EXPECT_EQ(z.closed.price->text, "6");
        EXPECT_FALSE(z.zone->_playerEnter);

        // The program starts again on the same store.
        b.w.ReopenStores();
        // The same kind means the same keys, so this zone must pick up the 4 units stored by the
        // first one. It stands 30 units to the side, apart from the first zone.
        Zone again = b.MakeZone(UpgradeZoneType::EnemyKillBonus, record.get(), {30, 0, 10});
        b.w.Step();
        EXPECT_EQ(again.closed.price->text, "6");
        EXPECT_FALSE(again.zone->Unlocked);
        // Only the remaining 6 may be taken, which leaves 14 of the 20.
        carrier->multiplier = 20;
        b.WalkTo(carrier, again.buyAt);
        PayOut(b, carrier);
        EXPECT_EQ(carrier->multiplier, 14);
        EXPECT_TRUE(again.zone->Unlocked);
    }
}

TEST(UpgradeZoneTest, EachLevelCostsMoreAndRaisesTheValueAndTheLevelIsKept) {
    BaseWorld b;
    auto record = MakeRecord(1, 5, 3, 2, 1);
    // The flag has to be stored before the zone is made, because set-up decides from it whether
    // the zone starts open.
    SaveStore::SetBool("WinBonus", true);
    Zone z = b.MakeZone(UpgradeZoneType::WinBonus, record.get(), {0, 0, 10});
    b.w.Step();
    ASSERT_TRUE(z.zone->Unlocked);
    EXPECT_TRUE(z.zone->_forUpgradeZoneCollision_1->gameObject()->activeSelf());
    EXPECT_EQ(z.opened1.value->text, "2");
    EXPECT_EQ(z.opened1.price->text, "5");

    Log::ClearCapture();
    // The first three terms buy three levels. The last 2 units go towards the fourth, priced 14,
    // so the label must end at 12.
    UpgradablePlayer* carrier = b.MakeCarrier(5 + 8 + 11 + 2, {0, 0, 0});
    b.WalkTo(carrier, z.upgrade1At);
    struct Step {
        int32_t units;  // paid after the previous level
        std::string value, price;
    };
    // Values 2, 3, 4, 5 for prices 5, 8, 11.
    const Step steps[] = {{5, "3", "8"}, {8, "4", "11"}, {11, "5", "14"}};
    int32_t level = 0;
    for (const Step& s : steps) {
        // Stopping in the frame of the sale lets the labels be read before the next unit lowers
        // the price. The limit of 600 frames is ten seconds, while the dearest level here needs
        // little more than one.
        ASSERT_TRUE(b.w.StepUntil([&] { return record->upgradeLevels[0].Level == level + 1; }, 600));
        ++level;
        EXPECT_EQ(z.opened1.value->text, s.value) << "level " << level;
        EXPECT_EQ(z.opened1.price->text, s.price);
        EXPECT_EQ(SaveStore::GetInt("Level_1WinBonus"), level) << "kept for the next start of the program";
    }
    PayOut(b, carrier);
    EXPECT_EQ(carrier->multiplier, 0);
    EXPECT_EQ(SaveStore::GetInt("Update_1WinBonus"), 2);
    EXPECT_EQ(z.opened1.price->text, "12");
    EXPECT_TRUE(Log::Contains("WinBonus level 3"));

    // Read back at the next set-up, before anyone reads the value.
    record->upgradeLevels[0].Level = 0;
    b.w.ReopenStores();
    Zone again = b.MakeZone(UpgradeZoneType::WinBonus, record.get(), {30, 0, 10});
    EXPECT_EQ(record->upgradeLevels[0].Level, 3);
    b.w.Step();
    EXPECT_EQ(again.opened1.value->text, "5");
    EXPECT_EQ(again.opened1.price->text, "12");
}

TEST(UpgradeZoneTest, TheSecondUpgradesLevelIsKeptUnderItsOwnKeyAndReadBackAfterARestart) {
    BaseWorld b;
    // The last argument gives the record two upgrades with the same prices and values, so a mix-up
    // between them shows only in their levels and keys.
    auto record = MakeRecord(1, 5, 3, 2, 1, 2);
    SaveStore::SetBool("OfflineBonus", true);
    Zone z = b.MakeZone(UpgradeZoneType::OfflineBonus, record.get(), {0, 0, 10}, true);
    b.w.Step();
    // Exactly the price of two levels, so nothing is left over as part payment and the next price
    // is shown whole.
    UpgradablePlayer* carrier = b.MakeCarrier(5 + 8, {0, 0, 0});
    b.WalkTo(carrier, z.upgrade2At);
    PayOut(b, carrier);
    ASSERT_EQ(record->upgradeLevels[1].Level, 2);
    EXPECT_EQ(SaveStore::GetInt("Level_2OfflineBonus"), 2);

    // A new program run: the record starts from its authored levels.
    record->upgradeLevels[1].Level = 0;
    b.w.ReopenStores();
    Zone again = b.MakeZone(UpgradeZoneType::OfflineBonus, record.get(), {30, 0, 10}, true);
    EXPECT_EQ(record->upgradeLevels[1].Level, 2);
    EXPECT_EQ(record->upgradeLevels[0].Level, 0) << "the first upgrade was never bought";
    b.w.Step();
    // At level 2 the value is 2 + 2 * 1 = 4 and the next price is 5 + 2 * 3 = 11.
    EXPECT_EQ(again.opened2.value->text, "4");
    EXPECT_EQ(again.opened2.price->text, "11");
    EXPECT_EQ(again.opened1.value->text, "2");
}

TEST(UpgradeZoneTest, AFreeMoneyZoneSwitchesItsFirstUpgradeOffAndDropsMoneyAtEverySetUp) {
    BaseWorld b;
    auto record = MakeRecord(3, 5, 3, 2, 1, 2);
    Zone z = b.MakeZone(UpgradeZoneType::FreemoneyZone_1, record.get(), {0, 0, 10}, true);
    UpgradablePlayer* carrier = b.MakeCarrier(3, {0, 0, 0});
    b.WalkTo(carrier, z.buyAt);
    PayOut(b, carrier);
    ASSERT_TRUE(z.zone->Unlocked);
    EXPECT_FALSE(z.zone->_forUpgradeZoneCollision_1->gameObject()->activeSelf()) << "off again at once";
    EXPECT_TRUE(z.zone->_forUpgradeZoneCollision_2->gameObject()->activeSelf());
    // Three groups of three on the first tile, besides the four single pickups.
    EXPECT_EQ(z.tiles[0]->GetComponentsInChildren<Money>(true).size(), 4u + 9u);

    Zone again = b.MakeZone(UpgradeZoneType::FreemoneyZone_1, record.get(), {30, 0, 10}, true);
    b.w.Step();
    EXPECT_TRUE(again.zone->Unlocked);
    EXPECT_FALSE(again.zone->_forUpgradeZoneCollision_1->gameObject()->activeSelf());
    // This zone finds itself already opened in the store, so no opening runs and the four single
    // pickups are absent. Only the three groups of three are dropped.
    EXPECT_EQ(again.tiles[0]->GetComponentsInChildren<Money>(true).size(), 9u);
    for (Money* m : again.tiles[0]->GetComponentsInChildren<Money>(true)) EXPECT_EQ(m->moneyAdd, 4);
}

// A wide tile scales what it drops with it: the pickups keep the reach their
// scale gives them, while the coins are drawn at the tile's pickup scale.
TEST(UpgradeZoneTest, DroppedPickupsKeepTheirScaleButTheirCoinsAreDrawnAtWorldScale) {
    BaseWorld b;
    auto record = MakeRecord(3, 5, 3, 2, 1, 2);
    Zone z = b.MakeZone(UpgradeZoneType::FreemoneyZone_1, record.get(), {0, 0, 10}, true);
    b.w.Step();
    Hexagon* tile = z.tiles[0];
    // The tile is stretched before anything is dropped on it, and unevenly, so a coin that merely
    // inherited the scale would come out distorted.
    tile->transform()->SetLocalScale({2, 1, 2});
    tile->pickupWorldScale = 2.2f;
    // The zone is still locked, so the tile starts empty and these two calls account for all the
    // pickups: four singles and one group of three.
    tile->InitZeroMoney();
    tile->SpawnMoney();
    const auto dropped = tile->GetComponentsInChildren<Money>(true);
    ASSERT_EQ(dropped.size(), 4u + 3u);
    for (Money* m : dropped) {
        // The first pickup has scale 3 under a tile of (2, 1, 2), which makes (6, 3, 6) in the
        // world. Its coin must cancel that to reach 2.2 on each axis, a relative scale of about
        // 0.37 across and 0.73 in height.
        const Vec3 drawn = m->_model->lossyScale();
        for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(drawn[axis], 2.2f, 1e-4f) << m->gameObject()->Name();
    }
    EXPECT_EQ(dropped[0]->transform()->localScale(), Vec3(3.0f)) << "a single pickup keeps its own scale";
    EXPECT_EQ(dropped[0]->transform()->lossyScale(), Vec3(6, 3, 6));
}

TEST(UpgradeZoneTest, EveryKindKeepsItsStateUnderItsOwnKeysInTheSaveStore) {
    // The order must follow the values of UpgradeZoneType, because the index is cast to that type
    // when the zones are made.
    const char* kinds[] = {"OfflineBonus", "EnemyKillBonus", "WinBonus", "FreemoneyZone_1", "FreemoneyZone_2"};
    BaseWorld b;
    // Bought with progress on both upgrades, or locked with purchase progress: every other kind.
    for (int k = 0; k < 5; ++k) {
        const std::string t = kinds[k];
        // Kinds 0, 2 and 4 start open, and kinds 1 and 3 start locked.
        SaveStore::SetBool(t, k % 2 == 0);
        // The three part payments of a kind all differ, so reading one under another's key would
        // show in the labels. Kind 3, for instance, stores 4, 5 and 6.
        SaveStore::SetInt("Buy" + t, 1 + k);
        SaveStore::SetInt("Update_1" + t, 2 + k);
        SaveStore::SetInt("Update_2" + t, 3 + k);
        SaveStore::SetInt("Level_1" + t, k);
    }
    b.w.ReopenStores();
    std::vector<std::unique_ptr<Upgradable>> records;
    std::vector<Zone> zones;
    for (int k = 0; k < 5; ++k) {
        // A price step of 0 keeps each upgrade at 20 whatever its level, so the price label
        // depends on the stored units alone. Kind 3 at level 3 with 5 units stored must show 15.
        records.push_back(MakeRecord(50, 20, 0, 1, 1, 2));
        zones.push_back(b.MakeZone(static_cast<UpgradeZoneType>(k), records.back().get(), {20.0f * k, 0, 20}, true));
    }
    b.w.Step();
    for (int k = 0; k < 5; ++k) {
        const Zone& z = zones[static_cast<size_t>(k)];
        SCOPED_TRACE(kinds[k]);
        EXPECT_EQ(z.zone->zoneKey, kinds[k]);
        EXPECT_EQ(z.zone->Unlocked, k % 2 == 0);
        EXPECT_EQ(records[static_cast<size_t>(k)]->upgradeLevels[0].Level, k);
        if (k % 2 != 0) {
            EXPECT_EQ(z.closed.price->text, std::to_string(50 - (1 + k)));
        }
        EXPECT_EQ(z.opened1.price->text, std::to_string(20 - (2 + k)));
        EXPECT_EQ(z.opened2.price->text, std::to_string(20 - (3 + k)));
        EXPECT_EQ(z.opened1.value->text, std::to_string(1 + k));
    }

    // One unit paid into each zone's first volume moves its own key only.
    UpgradablePlayer* carrier = b.MakeCarrier(100, {0, 0, 0});
    for (int k = 0; k < 5; ++k) {
        const std::string t = kinds[k];
        const Zone& z = zones[static_cast<size_t>(k)];
        // An open zone takes the unit in its second upgrade and a locked one in its purchase, so
        // both kinds of key get exercised.
        const bool open = k % 2 == 0;
        const std::string key = open ? "Update_2" + t : "Buy" + t;
        const int32_t before = SaveStore::GetInt(key);
        b.WalkTo(carrier, open ? z.upgrade2At : z.buyAt);
        // The wait ends with the first unit, and the carrier walks off straight after it. Staying
        // for another tenth of a second would pay a second unit and break the exact counts below.
        ASSERT_TRUE(b.w.StepUntil([&] { return SaveStore::GetInt(key) > before; }, 120)) << key;
        b.WalkTo(carrier, z.buyAt + Vec3(0, 0, -8));
    }
    b.w.ReopenStores();
    for (int k = 0; k < 5; ++k) {
        const std::string t = kinds[k];
        const bool open = k % 2 == 0;
        EXPECT_EQ(SaveStore::GetBool(t), open) << t;
        // Kind 1 is locked and goes from 2 to 3 here, while kind 2 is open and keeps its 3.
        EXPECT_EQ(SaveStore::GetInt("Buy" + t), 1 + k + (open ? 0 : 1)) << t;
        EXPECT_EQ(SaveStore::GetInt("Update_1" + t), 2 + k) << t;
        EXPECT_EQ(SaveStore::GetInt("Update_2" + t), 3 + k + (open ? 1 : 0)) << t;
    }
}

TEST(UpgradeZoneTest, StoredProgressOutsideThePriceIsClampedWithAWarningAndNeverPaidTwice) {
    BaseWorld b;
    auto record = MakeRecord(10, 5, 3, 2, 1);
    SaveStore::SetInt("BuyOfflineBonus", 25);
    SaveStore::SetInt("Update_1OfflineBonus", -4);
    // Cleared before set-up, because that is when the stored values are checked and the warnings
    // written.
    Log::ClearCapture();
    Zone z = b.MakeZone(UpgradeZoneType::OfflineBonus, record.get(), {0, 0, 10});
    b.w.Step();
    EXPECT_TRUE(WarnedAbout("\"BuyOfflineBonus\" holds 25"));
    EXPECT_TRUE(WarnedAbout("\"Update_1OfflineBonus\" holds -4"));
    // The corrected number is also written back to the store: 25 becomes the full price of 10, and
    // -4 becomes 0.
    EXPECT_EQ(SaveStore::GetInt("BuyOfflineBonus"), 10);
    EXPECT_EQ(SaveStore::GetInt("Update_1OfflineBonus"), 0);
    EXPECT_EQ(z.closed.price->text, "0");
    EXPECT_EQ(z.opened1.price->text, "5");

    // Already paid in full: the carrier's next visit opens it without taking more.
    UpgradablePlayer* carrier = b.MakeCarrier(5, {0, 0, 0});
    b.WalkTo(carrier, z.buyAt);
    b.w.Step(5);
    EXPECT_TRUE(z.zone->Unlocked);
    EXPECT_EQ(carrier->multiplier, 5);
}

// What a carrier paid into an upgrade: the prices of the levels it bought
// plus what is stored towards the next.
int32_t PaidIntoUpgrade(const UpgradeLevel& authored, int32_t levels, int32_t stored) {
    int32_t sum = stored;
    // Each level costs one increment more than the one before. With a cost of 5 and an increment
    // of 3, two levels and 4 stored units make 5 + 8 + 4 = 17.
    for (int32_t l = 0; l < levels; ++l) sum += authored.UpgradeCost + l * authored.IncrementUpgradeCost;
    return sum;
}

// Leaving and coming back within one wait of the paying: the zone keeps one
// routine, so no unit is paid twice, none at an old price, and the pace stays
// one unit a tenth of a second.
TEST(UpgradeZoneTest, LeavingAndComingBackWhilePayingKeepsOneRoutineAndTheLedgerExact) {
    struct Case {
        const char* name;
        bool buy;      // into the buy volume, else the first upgrade
        int flickers;  // exits and re-entries, one every `every` frames
        int every;
    };
    // One and three frames are 0.017 s and 0.05 s, both shorter than the tenth of a second between
    // payments, so each return falls within a wait that has already begun.
    const Case cases[] = {{"upgrade, each frame", false, 40, 1},
                          {"upgrade, every third frame", false, 40, 3},
                          {"buy, each frame", true, 40, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BaseWorld b;
        // The zone price of 30 is far more than can be paid in the 40 frames of the buy case, so
        // the zone is still closed when the flickering ends.
        auto record = MakeRecord(30, 5, 3, 2, 1);
        if (!c.buy) SaveStore::SetBool("WinBonus", true);
        Zone z = b.MakeZone(UpgradeZoneType::WinBonus, record.get(), {0, 0, 10});
        b.w.Step();
        const int32_t load = 100;
        UpgradablePlayer* carrier = b.MakeCarrier(load, {0, 0, 0});
        b.WalkTo(carrier, c.buy ? z.buyAt : z.upgrade1At);
        ASSERT_TRUE(z.zone->_playerEnter);
        // The zone's handlers are called directly with this collider, since a carrier that stands
        // still would not cross the edge by itself.
        Collider* body = carrier->GetComponent<Collider>();
        ASSERT_NE(body, nullptr);
        // The carrier stays inside; the volume's edge reports it out and in again.
        int frames = 0;
        for (int i = 0; i < c.flickers; ++i) {
            // Leaving and returning happen with no frame between them, so the zone gets no step in
            // which to wind down the old routine.
            z.zone->Zone_OnExit(*body);
            if (c.buy) z.zone->OpenZoneCollision_OnEnter(*body);
            else z.zone->UpgradeZone_OnEnter_1(*body);
            b.w.Step(c.every);
            frames += c.every;
        }
        const int32_t paidDuringFlicker = load - carrier->multiplier;
        // One unit per 0.1 s and a frame at most, whatever the flickering.
        EXPECT_LE(paidDuringFlicker, static_cast<int32_t>(frames * b.w.frameTime() / 0.1f) + 2);
        PayOut(b, carrier);
        const int32_t paid = load - carrier->multiplier;
        const UpgradeLevel& level = record->upgradeLevels[0];
        if (c.buy) {
            EXPECT_TRUE(z.zone->Unlocked);
            EXPECT_EQ(SaveStore::GetInt("BuyWinBonus", -1), 0);
            // The upgrade volume stands apart here: the zone takes its price and no more.
            EXPECT_EQ(paid, record->ZoneCost);
        } else {
            // The 100 units buy seven levels, 5 + 8 + 11 + 14 + 17 + 20 + 23 = 98, and leave 2
            // stored. A unit taken twice or sold at an old price would upset this sum.
            EXPECT_EQ(paid, PaidIntoUpgrade(level, level.Level, SaveStore::GetInt("Update_1WinBonus")))
                << "levels " << level.Level << ", stored " << SaveStore::GetInt("Update_1WinBonus");
            EXPECT_EQ(carrier->multiplier, 0);
        }
    }
}

TEST(UpgradeZoneTest, TheDebugUpgradeRaisesTheFirstLevelWithoutPayment) {
    BaseWorld b;
    auto record = MakeRecord(10, 5, 3, 2, 1);
    SaveStore::SetBool("EnemyKillBonus", true);
    Zone z = b.MakeZone(UpgradeZoneType::EnemyKillBonus, record.get(), {0, 0, 10});
    b.w.Step();
    z.zone->Upgrade();
    EXPECT_EQ(record->upgradeLevels[0].Level, 1);
    EXPECT_EQ(z.opened1.value->text, "3");
    EXPECT_EQ(z.opened1.price->text, "8");
    EXPECT_TRUE(SaveStore::HasKey("aa"));
}

TEST(UpgradeZoneTest, AnOpeningAndASoldLevelCelebrateAndASoldLevelRipplesTheTiles) {
    BaseWorld b;
    RegisterFxTypes();
    FeedbackTuning tuning;
    tuning.zoneOpens.sound = "Fanfare";
    tuning.zoneOpens.pop = 0.3f;
    tuning.zoneOpens.popSeconds = 0.3f;
    // The feedback component has to be in the scene before the zone is opened, or the first
    // fanfare would be missed.
    b.w.Create("Feedback")->AddComponent<EventFeedback>()->tuning = &tuning;
    auto record = MakeRecord(10, 5, 3, 2, 1);
    Zone z = b.MakeZone(UpgradeZoneType::WinBonus, record.get(), {0, 0, 10});
    z.tiles[0]->transform()->SetLocalPosition({0, -0.5f, 0});  // a middle tile, as the base's zones have
    b.w.Step();
    z.zone->Buy();
    EXPECT_EQ(b.w.audio().PlayCount("Fanfare"), 1);
    b.w.StepSeconds(1.0f);  // the tiles' own opening pops are over

    std::vector<Vec3> rest;
    for (Hexagon* h : z.tiles) rest.push_back(h->transform()->localScale());
    z.zone->Upgrade();
    // An opening and a sold level share one sound, so the count goes from 1 to 2.
    EXPECT_EQ(b.w.audio().PlayCount("Fanfare"), 2);
    b.w.StepSeconds(0.1f);
    int grown = 0;
    // A tile counts as grown when it is more than 5% wider than at rest. A tenth of a second into
    // the wave some tiles must have grown and others not yet; a second later all must be back at
    // their resting width.
    for (size_t i = 0; i < z.tiles.size(); ++i) grown += z.tiles[i]->transform()->localScale().x > rest[i].x * 1.05f;
    EXPECT_GT(grown, 0);
    EXPECT_LT(grown, static_cast<int>(z.tiles.size())) << "a wave from the middle, not all at once";
    b.w.StepSeconds(1.0f);
    for (size_t i = 0; i < z.tiles.size(); ++i) EXPECT_NEAR(z.tiles[i]->transform()->localScale().x, rest[i].x, 1e-4f);
}

}  // namespace
