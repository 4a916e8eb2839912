#include "engine/store/browser_store_backend.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <string>

#include "engine/core/log.h"

namespace engine {
namespace {

// Each returns 0 (or null) when the browser refuses: local storage may be
// missing, throw on access (storage blocked) or throw on a write (full).
// The JavaScript inside EM_JS is not C++: clang-format would break it.
// clang-format off
EM_JS(int, copters_storage_usable, (), {
    try {
        // Storage can be present and still refuse writes, so only a real write proves it usable.
        // The probe is removed again before the entries are listed.
        var probe = 'copters/.probe';
        window.localStorage.setItem(probe, '1');
        window.localStorage.removeItem(probe);
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

// All our entries as "name\u0000value\u0000..." in one malloc'd UTF-8 string.
// An entry holding a NUL itself (edited by hand or by another program) would
// shift every pair after it, so it is left out, with a warning naming it.
// clang-format off
EM_JS(char*, copters_storage_dump, (const char* prefix), {
    try {
        var p = UTF8ToString(prefix);
        var parts = [];
        var s = window.localStorage;
        for (var i = 0; i < s.length; i++) {
            var k = s.key(i);
            if (k === null || !k.startsWith(p)) continue;
            var v = s.getItem(k);
            if (k.indexOf('\u0000') >= 0 || v.indexOf('\u0000') >= 0) {
                console.warn('Store: local storage entry ' + JSON.stringify(k) + ' holds a NUL character; it is not read');
                continue;
            }
            parts.push(k, v);
        }
        // The added separator ends the last value, and the NUL that stringToUTF8 writes after it
        // reads as an empty name, which ends the list. With no entries, the first name is already
        // empty.
        var text = parts.join('\u0000') + '\u0000';
        var n = lengthBytesUTF8(text) + 1;
        var out = _malloc(n);
        stringToUTF8(text, out, n);
        return out;
    } catch (e) {
        return 0;
    }
});
// clang-format on

// clang-format off
EM_JS(int, copters_storage_set, (const char* name, const char* value), {
    try {
        window.localStorage.setItem(UTF8ToString(name), UTF8ToString(value));
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

// clang-format off
EM_JS(int, copters_storage_remove, (const char* name), {
    try {
        window.localStorage.removeItem(UTF8ToString(name));
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

}  // namespace

StoredValue BrowserStoreBackend::Decode(const std::string& raw) {
    StoredValue v;
    // Two characters are enough here, since "t:" is a valid empty text; an integer needs at least
    // one more.
    if (raw.size() >= 2 && raw[1] == ':' && raw[0] == 't') {
        v.kind = StoredValue::Kind::Text;
        v.text = raw.substr(2);
        return v;
    }
    if (raw.size() >= 3 && raw[1] == ':' && raw[0] == 'i') {
        char* end = nullptr;
        const long long n = std::strtoll(raw.c_str() + 2, &end, 10);
        // The number must run to the end of the string: "i:12" gives 12, but "i:12x" stops at the
        // x and becomes Other.
        if (end && *end == '\0') {
            v.kind = StoredValue::Kind::Integer;
            v.integer = n;
            return v;
        }
    }
    v.kind = StoredValue::Kind::Other;
    return v;
}

std::string BrowserStoreBackend::EntryName(StoreTable table, std::string_view key) {
    return std::string(kPrefix) + (table == StoreTable::Settings ? "settings/" : "save/") + std::string(key);
}

StoreOpenResult BrowserStoreBackend::Open(const std::filesystem::path&) {
    Close();
    open_ = true;
    persistent_ = copters_storage_usable() != 0;
    if (!persistent_) {
        Log::Error("Store: " + Location().string() +
                   " is refused by the browser; progress lasts until the page closes");
        return StoreOpenResult::InMemory;
    }
    if (char* dump = copters_storage_dump(kPrefix)) {
        // Pairs of NUL-terminated strings; the list ends with an empty name.
        const char* p = dump;
        while (*p) {
            std::string name = p;
            p += name.size() + 1;
            std::string value = p;
            p += value.size() + 1;
            entries_[std::move(name)] = std::move(value);
            if (!*p) break;
        }
        std::free(dump);
    }
    return StoreOpenResult::Opened;
}

void BrowserStoreBackend::Close() {
    open_ = false;
    persistent_ = false;
    entries_.clear();
}

std::filesystem::path BrowserStoreBackend::Location() const {
    return open_ ? std::filesystem::path("local storage: copters/") : std::filesystem::path();
}

StoredValue BrowserStoreBackend::Read(StoreTable table, std::string_view key) {
    auto it = entries_.find(EntryName(table, key));
    if (it == entries_.end()) return {};
    return Decode(it->second);
}

bool BrowserStoreBackend::Has(StoreTable table, std::string_view key) {
    return entries_.count(EntryName(table, key)) > 0;
}

void BrowserStoreBackend::WriteInt(StoreTable table, std::string_view key, std::int64_t value) {
    Write(table, key, "i:" + std::to_string(value));
}

void BrowserStoreBackend::WriteText(StoreTable table, std::string_view key, std::string_view value) {
    Write(table, key, "t:" + std::string(value));
}

void BrowserStoreBackend::Write(StoreTable table, std::string_view key, std::string raw) {
    const std::string name = EntryName(table, key);
    // The browser's strings cross as NUL-terminated text: a NUL would cut the value short.
    if (persistent_ && raw.find('\0') != std::string::npos) {
        Log::Error("Store: " + name +
                   " holds a NUL character, which local storage cannot keep; it lasts until the page closes");
        entries_[name] = std::move(raw);
        return;
    }
    if (persistent_ && !copters_storage_set(name.c_str(), raw.c_str()))
        LoseStorage("refused a write of " + name + " (storage full or blocked)");
    entries_[name] = std::move(raw);
}

void BrowserStoreBackend::Erase(StoreTable table, std::string_view key) {
    const std::string name = EntryName(table, key);
    if (persistent_ && !copters_storage_remove(name.c_str())) LoseStorage("refused to remove " + name);
    entries_.erase(name);
}

// Callers test persistent_ before touching the storage, so clearing it here also limits this error
// to one for each Open.
void BrowserStoreBackend::LoseStorage(const std::string& why) {
    persistent_ = false;
    Log::Error("Store: local storage " + why + "; progress from now on lasts until the page closes");
}

}  // namespace engine
