/*
 * Holds the listener in a function-local static, built at first use, so Note may come before any
 * Listen.
 */
#include "game/shared/moments.h"

#include <utility>

namespace Moments {
namespace {
Listener& Current() {
    static Listener listener;
    return listener;
}
}  // namespace

void Listen(Listener listener) { Current() = std::move(listener); }

void Note(std::string_view name) {
    if (const Listener& l = Current()) l(name);
}

}  // namespace Moments
