#pragma once
// A fixture that loads content given as strings, with the toy content types
// and the stand-in track builder in place.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "engine/content/content_loader.h"
#include "engine/content/content_rules.h"
#include "engine/content/layer_table.h"
#include "engine/content/prefabs.h"
#include "engine/content/record.h"
#include "engine/content/track_builder.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/testing/test_world.h"
#include "tests/support/toy_content.h"

namespace contenttest {

using namespace engine;
using namespace toycontent;

ContentFiles Files(std::initializer_list<std::pair<const std::string, std::string>> files);

// A world with the test types registered and the stand-in track builder in place.
class ContentTest : public ::testing::Test {
protected:
    ContentTest();
    ~ContentTest() override;

    // Loads and expects success, printing the errors otherwise.
    void Load(const ContentFiles& files);
    static std::string Errors(const ContentCheckResult& r) { return r.Report(); }

    TestWorld w;
};

}  // namespace contenttest
