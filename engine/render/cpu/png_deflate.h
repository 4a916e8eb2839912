#pragma once
// A zlib stream for the PNG writer, made for our frames: large runs of one
// colour and rows like the row above. Each byte run is matched only against
// the pixel before it and the pixel above it (no search), with the fixed codes
// of deflate, so the whole frame packs in one quick pass, about as small as a
// general search makes it.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// data is the PNG's filtered image: rows of rowBytes (the filter byte and the pixels).
std::vector<std::uint8_t> DeflateRows(const std::uint8_t* data, std::size_t size, std::size_t rowBytes,
                                      std::size_t pixelBytes);

}  // namespace engine
