#pragma once
// Collects content errors in the order found, each reported once (a template
// placed many times repeats its own problems), up to a cap.
#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/content_loader.h"

namespace engine::content {

class ErrorList {
public:
    static constexpr size_t kMaxErrors = 1000;

    void Add(std::string_view file, std::string_view path, std::string_view message);
    bool empty() const { return errors_.empty(); }
    size_t size() const { return errors_.size(); }
    bool full() const { return errors_.size() >= kMaxErrors; }
    // Whether something at this place is already reported (later checks skip it).
    bool HasAt(std::string_view file, std::string_view path) const;
    std::vector<ContentError> Take() { return std::move(errors_); }
    const std::vector<ContentError>& errors() const { return errors_; }

private:
    std::vector<ContentError> errors_;
    std::set<std::string, std::less<>> seen_;
    std::set<std::pair<std::string, std::string>, std::less<>> places_;
    bool capped_ = false;
};

// Path helpers: "a.b[2]", keys that are not plain words in ["..."].
std::string ChildPath(std::string_view base, std::string_view key);
std::string IndexPath(std::string_view base, size_t index);
// Text from content for a one-line message: quoted, escaped, shortened.
std::string Quote(std::string_view text);

}  // namespace engine::content
