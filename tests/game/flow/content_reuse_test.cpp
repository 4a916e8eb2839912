// The game's own content built both ways, each template once and copied where
// placed, or every placement afresh: the same objects with the same fields.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/content/internal/content_build.h"
#include "engine/setup/content_seams.h"
#include "engine/setup/engine_types.h"
#include "engine/testing/test_world.h"
#include "game/game_types.h"
#include "tests/support/tree_dump.h"

namespace {

using namespace engine;

// Collects the prefab roots first and then the roots of each scene, in stored order. The test
// compares the two dumps line by line, so both builds must list their objects in the same order.
std::vector<std::string> Lines(const content::BuildOutput& out) {
    std::vector<GameObject*> roots;
    for (const auto& [name, root] : out.prefabs) roots.push_back(root);
    for (const content::StagedScene& s : out.scenes) roots.insert(roots.end(), s.roots.begin(), s.roots.end());
    return treedump::Dump(roots);
}

TEST(GameContentReuse, CopiesEqualFreshBuilds) {
    TestWorld w;
    RegisterEngineTypes();
    RegisterGameTypes();
    InstallContentSeams();
    std::vector<ContentError> readErrors;
    ContentFiles files = ContentFiles::Read(std::filesystem::path(COPTERS_SOURCE_DIR) / "content", readErrors);
    ASSERT_TRUE(readErrors.empty());

    // Each build gets its own pair of scenes, so objects made by one can neither be counted nor
    // found in the other.
    Scene freshTemplates("templates", -1, false), freshScenes("scenes", -1, false);
    content::BuildOutput fresh;
    content::ErrorList errors;
    content::BuildContent(files, freshTemplates, freshScenes, fresh, errors);
    ASSERT_TRUE(errors.empty()) << errors.errors().front().ToString();

    Scene templates("templates", -1, false), scenes("scenes", -1, false);
    content::BuildOutput reused;
    ASSERT_TRUE(content::BuildContentReusingTemplates(files, templates, scenes, reused));

    std::vector<std::string> a = Lines(fresh), b = Lines(reused);
    // Equal sizes are required before the loop, which indexes both lists with the same i.
    ASSERT_EQ(a.size(), b.size());
    EXPECT_GT(a.size(), 5000u);  // every layout's pieces, not an empty set
    size_t differ = 0;
    // Stops after ten differences, because one extra or shifted line could make every later line
    // differ and flood the output.
    for (size_t i = 0; i < a.size() && differ < 10; ++i)
        if (a[i] != b[i]) {
            ++differ;
            ADD_FAILURE() << "line " << i << "\n fresh:  " << a[i] << "\n reused: " << b[i];
        }
    // Building by copying must not leave additional objects behind among the templates.
    EXPECT_EQ(freshTemplates.objects().size(), templates.objects().size());
}

}  // namespace
