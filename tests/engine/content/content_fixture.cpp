#include "content_fixture.h"

#include <mutex>

namespace contenttest {

void RegisterTestTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        TypeRegistry::RegisterComponent<AllKinds>("AllKinds");
        TypeRegistry::RegisterComponent<Marker>("Marker");
        TypeRegistry::RegisterComponent<Probe>("Probe");
        TypeRegistry::RegisterComponent<Linker>("Linker");
        TypeRegistry::RegisterComponent<Spawner>("Spawner");
        TypeRegistry::RegisterComponent<PolylineTrack>("PolylineTrack");
        RegisterRecordType<Tuning>("Tuning");
        RegisterRecordType<OtherTuning>("OtherTuning");
        ContentRules::For("Spawner")
            .PerLevel("_levels")
            .TargetHas("_levels", "Marker", true)
            .TargetHas("enemy", "Probe")
            .Required("label")
            .Range("rate", 0.1, 10)
            .Range("waves", 1, 5)
            .Range("steps.cost", 0, 100);
        ContentRules::For("Tuning").Range("damage", 1, 99).Required("spawn");
    });
}

TrackShape BuildPolylineTrack(GameObject& root, const std::vector<Vec3>& points, bool closed) {
    root.AddComponent<PolylineTrack>()->points = points;
    std::vector<float> at{0};
    for (size_t i = 1; i < points.size(); ++i) at.push_back(at.back() + glm::length(points[i] - points[i - 1]));
    TrackShape shape;
    shape.length = at.back();
    shape.placeAt = [points, at](float d, Vec2 offset) {
        size_t i = 1;
        while (i + 1 < points.size() && at[i] < d) ++i;
        Vec3 dir = glm::normalize(points[i] - points[i - 1]);
        float t = (d - at[i - 1]) / (at[i] - at[i - 1]);
        TrackPlacement p;
        p.rotation = Rotations::LookRotation(dir);
        p.position = points[i - 1] + (points[i] - points[i - 1]) * t + p.rotation * Vec3(offset.x, offset.y, 0);
        return p;
    };
    return shape;
}

ContentFiles Files(std::initializer_list<std::pair<const std::string, std::string>> files) {
    ContentFiles f;
    for (const auto& [name, text] : files) f.files[name] = text;
    return f;
}

ContentTest::ContentTest() {
    Log::SetEcho(false);
    RegisterTestTypes();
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
