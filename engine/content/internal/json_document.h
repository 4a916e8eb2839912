#pragma once
// Parsing one content file with limits: a size cap, and nesting and key-count caps
// checked by a pre-scan, so nothing later recurses deeper than the cap allows.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/content/internal/error_list.h"

namespace engine::content {

using Json = nlohmann::ordered_json;

inline constexpr size_t kMaxFileBytes = 4u << 20;
inline constexpr int kMaxJsonDepth = 128;
// Objects keep their keys in file order, so each key costs a look through the
// others: a cap keeps a hostile object from taking quadratic time.
inline constexpr size_t kMaxObjectKeys = 4096;

// The document, or nothing (with the reason added to errors).
std::optional<Json> ParseDocument(const std::string& file, std::string_view text, ErrorList& errors);

// "a string", "an array", ... for messages.
const char* KindOf(const Json& v);

}  // namespace engine::content
