// Tuning records shared by name, the physics layer table handed to its consumer,
// and content read from a folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "content_fixture.h"
#include "engine/content/layer_table.h"

namespace contenttest {
namespace {

class RecordsAndLayers : public ContentTest {};

TEST_F(RecordsAndLayers, RecordsKeepTheirValuesAcrossSceneLoads) {
    Load(Files({{"build.json", R"({"scenes": ["Game"]})"},
                {"scenes/Game.json",
                 R"({"objects": [{"name": "A", "components": [{"type": "Linker", "tuning": "record:Stats"}]}]})"},
                {"records/sub/Stats.json", R"({"type": "Tuning", "damage": 2, "rate": 0.25, "spawn": "prefab:Foe",
                                               "steps": [{"cost": 10, "title": "Damage"}]})"},
                {"prefabs/Foe.json", R"({})"}}));
    // The record sits in a subfolder, yet it is found by the bare file name, without "sub/".
    Tuning* stats = Records::Get<Tuning>("Stats");
    ASSERT_NE(stats, nullptr);
    EXPECT_FLOAT_EQ(stats->rate, 0.25f);
    ASSERT_EQ(stats->steps.size(), 1u);
    EXPECT_EQ(stats->steps[0].title, "Damage");
    // The entry in "steps" is part of its record and does not count as a record of its own.
    EXPECT_EQ(Records::All().size(), 1u);

    SceneManager::LoadScene(0);
    Linker* l = SceneManager::GetActiveScene().Find("A")->GetComponent<Linker>();
    // The write goes through the component's reference into the shared record, so it changes the
    // record and not a copy held by the scene.
    l->tuning->damage = 7;  // the game raises it while playing...
    SceneManager::LoadScene(0);
    // ...and every later reader sees the raised value: records live for the program, not the scene.
    EXPECT_EQ(SceneManager::GetActiveScene().Find("A")->GetComponent<Linker>()->tuning->damage, 7);
}

TEST_F(RecordsAndLayers, RecordsMadeInCodeJoinTheLibrary) {
    auto r = std::make_unique<OtherTuning>();
    r->SetName("Made");
    r->value = 3;
    // Add takes ownership of the record, so the name and value are set before the move and the
    // record is read back through the library afterwards.
    Records::Add(std::move(r));
    EXPECT_EQ(Records::Get<OtherTuning>("Made")->value, 3);
    auto again = std::make_unique<OtherTuning>();
    again->SetName("Made");
    Records::Add(std::move(again));
    // A second record with the same name replaces the first. Its value was never set, so 0 shows
    // that the new object is found and not the old one with 3, and the count stays at 1.
    EXPECT_EQ(Records::Get<OtherTuning>("Made")->value, 0);
    EXPECT_EQ(Records::All().size(), 1u);
}

TEST_F(RecordsAndLayers, LayersAndTheirCollisionsGoToTheHandler) {
    LayerTable received;
    int calls = 0;
    // The handler has to be in place before Load, since that is when the table is handed over. It
    // captures two locals by reference, so it is taken out again before the test ends.
    SetLayerTableHandler([&](const LayerTable& l) {
        received = l;
        ++calls;
    });
    Load(Files({{"physics.json", R"({"layers": {"Default": 0, "Squad": 8, "Bullet": 9, "Enemy": 10},
                                     "collisions": [["Bullet", "Enemy"], ["Squad", "Enemy"], ["Enemy", "Enemy"]]})"},
                {"prefabs/Foe.json", R"({"layer": "Enemy"})"}}));
    SetLayerTableHandler({});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(received.NameToLayer("Bullet"), 9);
    EXPECT_EQ(received.LayerToName(10), "Enemy");
    EXPECT_TRUE(received.Collides(9, 10));
    EXPECT_TRUE(received.Collides(10, 9));  // pairs go both ways
    EXPECT_TRUE(received.Collides(10, 10));
    EXPECT_FALSE(received.Collides(8, 9));  // a bullet never reports the squad that fired it
    EXPECT_FALSE(received.Collides(0, 0));
    // Layer 10 is paired with 8, 9 and itself, so the mask is 256 + 512 + 1024 = 1792. Leaving out
    // the ["Enemy", "Enemy"] pair would drop the last bit.
    EXPECT_EQ(received.CollisionMask(10), (1u << 8) | (1u << 9) | (1u << 10));
    // The loaded table can still be read after the handler is removed; the handler only receives a
    // copy of it.
    EXPECT_EQ(LoadedLayerTable().NameToLayer("Squad"), 8);
    // A prefab names its layer by word, and the build turns that into the number from
    // physics.json.
    EXPECT_EQ(Prefabs::Get("Foe")->layer(), 10);
}

TEST_F(RecordsAndLayers, WithoutPhysicsJsonEveryLayerCollides) {
    Load(Files({}));
    EXPECT_EQ(LoadedLayerTable().NameToLayer("Default"), 0);
    // Neither 3 nor 17 has been given a name, so the default covers unnamed layers as well.
    EXPECT_TRUE(LoadedLayerTable().Collides(3, 17));
}

// Content on disk, as the program and the benchmark read it.
class ContentFolder : public ContentTest {
protected:
    ContentFolder() {
        // The folder must be set before the first Write, which builds its paths from it.
        dir = w.dataFolder() / "content";
        Write("build.json", R"({"scenes": ["Game"]})");
        Write("scenes/Game.json", R"({"objects": [{"prefab": "Foe", "name": "Boss"}]})");
        Write("prefabs/Foe.json", R"({"components": [{"type": "Probe", "number": 3}]})");
        Write("prefabs/notes.txt", "ignored");
    }
    void Write(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((dir / rel).parent_path());
        // The stream is a temporary, so the file is flushed and closed when this statement ends
        // and can be read straight away. Opening it also empties an existing file, which lets a
        // test rewrite one.
        std::ofstream(dir / rel) << text;
    }
    std::filesystem::path dir;
};

TEST_F(ContentFolder, IsCheckedAndLoadedFromDisk) {
    EXPECT_TRUE(CheckContent(dir).ok());
    ContentCheckResult r = LoadContent(dir);
    ASSERT_TRUE(r.ok()) << r.Report();
    SceneManager::LoadScene(0);
    EXPECT_EQ(SceneManager::GetActiveScene().Find("Boss")->GetComponent<Probe>()->number, 3);

    // Only the file on disk changes; the next check reads the folder again. The quoted "3" is not
    // converted to a number but reported with the path of the field.
    Write("prefabs/Foe.json", R"({"components": [{"type": "Probe", "number": "3"}]})");
    EXPECT_EQ(CheckContent(dir).Report(),
              "prefabs/Foe.json: components[0].number: expected an integer, got a string\n");
    EXPECT_EQ(CheckContent(dir / "missing").Report(),
              (dir / "missing").string() + ": the content folder does not exist\n");
}

}  // namespace
}  // namespace contenttest
