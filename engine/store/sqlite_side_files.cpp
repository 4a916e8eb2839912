#include "engine/store/sqlite_side_files.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/core/log.h"
#include "engine/store/file_set_aside.h"

// Why the tokens prove ownership.
//
// Nothing SQLite writes ties a log to its database: a log's salts are random
// and a database file never names its log. So the store adds the tie itself.
// Every log the store begins (after folding the previous one in, at open and
// whenever the log grows long) starts with one transaction that sets, in the
// header on page 1,
//   base token = the own token of the database file as it is on disk,
//   own token  = a fresh random number.
// (A log that another copy of the game folded in and a plain write of ours
// began again gets the tokens right after that write; only a kill between
// the two leaves such a log untied: it is then kept aside, that one write
// not applied.)
// While a log is in use the database file changes only by checkpoints, which
// copy the log's newest pages into it. So for a log of this database, the file
// on disk holds either the page 1 the log was begun on (its own token is the
// log's base token) or a page 1 copied from the log (its own token is the own
// token of some page 1 in the log); a checkpoint cut short by a kill leaves
// one of the two. A log begun on another file carries that file's tokens and
// matches neither, but for a chance of one in four billion. A log with no page
// 1 at all was not begun by the store and is not taken.
//
// A database file never tied (from a build before the tokens) holds 0: its
// log is taken when it was begun on 0 too and its page 1 describes the store's
// tables, which keeps an older player's last session and still refuses logs of
// other kinds of database.
//
// A rollback journal holds the pages as they were before its transaction.
// Page 1 is in it (every transaction in that mode changes the header's change
// counter), and the database on disk has either that page 1 or the one the
// transaction wrote: the same tokens and page size, and a change counter equal
// or one on.

namespace engine::sqlite_side_files {
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;

std::uint32_t Be32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
std::uint32_t Le32(const unsigned char* p) {
    return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}

// The first 100 bytes of the database file, when it is one.
struct DbHeader {
    std::uint32_t pageSize = 0;
    std::uint32_t changeCounter = 0;
    std::uint32_t ownToken = 0;
    std::uint32_t baseToken = 0;
};

std::optional<DbHeader> ReadHeader(const unsigned char* page1, std::size_t size) {
    static constexpr char kMagic[] = "SQLite format 3";  // with its terminating zero: 16 bytes
    if (size < 100 || std::memcmp(page1, kMagic, sizeof kMagic) != 0) return std::nullopt;
    DbHeader h;
    const std::uint32_t raw = (std::uint32_t{page1[16]} << 8) | page1[17];
    h.pageSize = raw == 1 ? 65536 : raw;
    h.changeCounter = Be32(page1 + 24);
    h.ownToken = Be32(page1 + kOwnTokenOffset);
    h.baseToken = Be32(page1 + kBaseTokenOffset);
    return h;
}

std::optional<DbHeader> DatabaseHeader(const fs::path& database) {
    std::ifstream in(database, std::ios::binary);
    unsigned char buf[100];
    if (!in.read(reinterpret_cast<char*>(buf), sizeof buf)) return std::nullopt;
    return ReadHeader(buf, sizeof buf);
}

// The store's tables, named on page 1 of a database from a build before the tokens.
bool NamesTheStoreTables(const unsigned char* page, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(page), size);
    return text.find("settings(key TEXT PRIMARY KEY") != std::string_view::npos &&
           text.find("save(key TEXT PRIMARY KEY") != std::string_view::npos;
}

// The log's checksum: pairs of 32-bit words summed into two running totals.
void WalChecksum(bool bigEndian, const unsigned char* data, std::size_t size, std::uint32_t& s0, std::uint32_t& s1) {
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
        const std::uint32_t x0 = bigEndian ? Be32(data + i) : Le32(data + i);
        const std::uint32_t x1 = bigEndian ? Be32(data + i + 4) : Le32(data + i + 4);
        s0 += x0 + s1;
        s1 += x1 + s0;
    }
}

bool ValidPageSize(std::uint32_t size) { return size >= 512 && size <= 65536 && (size & (size - 1)) == 0; }

}  // namespace

Check CheckWal(const fs::path& database) {
    // Read a frame at a time: a log can be large, and only its page 1 images are kept.
    std::ifstream in(database.string() + "-wal", std::ios::binary);
    constexpr std::size_t kHeader = 32, kFrameHeader = 24;
    unsigned char h[kHeader];
    if (!in || !in.read(reinterpret_cast<char*>(h), kHeader)) return {};
    const std::uint32_t magic = Be32(h);
    if ((magic & 0xFFFFFFFEu) != 0x377F0682u || Be32(h + 4) != 3007000) return {};
    const bool bigEndian = (magic & 1) != 0;
    const std::uint32_t pageSize = Be32(h + 8);
    if (!ValidPageSize(pageSize)) return {};
    std::uint32_t s0 = 0, s1 = 0;
    WalChecksum(bigEndian, h, 24, s0, s1);
    // SQLite starts a log with a bad header afresh: nothing of it is applied.
    if (s0 != Be32(h + 24) || s1 != Be32(h + 28)) return {};

    // The frames SQLite would apply: those with this header's salts and a
    // running checksum that holds, up to the last one that ends a transaction.
    // Of their page 1 images only the headers are kept, and the last image.
    struct Page1s {
        std::vector<std::optional<DbHeader>> headers;
        Bytes last;
    } committed, pending;
    bool anyCommitted = false;
    Bytes frame(kFrameHeader + pageSize);
    while (in.read(reinterpret_cast<char*>(frame.data()), static_cast<std::streamsize>(frame.size()))) {
        const unsigned char* f = frame.data();
        if (std::memcmp(f + 8, h + 16, 8) != 0) break;
        WalChecksum(bigEndian, f, 8, s0, s1);
        WalChecksum(bigEndian, f + kFrameHeader, pageSize, s0, s1);
        if (s0 != Be32(f + 16) || s1 != Be32(f + 20)) break;
        if (Be32(f) == 1) {
            pending.headers.push_back(ReadHeader(f + kFrameHeader, pageSize));
            pending.last.assign(frame.begin() + kFrameHeader, frame.end());
        }
        if (Be32(f + 4) != 0) {  // the frame that ends a transaction
            anyCommitted = true;
            if (!pending.headers.empty()) {
                committed.headers.insert(committed.headers.end(), pending.headers.begin(), pending.headers.end());
                committed.last.swap(pending.last);
                pending = {};
            }
        }
    }
    if (!anyCommitted) return {};

    const std::optional<DbHeader> db = DatabaseHeader(database);
    if (!db) return {Verdict::Foreign, "the database beside it is not one SQLite can read"};
    if (db->pageSize != pageSize)
        return {Verdict::Foreign,
                "its pages are " + std::to_string(pageSize) + " bytes, the database's " + std::to_string(db->pageSize)};
    if (committed.headers.empty()) return {Verdict::Foreign, "it was not begun by this game"};
    const std::optional<DbHeader>& first = committed.headers.front();
    if (!first) return {Verdict::Foreign, "its first page is not a database header"};
    if (db->ownToken == 0) {
        // Never tied on disk: a log of the store's tables begun on it.
        if (first->baseToken != 0) return {Verdict::Foreign, "it was begun on another database"};
        if (!NamesTheStoreTables(committed.last.data(), pageSize))
            return {Verdict::Foreign, "it holds another database's tables"};
        return {Verdict::Belongs, {}};
    }
    if (first->baseToken == db->ownToken) return {Verdict::Belongs, {}};
    for (const std::optional<DbHeader>& ph : committed.headers)
        if (ph && ph->ownToken == db->ownToken) return {Verdict::Belongs, {}};
    return {Verdict::Foreign, "it was begun on another database"};
}

Check CheckJournal(const fs::path& database) {
    std::ifstream in(database.string() + "-journal", std::ios::binary);
    static constexpr unsigned char kMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    unsigned char h[28];
    // SQLite plays back nothing of a journal without its magic (a finished one is zeroed there).
    if (!in || !in.read(reinterpret_cast<char*>(h), sizeof h) || std::memcmp(h, kMagic, 8) != 0) return {};
    const std::uint32_t records = Be32(h + 8);
    const std::uint32_t checksumStart = Be32(h + 12);
    const std::uint32_t sector = Be32(h + 20);
    const std::uint32_t pageSize = Be32(h + 24);
    if (!ValidPageSize(pageSize) || sector < 32 || sector > 65536 || (sector & (sector - 1)) != 0) return {};
    // All ones (a journal written without syncs) means "as many as the file
    // holds"; a hot journal's 0 means none.
    const std::uint64_t limit = records == 0xFFFFFFFFu ? UINT64_MAX : records;
    in.seekg(sector);

    // The record of page 1, and whether any record would be played back: the
    // playback stops at the first one whose checksum fails.
    Bytes record(std::size_t{pageSize} + 8);
    std::optional<Bytes> page1;
    bool anySound = false;
    for (std::uint64_t i = 0;
         i < limit && in.read(reinterpret_cast<char*>(record.data()), static_cast<std::streamsize>(record.size()));
         ++i) {
        const unsigned char* r = record.data();
        std::uint32_t sum = checksumStart;
        for (std::int64_t k = std::int64_t{pageSize} - 200; k > 0; k -= 200) sum += r[4 + k];
        if (sum != Be32(r + 4 + pageSize)) break;
        anySound = true;
        if (Be32(r) == 1 && !page1) page1.emplace(record.begin() + 4, record.end() - 4);
    }
    if (!anySound) return {};

    const std::optional<DbHeader> db = DatabaseHeader(database);
    if (!db) return {Verdict::Foreign, "the database beside it is not one SQLite can read"};
    if (db->pageSize != pageSize)
        return {Verdict::Foreign,
                "its pages are " + std::to_string(pageSize) + " bytes, the database's " + std::to_string(db->pageSize)};
    if (!page1) return {Verdict::Foreign, "it holds no first page to match against the database"};
    const std::optional<DbHeader> before = ReadHeader(page1->data(), pageSize);
    if (!before) return {Verdict::Foreign, "its first page is not a database header"};
    if (before->ownToken != db->ownToken || before->baseToken != db->baseToken)
        return {Verdict::Foreign, "it names another database"};
    if (db->changeCounter != before->changeCounter && db->changeCounter != before->changeCounter + 1)
        return {Verdict::Foreign, "it was written against another state of the database"};
    if (db->ownToken == 0 && db->baseToken == 0 && !NamesTheStoreTables(page1->data(), pageSize))
        return {Verdict::Foreign, "it holds another database's tables"};
    return {Verdict::Belongs, {}};
}

bool SetAsideForeign(const fs::path& file, bool loud) {
    bool clear = true;
    for (const bool wal : {true, false}) {
        const Check check = wal ? CheckWal(file) : CheckJournal(file);
        if (check.verdict != Verdict::Foreign) continue;
        const fs::path sideFile = file.string() + (wal ? "-wal" : "-journal");
        fs::path kept;
        std::string error;
        if (file_set_aside::MoveBeside(sideFile, ".foreign-", kept, error)) {
            if (wal) {
                // The index describes the log it sits beside; it goes with it.
                const fs::path index = file.string() + "-shm";
                std::error_code ec;
                int ignored = 0;
                if (fs::exists(index, ec) && !file_set_aside::MoveNoReplace(index, kept.string() + "-shm", ignored))
                    fs::remove(index, ec);
            }
            Log::Error("Store: " + sideFile.string() + " is not this save's (" + check.why + "); kept it as " +
                       kept.string() + " and did not apply it");
        } else {
            clear = false;
            if (loud)
                Log::Error("Store: " + sideFile.string() + " is not this save's (" + check.why +
                           ") and could not be set aside (" + error + "); reading " + file.string() + " without it");
        }
    }
    return clear;
}

}  // namespace engine::sqlite_side_files
