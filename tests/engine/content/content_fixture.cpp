/*
 * Registers the toy types and a polyline track builder before a test, loads content given as
 * strings, and afterwards unloads it and clears the builder while the world w still exists.
 */
#include "content_fixture.h"

namespace contenttest {

ContentFiles Files(std::initializer_list<std::pair<const std::string, std::string>> files) {
    ContentFiles f;
    for (const auto& [name, text] : files) f.files[name] = text;
    return f;
}

ContentTest::ContentTest() {
    Log::SetEcho(false);
    RegisterToyContentTypes();
    SetTrackBuilder(BuildPolylineTrack);
}

ContentTest::~ContentTest() {
    UnloadContent();
    SetTrackBuilder({});
}

void ContentTest::Load(const ContentFiles& files) {
    ContentCheckResult r = LoadContentFiles(files);
    ASSERT_TRUE(r.ok()) << r.Report();
}

}  // namespace contenttest
