#pragma once
// Runs a test body in a child process that cannot write a folder.
#include <grp.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

namespace copters_test {
namespace fs = std::filesystem;

// Runs body in a child that cannot write the folder: the folder and its files
// are made read-only and, when running as root (who writes anything), the
// child drops to an unprivileged account. body returns "" on success, a
// message on failure, or "SKIP: why".
inline std::string InReadOnlyChild(const fs::path& folder, const std::function<std::string()>& body) {
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    for (const auto& e : fs::directory_iterator(folder))
        fs::permissions(e.path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::string report;
        if (geteuid() == 0) {
            constexpr uid_t kNobody = 65534;
            if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)
                report = "SKIP: cannot drop root privileges here";
            prctl(PR_SET_DUMPABLE, 1);
        }
        if (report.empty() && access(folder.c_str(), R_OK | X_OK) != 0)
            report = "SKIP: the unprivileged account cannot reach the temp folder";
        if (report.empty() && access(folder.c_str(), W_OK) == 0) report = "SKIP: cannot make the folder read-only";
        if (report.empty()) report = body();
        if (write(fds[1], report.data(), report.size()) < 0) _exit(3);
        _exit(0);
    }
    close(fds[1]);
    std::string report;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) report.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += " (child did not exit cleanly)";
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
    for (const auto& e : fs::directory_iterator(folder))
        fs::permissions(e.path(), fs::perms::owner_write, fs::perm_options::add);
    return report;
}

#define CHILD_CHECK(cond)                                  \
    do {                                                   \
        if (!(cond)) return std::string("failed: " #cond); \
    } while (0)

}  // namespace copters_test
