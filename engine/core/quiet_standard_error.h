#pragma once
// Shuts standard error for a scope. The desktop backends probe sound and video
// drivers whose libraries print their own lines (a dozen on a machine with no
// sound card) before SDL reports the failure, which we say in one line of our own.
// Desktop only: the web build has no such libraries.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace engine {

class QuietStandardError {
public:
    QuietStandardError() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int nowhere = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && nowhere >= 0) dup2(nowhere, STDERR_FILENO);
        if (nowhere >= 0) close(nowhere);
    }
    ~QuietStandardError() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
};

}  // namespace engine
