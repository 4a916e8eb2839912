#include "engine/render/cpu/image.h"

#include <algorithm>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

glm::u8vec4 PixelImage::At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

void PixelImage::Set(int x, int y, const glm::u8vec4& c) {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    rgba[i] = c.r;
    rgba[i + 1] = c.g;
    rgba[i + 2] = c.b;
    rgba[i + 3] = c.a;
}

bool PixelImage::WritePng(const std::string& path, std::string* error) const {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        if (error) *error = "cannot write '" + path + "': the image is empty or its pixel array has the wrong size";
        return false;
    }
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> topDown(rgba.size());
    for (int r = 0; r < height; ++r)
        std::copy_n(rgba.begin() + static_cast<std::ptrdiff_t>(r * stride), stride,
                    topDown.begin() + static_cast<std::ptrdiff_t>((height - 1 - r) * stride));
    // A frame of flat colours packs as small with no row filter as with the best of five, and a short
    // match search: the write is half as long, which a drawn start with a screenshot feels.
    stbi_write_force_png_filter = 0;
    stbi_write_png_compression_level = 5;
    if (!stbi_write_png(path.c_str(), width, height, 4, topDown.data(), static_cast<int>(stride))) {
        if (error) *error = "cannot write '" + path + "': the folder is missing or not writable";
        return false;
    }
    return true;
}

}  // namespace engine
