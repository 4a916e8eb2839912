/*
 * Writes images to PNG files in the test temp folder and decodes them again with stb_image, a
 * separate decoder compiled privately into this test. A slip in the writer therefore shows up
 * instead of being undone by a matching slip in a reader. Images hold row 0 at the bottom while
 * the file holds the top row first, so comparisons with the file flip y.
 */
#include "engine/render/cpu/image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>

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
    // Replaces one blue texel. Alpha 128 with green still 255 on read-back shows that alpha is
    // kept and colour is not multiplied by it.
    img.Set(2, 1, {0, 255, 0, 128});
    const std::string path = ::testing::TempDir() + "image_test.png";
    std::string error;
    ASSERT_TRUE(img.WritePng(path, &error)) << error;
    int w = 0, h = 0, n = 0;
    // Asking for 4 channels gives four bytes per texel whatever the file stores, which the index
    // arithmetic below counts on.
    unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(px[2], 255);  // file row 0 = top = blue
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(px[2 * 4 + 1], 255);  // the green texel at the top right
    EXPECT_EQ(px[2 * 4 + 3], 128);
    EXPECT_EQ(px[3 * 4 + 0], 255);  // file row 1 = bottom = red
    stbi_image_free(px);
    std::remove(path.c_str());
}

// Every pixel reads back as it was, whatever the picture gives the packer to
// match: noise (nothing), flat runs longer than one match, rows like the row
// above, and rows too long for a match with the row above.
TEST(ImageTest, PngReadsBackPixelForPixel) {
    struct Case {
        const char* name;
        int width, height;
        std::function<glm::u8vec4(int, int)> pixel;
    };
    // A fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    const auto noise = [&rng](int, int) {
        const auto v = rng();
        return glm::u8vec4(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, v >> 24);
    };
    // The last case has rows of 9000 * 4 = 36000 bytes, more than the 32768 bytes deflate can look
    // back.
    const Case cases[] = {
        {"noise", 37, 23, noise},
        {"flat with stripes", 300, 200,
         [](int x, int y) {
             return x % 97 < 3 || y == 150 ? glm::u8vec4(9, 200, 30, 255) : glm::u8vec4(110, 180, 235, 255);
         }},
        {"vertical gradient", 64, 256, [](int, int y) { return glm::u8vec4(y, 255 - y, 128, 255); }},
        {"diagonal bands", 129, 65,
         [](int x, int y) { return glm::u8vec4((x + y) / 5 * 40, 0, (x + y) % 2 * 255, 200); }},
        {"wider than a match reaches", 9000, 3, [](int x, int y) { return glm::u8vec4(x / 700, y, x % 3, 255); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PixelImage img(c.width, c.height);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) img.Set(x, y, c.pixel(x, y));
        const std::string path = ::testing::TempDir() + "image_round_trip.png";
        std::string error;
        ASSERT_TRUE(img.WritePng(path, &error)) << error;
        int w = 0, h = 0, n = 0;
        unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
        ASSERT_NE(px, nullptr) << stbi_failure_reason();
        ASSERT_EQ(w, c.width);
        ASSERT_EQ(h, c.height);
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const unsigned char* p = px + (static_cast<std::size_t>(y) * w + x) * 4;
                // File row y is memory row h - 1 - y: with 3 rows, file row 0 is checked against
                // row 2. Mismatches are counted, so a bad file gives one failure instead of
                // thousands.
                if (glm::u8vec4(p[0], p[1], p[2], p[3]) != img.At(x, h - 1 - y)) ++wrong;
            }
        EXPECT_EQ(wrong, 0);
        stbi_image_free(px);
        std::remove(path.c_str());
    }
}

// The first image is valid, so its path is what must fail; the second path lies in the temp
// folder, so there it is the empty image.
TEST(ImageTest, UnwritablePathOrEmptyImageFailsNamingTheFile) {
    std::string error;
    EXPECT_FALSE(PixelImage(2, 2).WritePng("/nonexistent-dir/shot.png", &error));
    EXPECT_NE(error.find("/nonexistent-dir/shot.png"), std::string::npos);
    error.clear();
    EXPECT_FALSE(PixelImage().WritePng(::testing::TempDir() + "empty.png", &error));
    EXPECT_NE(error.find("empty.png"), std::string::npos);
}

}  // namespace
}  // namespace engine
