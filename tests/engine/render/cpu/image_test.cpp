/*
 * Writes small images to PNG and checks the result, reading a good file back through stb_image so
 * that row order, colour and alpha are judged from the file itself. Images that cannot be written
 * must return false with a message that holds the path.
 */
#include "engine/render/cpu/image.h"

#include <gtest/gtest.h>

#include <cstdio>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {
namespace {

TEST(ImageTest, PngIsWrittenTopRowFirst) {
    PixelImage img(3, 2);
    for (int x = 0; x < 3; ++x) {
        img.Set(x, 0, {255, 0, 0, 255});  // bottom row red
        img.Set(x, 1, {0, 0, 255, 255});  // top row blue
    }
    img.Set(2, 1, {0, 255, 0, 128});
    const std::string path = ::testing::TempDir() + "image_test.png";
    std::string error;
    ASSERT_TRUE(img.WritePng(path, &error)) << error;
    int w = 0, h = 0, n = 0;
    // Asking for 4 channels makes a texel 4 bytes and a row of three 12, so px[2 * 4 + 1] is the
    // third texel's green.
    unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(px[2], 255);       // file row 0 = top = blue
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(px[2 * 4 + 1], 255);  // the green texel at the top right
    EXPECT_EQ(px[2 * 4 + 3], 128);
    EXPECT_EQ(px[3 * 4 + 0], 255);  // file row 1 = bottom = red
    stbi_image_free(px);
    std::remove(path.c_str());
}

TEST(ImageTest, UnwritablePathOrEmptyImageFailsNamingTheFile) {
    std::string error;
    EXPECT_FALSE(PixelImage(2, 2).WritePng("/nonexistent-dir/shot.png", &error));
    EXPECT_NE(error.find("/nonexistent-dir/shot.png"), std::string::npos);
    error.clear();
    // The folder is the one written to above, so the missing pixels cause this failure.
    EXPECT_FALSE(PixelImage().WritePng(::testing::TempDir() + "empty.png", &error));
    EXPECT_NE(error.find("empty.png"), std::string::npos);
}

}  // namespace
}  // namespace engine
