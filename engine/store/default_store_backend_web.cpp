/*
 * Makes browser local storage the default store, owned by the caller.
 */
#include "engine/store/browser_store_backend.h"

namespace engine {

std::unique_ptr<StoreBackend> MakeDefaultStoreBackend() { return std::make_unique<BrowserStoreBackend>(); }

}  // namespace engine
