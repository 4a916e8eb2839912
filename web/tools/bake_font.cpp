// Bakes the game's font ahead of time for the web page, run under node while
// the page is built: bake_font IN.ttf OUT.font. The page then loads the atlas
// as it is instead of shipping the .ttf and baking it while it starts.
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
