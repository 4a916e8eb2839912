#pragma once
// An RGBA8 picture as read back from the screen: row 0 is the BOTTOM row, like
// screen pixels, so At(x, y) uses the engine's bottom-left origin.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4

    PixelImage() = default;
    PixelImage(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}

    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    glm::u8vec4 At(int x, int y) const;
    void Set(int x, int y, const glm::u8vec4& c);

    // Writes a PNG (top row first, as viewers expect). False with a message
    // naming the file when it cannot be written.
    bool WritePng(const std::string& path, std::string* error = nullptr) const;
};

}  // namespace engine
