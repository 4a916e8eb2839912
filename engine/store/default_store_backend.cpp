/*
 * Makes SQLite the default store; the caller owns the returned backend.
 */
#include "engine/store/sqlite_store_backend.h"

namespace engine {

std::unique_ptr<StoreBackend> MakeDefaultStoreBackend() { return std::make_unique<SqliteStoreBackend>(); }

}  // namespace engine
