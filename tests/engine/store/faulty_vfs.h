/*
 * Registers a second SQLite file layer under its own name that passes calls to the system's layer
 * and can refuse writes on demand. The constructor copies the system's sqlite3_vfs and swaps in
 * Open, which places a small File header ahead of the system's own file object. SQLite then calls
 * through the shared methods_ table, whose entries find the real file in that header and forward
 * to it. Only xWrite consults diskFull, so a test flips that flag on the single instance from
 * Get() while a database opened under kName is in use.
 */
#pragma once
// A SQLite file layer over the system's that a test can make fail like a full
// disk: every write then returns SQLITE_FULL, as the system's layer does on
// ENOSPC. Root ignores permissions and no test may fill a real disk, so this
// is how the store's tests meet a disk that takes no more.
#include <sqlite3.h>

#include <atomic>

namespace copters_test {

class FaultyVfs {
public:
    static constexpr const char* kName = "copters-faulty";

    // Registers the layer once (not as the default) and returns it.
    static FaultyVfs& Get() {
        // SQLite keeps the pointer to vfs_ after registration, so the object has to live as long
        // as the process may open files; a function-local static gives that and registers on the
        // first call.
        static FaultyVfs vfs;
        return vfs;
    }

    // Both values belong to the one shared instance and nothing here resets them: a test that sets
    // diskFull has to clear it, and one that counts refusals should compare with the count it
    // started from.
    std::atomic<bool> diskFull{false};
    std::atomic<int> writesRefused{0};

private:
    // SQLite hands back a sqlite3_file pointer that is cast to File, so base must stay the first
    // member.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };

    FaultyVfs() {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.iVersion = 2;
        vfs_.zName = kName;
        // SQLite allocates szOsFile bytes per open file. The block must hold this header and the
        // system's object behind it: with 8-byte pointers the header takes 16 bytes, so the real
        // file starts at offset 16.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        // Lets the static Open get back to this object through Self().
        vfs_.pAppData = this;
        vfs_.xOpen = &Open;
        vfs_.pNext = nullptr;
        // The 0 leaves the default layer as it was, so only connections that ask for kName come
        // through here.
        sqlite3_vfs_register(&vfs_, 0);
    }

    static FaultyVfs& Self(sqlite3_vfs* v) { return *static_cast<FaultyVfs*>(v->pAppData); }
    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int Open(sqlite3_vfs* v, const char* name, sqlite3_file* f, int flags, int* outFlags) {
        FaultyVfs& self = Self(v);
        File* file = reinterpret_cast<File*>(f);
        file->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + sizeof(File));
        // The system's layer gets its own sqlite3_vfs, not v, because v's pAppData now points to
        // this class.
        const int rc = self.real_->xOpen(self.real_, name, file->real, flags, outFlags);
        if (rc != SQLITE_OK || !file->real->pMethods) {
            // SQLite calls xClose only on a file whose pMethods is set, so null tells it there is
            // nothing to close through this layer.
            file->base.pMethods = nullptr;
            return rc;
        }
        self.MakeMethods(file->real->pMethods);
        file->base.pMethods = &self.methods_;
        return SQLITE_OK;
    }

    // Fills the table from the first file opened and leaves it alone afterwards. Later files share
    // it, yet each lambda calls through its own file's pMethods, so a file with a different system
    // table still reaches the right functions.
    void MakeMethods(const sqlite3_io_methods* real) {
        if (methodsMade_) return;
        methodsMade_ = true;
        // The copy keeps the system's iVersion, which tells SQLite which of the optional methods
        // below exist.
        methods_ = *real;
        methods_.xClose = [](sqlite3_file* f) {
            sqlite3_file* r = Real(f);
            return r->pMethods->xClose(r);
        };
        methods_.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
            sqlite3_file* r = Real(f);
            return r->pMethods->xRead(r, p, n, o);
        };
        methods_.xWrite = [](sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
            // Checked on each write, so the disk can fill up and recover while the database stays
            // open. A refused write never reaches the real file, whose contents stay as they were.
            if (Get().diskFull) {
                ++Get().writesRefused;
                return SQLITE_FULL;
            }
            sqlite3_file* r = Real(f);
            return r->pMethods->xWrite(r, p, n, o);
        };
        methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 s) {
            sqlite3_file* r = Real(f);
            return r->pMethods->xTruncate(r, s);
        };
        methods_.xSync = [](sqlite3_file* f, int flags) {
            sqlite3_file* r = Real(f);
            return r->pMethods->xSync(r, flags);
        };
        methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) {
            sqlite3_file* r = Real(f);
            return r->pMethods->xFileSize(r, s);
        };
        methods_.xLock = [](sqlite3_file* f, int l) {
            sqlite3_file* r = Real(f);
            return r->pMethods->xLock(r, l);
        };
        methods_.xUnlock = [](sqlite3_file* f, int l) {
            sqlite3_file* r = Real(f);
            return r->pMethods->xUnlock(r, l);
        };
        methods_.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            sqlite3_file* r = Real(f);
            return r->pMethods->xCheckReservedLock(r, out);
        };
        methods_.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            sqlite3_file* r = Real(f);
            return r->pMethods->xFileControl(r, op, arg);
        };
        methods_.xSectorSize = [](sqlite3_file* f) {
            sqlite3_file* r = Real(f);
            return r->pMethods->xSectorSize(r);
        };
        methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
            sqlite3_file* r = Real(f);
            return r->pMethods->xDeviceCharacteristics(r);
        };
        // The shared-memory calls, which write-ahead logging uses, exist from version 2 on. They
        // need wrapping too: the copied pointers would otherwise receive this layer's File where
        // the system expects its own object.
        if (real->iVersion >= 2) {
            methods_.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
                sqlite3_file* r = Real(f);
                return r->pMethods->xShmMap(r, page, size, extend, out);
            };
            methods_.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
                sqlite3_file* r = Real(f);
                return r->pMethods->xShmLock(r, offset, n, flags);
            };
            methods_.xShmBarrier = [](sqlite3_file* f) {
                sqlite3_file* r = Real(f);
                r->pMethods->xShmBarrier(r);
            };
            methods_.xShmUnmap = [](sqlite3_file* f, int del) {
                sqlite3_file* r = Real(f);
                return r->pMethods->xShmUnmap(r, del);
            };
        }
        // Memory-mapped reads come with version 3 and need the same unwrapping.
        if (real->iVersion >= 3) {
            methods_.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** out) {
                sqlite3_file* r = Real(f);
                return r->pMethods->xFetch(r, o, n, out);
            };
            methods_.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
                sqlite3_file* r = Real(f);
                return r->pMethods->xUnfetch(r, o, p);
            };
        }
    }

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    sqlite3_io_methods methods_{};
    bool methodsMade_ = false;
};

}  // namespace copters_test
