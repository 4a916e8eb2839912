/*
 * Passes each store call to the one StoreBackend held in the running world's state. The
 * store_detail functions go through Ready, which locks and opens the backend on first use, while
 * the Stores methods take the same lock and act on the backend as it stands. The mutex is not
 * recursive, so code that holds it must not call back into these functions.
 */
#include "engine/store/stores.h"

#include <limits>
#include <mutex>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/store/data_folder.h"
#include "engine/store/store_database.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// The mutex guards both the pointer and the calls made through it. The pointer is filled from the
// start and SetBackend refills it, so callers do not test for null.
struct Current {
    std::mutex mutex;
    std::unique_ptr<StoreBackend> backend = MakeDefaultStoreBackend();
};

// The running world's stores: a new world opens its own.
Current& C() { return Engine::State<Current>(); }

// The backend, opened on the data folder if nobody opened it yet; the lock
// keeps each call whole.
StoreBackend& Ready(std::unique_lock<std::mutex>& lock) {
    // The caller owns the lock and passes it in, so the mutex stays held after the return, until
    // the caller's own backend call is over. The reference must not be kept longer than that,
    // because SetBackend may replace the backend.
    Current& c = C();
    lock = std::unique_lock(c.mutex);
    // This also runs after Stores::Close: the next read or write opens the storage again, in
    // DataFolder::Get() even if the last Open named another folder.
    if (!c.backend->IsOpen()) c.backend->Open(DataFolder::Get());
    return *c.backend;
}

}  // namespace

namespace store_detail {

Stored Read(Table table, std::string_view key) {
    std::unique_lock<std::mutex> lock;
    return Ready(lock).Read(table, key);
}

bool Has(Table table, std::string_view key) {
    std::unique_lock<std::mutex> lock;
    return Ready(lock).Has(table, key);
}

void WriteInt(Table table, std::string_view key, std::int64_t value) {
    std::unique_lock<std::mutex> lock;
    Ready(lock).WriteInt(table, key, value);
}

void WriteText(Table table, std::string_view key, std::string_view value) {
    std::unique_lock<std::mutex> lock;
    Ready(lock).WriteText(table, key, value);
}

void Erase(Table table, std::string_view key) {
    std::unique_lock<std::mutex> lock;
    Ready(lock).Erase(table, key);
}

// Must run without the store lock held, since both warnings call DatabasePath, which takes it. The
// value was read beforehand, so the lock is free again by then.
int ToInt32(Table table, std::string_view key, const Stored& stored, int def) {
    // A key that was never written is an ordinary case and gives def without a warning.
    if (stored.kind == Stored::Kind::Missing) return def;
    const char* tableName = table == Table::Settings ? "settings" : "save";
    if (stored.kind != Stored::Kind::Integer) {
        // A hand edit that put text or a fraction where a number belongs.
        Log::Warning("Store: " + Stores::DatabasePath().string() + ": " + tableName + " key '" + std::string(key) +
                     "' holds " +
                     (stored.kind == Stored::Kind::Text ? "the text '" + stored.text.substr(0, 40) + "'"
                                                        : std::string("a value")) +
                     ", not a whole number; using " + std::to_string(def));
        return def;
    }
    // Compared as 64-bit values before the cast: 2147483648 gives def instead of turning into a
    // negative int.
    if (stored.integer < std::numeric_limits<int>::min() || stored.integer > std::numeric_limits<int>::max()) {
        Log::Warning("Store: " + Stores::DatabasePath().string() + ": " + tableName + " key '" + std::string(key) +
                     "' holds " + std::to_string(stored.integer) + ", outside the 32-bit range; using " +
                     std::to_string(def));
        return def;
    }
    return static_cast<int>(stored.integer);
}

}  // namespace store_detail

Stores::OpenResult Stores::Open(const fs::path& dataFolder) {
    Current& c = C();
    std::lock_guard lock(c.mutex);
    return c.backend->Open(dataFolder);
}

Stores::OpenResult Stores::Open() { return Open(DataFolder::Get()); }

void Stores::Close() {
    Current& c = C();
    std::lock_guard lock(c.mutex);
    c.backend->Close();
}

bool Stores::IsOpen() {
    Current& c = C();
    std::lock_guard lock(c.mutex);
    return c.backend->IsOpen();
}

bool Stores::IsPersistent() {
    Current& c = C();
    std::lock_guard lock(c.mutex);
    return c.backend->IsPersistent();
}

fs::path Stores::DatabasePath() {
    Current& c = C();
    std::lock_guard lock(c.mutex);
    return c.backend->Location();
}

void Stores::SetBackend(std::unique_ptr<StoreBackend> backend) {
    Current& c = C();
    std::lock_guard lock(c.mutex);
    // Closing and replacing happen under one lock, so no read or write can fall between them. The
    // new backend is not opened here; Ready does that on the next call if it is still closed.
    c.backend->Close();
    c.backend = backend ? std::move(backend) : MakeDefaultStoreBackend();
}

}  // namespace engine
