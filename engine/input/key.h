#pragma once
// Keyboard keys the game and its tools look at, with the names scripts use.
#include <optional>
#include <string_view>

namespace engine {

enum class Key {
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Escape,
    Space,
    Return,
    Tab,
    Backspace,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    Count  // number of keys, not a key
};

constexpr int kKeyCount = static_cast<int>(Key::Count);

// "R", "F11", "Escape", "Space", "UpArrow", "0"...; empty for Key::Count.
std::string_view KeyName(Key key);
// Case-insensitive; digits "0".."9" and "Alpha0".."Alpha9" both name the number keys,
// "Up"/"Down"/"Left"/"Right" and "Esc"/"Enter" are accepted too.
std::optional<Key> KeyFromName(std::string_view name);

}  // namespace engine
