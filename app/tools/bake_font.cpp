// Bakes the game's font ahead of time: bake_font IN.ttf OUT.font. The content
// folder ships the result beside the .ttf, so a start loads the atlas as it is
// instead of drawing every glyph's distance field (tens of milliseconds):
//   build/release/app/bake_font content/fonts/DejaVuSans.ttf content/fonts/DejaVuSans.font
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/cpu/font.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bake_font IN.ttf OUT.font\n");
        return 1;
    }
    std::string error;
    std::unique_ptr<engine::Font> font = engine::Font::Load(argv[1], {}, &error);
    if (!font) {
        std::fprintf(stderr, "bake_font: %s\n", error.c_str());
        return 1;
    }
    const std::vector<std::uint8_t> baked = font->SaveBaked();
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(baked.data()), static_cast<std::streamsize>(baked.size()));
    if (!out.flush()) {
        std::fprintf(stderr, "bake_font: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
