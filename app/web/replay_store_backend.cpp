/*
 * Keeps both store tables in one in-memory map of strings. Reads, writes and erases all build
 * their map key through Name(), and writes store the tagged form that Read() passes to the browser
 * backend's Decode(). Opening and closing only flip a flag: the entries outlive a close, and no
 * access checks it.
 */
#include "app/web/replay_store_backend.h"

#include <utility>

#include "engine/store/browser_store_backend.h"

using engine::StoreTable;

ReplayStoreBackend::ReplayStoreBackend(std::map<std::string, std::string, std::less<>> entries)
    : entries_(std::move(entries)) {}

engine::StoreOpenResult ReplayStoreBackend::Open(const std::filesystem::path&) {
    open_ = true;
    // As the run's own storage opened: the replay must take the run's path.
    return engine::StoreOpenResult::Opened;
}

std::filesystem::path ReplayStoreBackend::Location() const {
    return open_ ? std::filesystem::path("the replay's save (memory only)") : std::filesystem::path();
}

// The table is part of the name, so key Money can exist twice, under settings/ and save/. Any
// table but Settings lands in save/.
std::string ReplayStoreBackend::Name(StoreTable table, std::string_view key) {
    return std::string(engine::BrowserStoreBackend::kPrefix) + (table == StoreTable::Settings ? "settings/" : "save/") +
           std::string(key);
}

// A missing key gives a default StoredValue and adds no entry.
engine::StoredValue ReplayStoreBackend::Read(StoreTable table, std::string_view key) {
    const auto it = entries_.find(Name(table, key));
    return it == entries_.end() ? engine::StoredValue{} : engine::BrowserStoreBackend::Decode(it->second);
}

bool ReplayStoreBackend::Has(StoreTable table, std::string_view key) { return entries_.count(Name(table, key)) > 0; }

void ReplayStoreBackend::WriteInt(StoreTable table, std::string_view key, std::int64_t value) {
    entries_[Name(table, key)] = "i:" + std::to_string(value);
}

// The tag keeps the types apart: text 12 becomes t:12, integer 12 becomes i:12.
void ReplayStoreBackend::WriteText(StoreTable table, std::string_view key, std::string_view value) {
    entries_[Name(table, key)] = "t:" + std::string(value);
}

void ReplayStoreBackend::Erase(StoreTable table, std::string_view key) {
    const auto it = entries_.find(Name(table, key));
    if (it != entries_.end()) entries_.erase(it);
}
