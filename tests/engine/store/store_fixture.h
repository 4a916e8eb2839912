/*
 * Gives store tests a base class that opens the process-wide store on a temporary folder, plus
 * helpers for raw file bytes and logged errors. Setup clears the log before opening, so errors
 * from the open itself are counted. Reopen closes and opens the same folder, which makes later
 * reads come from what was saved.
 */
#pragma once
// Each store test gets its own data folder and a closed store afterwards.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/log.h"
#include "engine/store/data_folder.h"
#include "engine/store/stores.h"
#include "engine/testing/temp_folder.h"

namespace copters_test {

inline std::string ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // the function returns.
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

inline int ErrorCount() {
    int n = 0;
    for (const auto& l : engine::Log::Captured())
        if (l.level == engine::LogLevel::Error) ++n;
    return n;
}

class StoreTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Log::ClearCapture();
        // An earlier test in the same process may have left the store open on another folder.
        engine::Stores::Close();
        ASSERT_EQ(engine::Stores::Open(dir.Path()), engine::Stores::OpenResult::Opened);
    }
    void TearDown() override {
        engine::Stores::Close();
        engine::DataFolder::Reset();
    }
    void Reopen() {
        engine::Stores::Close();
        ASSERT_EQ(engine::Stores::Open(dir.Path()), engine::Stores::OpenResult::Opened);
    }
    std::filesystem::path DbFile() const { return dir.Path() / "save.db"; }

    engine::TempFolder dir;
};

}  // namespace copters_test
