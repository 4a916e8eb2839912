#pragma once
// Moments: the game names the moments a watcher may want to see (a gate
// passed, a copter lost, a panel shown) as they happen. Nothing listens in a
// game someone plays; the program's --moments option writes them, with their
// frames, so that pictures of a session can be picked from what happened in
// it rather than from frame numbers that move whenever the play does.
// Noting a moment changes nothing in play.
//
//   Moments::Note("boss_fight");
#include <functional>
#include <string_view>

namespace Moments {

using Listener = std::function<void(std::string_view name)>;

// The one listener (an empty one stops listening).
void Listen(Listener listener);
// Tells the listener, if there is one.
void Note(std::string_view name);

}  // namespace Moments
