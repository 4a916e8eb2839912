// A write that returned is on disk: a child keeps writing and acknowledging
// each write through a pipe, the parent kills it at random points and checks
// that every acknowledged value is there and the file opens cleanly.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <random>

#include "engine/store/save_store.h"
#include "engine/store/settings_store.h"
#include "tests/engine/store/store_fixture.h"

namespace {
namespace fs = std::filesystem;
using engine::SaveStore;
using engine::SettingsStore;
using engine::Stores;

[[noreturn]] void WriterChild(const fs::path& folder, int ackFd) {
    if (Stores::Open(folder) != Stores::OpenResult::Opened) _exit(2);
    // Carry on from what survived the previous kill.
    for (int32_t v = SaveStore::GetInt("counter") + 1; v < INT32_MAX; ++v) {
        SaveStore::SetInt("counter", v);
        SettingsStore::SetString("echo", std::to_string(v));
        SaveStore::SetBool("odd", v % 2 == 1);
        if (write(ackFd, &v, sizeof v) != sizeof v) _exit(3);
    }
    _exit(0);
}

// Reads one acknowledgement; false on end of pipe or when the child stalls.
bool ReadAck(int fd, int32_t& value, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) != 1) return false;
    return read(fd, &value, sizeof value) == sizeof value;
}

// Kills the writer kRounds times, each after minAcks to maxAcks acknowledged
// writes, checking what survived after each.
void KillRounds(int kRounds, int minAcks, int maxAcks, unsigned seed) {
    engine::Log::SetEcho(false);
    engine::TempFolder dir;
    Stores::Close();
    std::mt19937 rng(seed);
    int32_t lastAck = 0;

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            WriterChild(dir.Path(), fds[1]);
        }
        close(fds[1]);

        // Kill after a random number of acknowledged writes, then a random
        // spin so the kill lands anywhere inside the next write.
        const int killAfter = std::uniform_int_distribution<int>(minAcks, maxAcks)(rng);
        const int spin = std::uniform_int_distribution<int>(0, 200000)(rng);
        bool stalled = false;
        for (int seen = 0; seen < killAfter; ++seen) {
            int32_t v = 0;
            if (!ReadAck(fds[0], v, 20000)) {
                stalled = true;
                break;
            }
            lastAck = v;
        }
        volatile unsigned sink = 0;
        for (int i = 0; i < spin; ++i) sink = sink + static_cast<unsigned>(i);
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        // Acknowledgements already in the pipe count too.
        for (int32_t v = 0; ReadAck(fds[0], v, 0);) lastAck = v;
        close(fds[0]);
        ASSERT_FALSE(stalled) << "the writer stopped acknowledging";
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer exited by itself, status " << status;

        engine::Log::ClearCapture();
        ASSERT_EQ(Stores::Open(dir.Path()), Stores::OpenResult::Opened) << "the file must open and pass its check";
        EXPECT_EQ(copters_test::ErrorCount(), 0);
        const int counter = SaveStore::GetInt("counter");
        const int echo = std::stoi(SettingsStore::GetString("echo", "0"));
        const bool odd = SaveStore::GetBool("odd");
        // The writes in flight at the kill may or may not have landed, but
        // what landed is a prefix of what was written.
        EXPECT_GE(counter, lastAck);
        EXPECT_LE(counter, lastAck + 1);
        EXPECT_GE(echo, lastAck);
        EXPECT_GE(echo, counter - 1);
        EXPECT_LE(echo, counter);
        if (counter == lastAck) {
            EXPECT_EQ(odd, lastAck % 2 == 1) << "the whole acknowledged write is there";
        }
        if (echo == counter - 1) {
            EXPECT_EQ(odd, echo % 2 == 1);
        }
        EXPECT_TRUE(fs::exists(dir.Path() / "save.db")) << "no log or copy was set aside";
        for (const auto& e : fs::directory_iterator(dir.Path()))
            EXPECT_EQ(e.path().filename().string().find(".foreign-"), std::string::npos) << e.path();
        Stores::Close();
        lastAck = counter;
    }
}

TEST(StoreDurability, EveryAcknowledgedWriteSurvivesAKill) { KillRounds(30, 1, 12, 20240611); }

// Long enough sessions that the log is folded in and begun again, once or
// several times, before the kill: each new log must still be taken as the
// save's own.
TEST(StoreDurability, EveryAcknowledgedWriteSurvivesAKillAfterTheLogWasBegunAgain) {
    KillRounds(10, 300, 1500, 20270105);
}

}  // namespace
