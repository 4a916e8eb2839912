#pragma once
// Reads an object's reflected fields from JSON by name. Game code never sees JSON:
// the type lists its fields once and this visitor fills them.
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/content/content_rules.h"
#include "engine/content/internal/error_list.h"
#include "engine/content/internal/json_document.h"
#include "engine/content/record.h"
#include "engine/core/game_object.h"

namespace engine::content {

// Where "/Root/Child" paths of one file start: the file's root objects as that
// file names them.
struct TreeContext {
    const std::string* file = nullptr;
    std::vector<std::pair<std::string, GameObject*>> roots;
    // The templates its "prefab:" references named, for a build that copies
    // trees: a copy must not turn such a reference into one to itself.
    mutable std::vector<std::string> prefabsNamed;
};

// What "prefab:NAME" and "record:NAME" name during this load.
struct LoadNames {
    std::map<std::string, GameObject*, std::less<>> prefabs;
    std::map<std::string, Record*, std::less<>> records;
};

// Fills target's fields from obj. Keys that are neither fields nor reserved are
// errors; fields missing from obj keep their values.
void ReadFields(ErrorList& errors, const LoadNames& names, const TreeContext& ctx, const TypeInfo& type, Object& target,
                const Json& obj, const std::string& path, std::initializer_list<std::string_view> reserved);

// The value readers shared with the tree builder (transforms, track points).
// Each returns false with the reason in why.
bool ReadNumber(const Json& v, float& out, std::string& why);
bool ReadVec2(const Json& v, Vec2& out, std::string& why);
bool ReadVec3(const Json& v, Vec3& out, std::string& why);
// [x, y, z] Euler degrees or [x, y, z, w] a quaternion.
bool ReadRotation(const Json& v, Quat& out, std::string& why);

// The registered name of a reference's target type, for messages.
std::string TargetTypeName(const RefBase& r);

}  // namespace engine::content
