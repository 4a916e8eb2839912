/*
 * Gives PixelImage its pixel access and PNG output. Set and At share one index formula over the
 * rgba array; WritePng checks that array, turns its bottom-first rows top first and packs them
 * with DeflateRows into chunks joined in memory. The file is opened after the whole PNG is built,
 * so a malformed image leaves an existing file untouched.
 */
#include "engine/render/cpu/image.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "engine/render/cpu/png_deflate.h"

namespace engine {
namespace {

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        // Runs the eight bits of n through the reflected CRC-32 polynomial: n = 128 shifts down to
        // 1 in seven steps and the eighth gives 0xEDB88320.
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[n] = c;
    }
    return t;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// A chunk: its length, type, data and the CRC of type and data.
void PutChunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::vector<std::uint8_t>& data) {
    PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
    // The CRC must leave out the length field, so its range starts after it.
    const std::size_t from = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = from; i < out.size(); ++i) crc = kCrcTable[(crc ^ out[i]) & 0xFFu] ^ (crc >> 8);
    PutBigEndian(out, crc ^ 0xFFFFFFFFu);
}

}  // namespace

glm::u8vec4 PixelImage::At(int x, int y) const {
    // Four bytes a pixel, row by row: in an image 4 wide, (1, 2) starts at (2 * 4 + 1) * 4 = 36.
    // The coordinates are not checked here, so they must satisfy Contains.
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
    // Rows top first, each led by its filter byte: none, since a frame of flat
    // colours packs as small without one and the rows above are matched anyway.
    std::vector<std::uint8_t> rows((stride + 1) * static_cast<std::size_t>(height));
    for (int r = 0; r < height; ++r) {
        // Row 0 is the bottom one and goes last: with height 3, r = 0 lands in output row 2.
        std::uint8_t* row = rows.data() + static_cast<std::size_t>(height - 1 - r) * (stride + 1);
        row[0] = 0;
        std::copy_n(rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(r) * stride), stride, row + 1);
    }
    std::vector<std::uint8_t> header;
    PutBigEndian(header, static_cast<std::uint32_t>(width));
    PutBigEndian(header, static_cast<std::uint32_t>(height));
    // 8 bits a channel, RGBA, deflate, the one filter method, not interlaced.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", DeflateRows(rows.data(), rows.size(), stride + 1, 4));
    PutChunk(file, "IEND", {});
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool written = f != nullptr;
    if (f) {
        written = std::fwrite(file.data(), 1, file.size(), f) == file.size();
        // fclose stands first in the condition so the file is closed even after a short write. It
        // also flushes buffered bytes, so its failure counts as a failed write.
        written = std::fclose(f) == 0 && written;
    }
    if (!written) {
        if (error) *error = "cannot write '" + path + "': the folder is missing or not writable";
        return false;
    }
    return true;
}

}  // namespace engine
