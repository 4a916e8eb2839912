#pragma once
// Sets or clears an environment variable for one test and restores it after.
#include <cstdlib>
#include <optional>
#include <string>

namespace copters_test {

class EnvGuard {
public:
    explicit EnvGuard(std::string variable) : name(std::move(variable)) {
        if (const char* v = std::getenv(this->name.c_str())) saved = v;
    }
    ~EnvGuard() {
        if (saved) setenv(name.c_str(), saved->c_str(), 1);
        else unsetenv(name.c_str());
    }
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

    void Set(const std::optional<std::string>& value) const {
        if (value) setenv(name.c_str(), value->c_str(), 1);
        else unsetenv(name.c_str());
    }

private:
    std::string name;
    std::optional<std::string> saved;
};

}  // namespace copters_test
