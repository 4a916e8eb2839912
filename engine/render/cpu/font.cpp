/*
 * Turns TrueType bytes, or bytes SaveBaked wrote earlier, into a Font that can measure and lay out
 * UTF-8 text. Loading a .ttf runs in a fixed order: MeasureGlyphs sizes the bitmaps, PackShelves
 * gives them slots, and PlaceGlyphs derives uvs from the slots once the atlas height is known.
 * Pixels wait until Atlas() calls DrawAtlas, and kerning is looked up pair by pair in Kern.
 * LoadBaked fills the same fields directly and needs neither step. Metrics are kept in bake
 * pixels, and the public calls scale them by size / bakePixelSize.
 */
#include "engine/render/cpu/font.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <mutex>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace engine {

namespace {
// Declared early because Impl's method signatures name it; the definition follows further down.
struct Bitmap;
}  // namespace

// Working state behind a Font. Both loaders create it, since Kern and Atlas() dereference impl_
// whatever the font came from.
struct Font::Impl {
    // info keeps pointers into these bytes, so they must stay put and unchanged for as long as
    // glyphs or kerning may still be read. Empty for a baked font.
    std::vector<std::uint8_t> ttf;
    stbtt_fontinfo info{};
    // Pair -> bake pixels. A .ttf's pairs are looked up as texts first use
    // them (zeros kept too, so each is asked once); a baked font brings all
    // its non-zero pairs, and a pair it lacks is zero.
    std::unordered_map<std::uint64_t, float> kerning;
    // Set by LoadBaked: a pair missing from kerning is then zero, and Kern must not turn to info,
    // which a baked font leaves uninitialised.
    bool allKerning = false;
    // Filled by MeasureGlyphs so that Kern can go from code point to glyph without searching the
    // font again.
    std::unordered_map<char32_t, int> glyphIndex;  // .ttf only
    // Where each glyph's bitmap goes in the atlas (top-down rows), drawn on
    // first use; empty for a font read back baked.
    struct Slot {
        int glyphIndex = 0;
        int x = 0, y = 0, w = 0, h = 0;
    };
    // In code point order, skipping glyphs without a bitmap. PlaceGlyphs depends on that order to
    // match slots to code points.
    std::vector<Slot> slots;
    // Font units to bake pixels.
    float scale = 0;
    // Lets const Atlas() draw exactly once, even when several threads ask first at the same
    // moment.
    std::once_flag drawn;

    // Loading a .ttf, step by step: each glyph's metrics and bitmap size, the
    // shelves they pack on (returns the atlas height), their places in the atlas.
    void MeasureGlyphs(Font& font, const std::vector<char32_t>& cps, std::vector<Bitmap>& bitmaps,
                       std::vector<int>& glyphIndices);
    int PackShelves(const std::vector<Bitmap>& bitmaps, const std::vector<int>& glyphIndices, int width);
    void PlaceGlyphs(Font& font, const std::vector<char32_t>& cps, const std::vector<Bitmap>& bitmaps, int width,
                     int height) const;
};

namespace {

// The lead byte gives the number of continuation bytes, and each of those adds six bits. For
// example C3 A9: extra is 1, C3 & 1f = 3, then (3 << 6) | 29 hex = E9 hex, which is é.
std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xe ? 2 : (b >> 3) == 0x1e ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
            ++i;  // stray or truncated byte: skip it, the rest of the text still shows
            continue;
        }
        // The mask strips the length marker from the lead byte: 1f, 0f or 07 hex for one, two or
        // three continuation bytes.
        char32_t cp = extra == 0 ? b : (b & (0x3f >> extra));
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((c & 0xc0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3f);
        }
        // After a bad continuation byte move on by one byte only, because the byte that broke the
        // sequence may itself start a valid character.
        i += ok ? static_cast<std::size_t>(extra) + 1 : 1;
        if (ok) out.push_back(cp);
    }
    return out;
}

// First character in the high 32 bits, so (a, b) and (b, a) get different keys. Baked files store
// this key as it is, so changing it changes the format.
std::uint64_t PairKey(char32_t a, char32_t b) { return (static_cast<std::uint64_t>(a) << 32) | b; }

// Latin-1 printable: ASCII 32..126 and 160..255.
std::vector<char32_t> BakedCodepoints() {
    // 95 + 96 = 191 code points. Anything outside them has no glyph in a font loaded from a .ttf,
    // and layout skips it.
    std::vector<char32_t> cps;
    for (char32_t c = 32; c <= 126; ++c) cps.push_back(c);
    for (char32_t c = 160; c <= 255; ++c) cps.push_back(c);
    return cps;
}

// Planned size and offset of one glyph's bitmap, border included, in stb's y-down pixels. A zero
// size marks a glyph that is absent or has nothing to draw, and packing and placing both pass over
// it.
struct Bitmap {
    int w = 0, h = 0, xoff = 0, yoff = 0;
    std::vector<std::uint8_t> pixels;  // top row first
};

// The baked form: this magic, then little-endian fields as SaveBaked writes them.
constexpr char kBakedMagic[8] = {'C', 'S', 'Q', 'F', 'O', 'N', 'T', '1'};

class BakedWriter {
public:
    // Appends the value's bytes as they lie in memory, so the argument's type sets the field's
    // width in the file. Callers cast enums, ints and bools to fixed-width types for that reason.
    template <typename T>
    void Put(T v) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
        out.insert(out.end(), p, p + sizeof v);
    }
    std::vector<std::uint8_t> out;
};

// Cursor over bytes it does not own; the vector must outlive the reader. at must stay within
// data.size(), or the unsigned subtractions in Get and Left would wrap round.
class BakedReader {
public:
    explicit BakedReader(const std::vector<std::uint8_t>& d) : data(d) {}
    template <typename T>
    bool Get(T& v) {
        // On a short read nothing moves: v and at keep their values, so LoadBaked's error message
        // can report where the data ran out.
        if (data.size() - at < sizeof v) return false;
        std::memcpy(&v, data.data() + at, sizeof v);
        at += sizeof v;
        return true;
    }
    std::size_t Left() const { return data.size() - at; }
    const std::vector<std::uint8_t>& data;
    std::size_t at = 0;
};

}  // namespace

// Defined here, where Impl is complete, because destroying the unique_ptr needs its full type.
Font::~Font() = default;

// The order and width of the fields must match LoadBaked exactly. The magic takes 8 bytes and the
// header 32, so the glyph count sits at byte 40.
std::vector<std::uint8_t> Font::SaveBaked() const {
    BakedWriter w;
    w.out.assign(kBakedMagic, kBakedMagic + sizeof kBakedMagic);
    w.Put(options_.bakePixelSize);
    w.Put(static_cast<std::int32_t>(options_.kind));
    w.Put(static_cast<std::int32_t>(options_.spread));
    w.Put(ascent_);
    w.Put(descent_);
    w.Put(lineGap_);
    w.Put(whiteUv_.x);
    w.Put(whiteUv_.y);
    // Glyphs in code point order so the same font always bakes the same bytes.
    std::vector<char32_t> cps;
    for (const auto& [cp, g] : glyphs_) cps.push_back(cp);
    std::sort(cps.begin(), cps.end());
    w.Put(static_cast<std::uint32_t>(cps.size()));
    for (char32_t cp : cps) {
        const Glyph& g = glyphs_.at(cp);
        w.Put(static_cast<std::uint32_t>(cp));
        for (float f :
             {g.advance, g.offset.x, g.offset.y, g.size.x, g.size.y, g.uvMin.x, g.uvMin.y, g.uvMax.x, g.uvMax.y})
            w.Put(f);
        w.Put(static_cast<std::uint8_t>(g.hasBitmap ? 1 : 0));
    }
    // Kern is asked for every ordered pair, 191 x 191 = 36481 for a font with the full set, which
    // also fills the cache of a .ttf font. Zeros are left out because LoadBaked marks the table as
    // complete.
    std::vector<std::pair<std::uint64_t, float>> kerning;
    for (char32_t a : cps)
        for (char32_t b : cps)
            if (float k = Kern(a, b); k != 0.0f) kerning.emplace_back(PairKey(a, b), k);
    w.Put(static_cast<std::uint32_t>(kerning.size()));
    for (const auto& [key, k] : kerning) {
        w.Put(key);
        w.Put(k);
    }
    // Draws the pixels first if no one has asked for them yet.
    const FontAtlas& atlas = Atlas();
    w.Put(static_cast<std::int32_t>(atlas.width));
    w.Put(static_cast<std::int32_t>(atlas.height));
    w.out.insert(w.out.end(), atlas.pixels.begin(), atlas.pixels.end());
    // w.out is a member of a local, which a plain return would copy.
    return std::move(w.out);
}

std::unique_ptr<Font> Font::LoadBaked(const std::vector<std::uint8_t>& data, const std::string& name,
                                      std::string* error) {
    BakedReader r(data);
    // The caller has already matched the magic, so data holds at least these bytes.
    r.at = sizeof kBakedMagic;
    auto fail = [&](const std::string& why) -> std::unique_ptr<Font> {
        if (error) *error = "font '" + name + "': baked font " + why + " (at byte " + std::to_string(r.at) + ")";
        return nullptr;
    };
    std::unique_ptr<Font> font(new Font());
    font->impl_ = std::make_unique<Impl>();
    font->name_ = name;
    std::int32_t kind = 0, spread = 0;
    if (!r.Get(font->options_.bakePixelSize) || !r.Get(kind) || !r.Get(spread) || !r.Get(font->ascent_) ||
        !r.Get(font->descent_) || !r.Get(font->lineGap_) || !r.Get(font->whiteUv_.x) || !r.Get(font->whiteUv_.y))
        return fail("is cut short in its header");
    // Written as a negated range so that a NaN in the data fails as well.
    if (!(font->options_.bakePixelSize >= 4.0f && font->options_.bakePixelSize <= 256.0f))
        return fail("has a bake size outside 4..256 pixels");
    // Checked while still an integer, before it is cast to the enum.
    if (kind != static_cast<std::int32_t>(FontAtlasKind::Coverage) &&
        kind != static_cast<std::int32_t>(FontAtlasKind::DistanceField))
        return fail("has an unknown atlas kind " + std::to_string(kind));
    font->options_.kind = static_cast<FontAtlasKind>(kind);
    font->options_.spread = std::clamp(spread, 1, 32);
    std::uint32_t glyphCount = 0;
    // One glyph takes 4 + 9 x 4 + 1 = 41 bytes. Dividing what is left avoids an overflowing
    // product, and once the count passes, the reads in the loop cannot run short, so their results
    // are not tested.
    if (!r.Get(glyphCount) || glyphCount > r.Left() / 41) return fail("is cut short in its glyphs");
    for (std::uint32_t i = 0; i < glyphCount; ++i) {
        std::uint32_t cp = 0;
        Glyph g;
        std::uint8_t hasBitmap = 0;
        r.Get(cp);
        for (float* f : {&g.advance, &g.offset.x, &g.offset.y, &g.size.x, &g.size.y, &g.uvMin.x, &g.uvMin.y, &g.uvMax.x,
                         &g.uvMax.y})
            r.Get(*f);
        r.Get(hasBitmap);
        g.hasBitmap = hasBitmap != 0;
        font->glyphs_[static_cast<char32_t>(cp)] = g;
    }
    std::uint32_t kernCount = 0;
    // A pair takes 8 + 4 = 12 bytes; the same up-front check covers the loop below.
    if (!r.Get(kernCount) || kernCount > r.Left() / 12) return fail("is cut short in its kerning");
    for (std::uint32_t i = 0; i < kernCount; ++i) {
        std::uint64_t key = 0;
        float k = 0;
        r.Get(key);
        r.Get(k);
        font->impl_->kerning[key] = k;
    }
    font->impl_->allKerning = true;
    std::int32_t width = 0, height = 0;
    if (!r.Get(width) || !r.Get(height)) return fail("is cut short before its atlas");
    // The pixels must fill the rest of the data exactly, so trailing bytes are refused as well as
    // missing ones. The size limits come first, which keeps negative values out of the
    // multiplication.
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096 ||
        r.Left() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return fail("has an atlas of " + std::to_string(width) + " x " + std::to_string(height) + " but " +
                    std::to_string(r.Left()) + " bytes of pixels");
    font->atlas_.width = width;
    font->atlas_.height = height;
    // Having pixels but no slots is how DrawAtlas recognises a font that needs no drawing.
    font->atlas_.pixels.assign(data.begin() + static_cast<std::ptrdiff_t>(r.at), data.end());
    return font;
}

std::unique_ptr<Font> Font::Load(const std::string& path, const FontOptions& options, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "font file '" + path + "' cannot be opened";
        return nullptr;
    }
    // In one read: a character at a time was a third of the font's load.
    in.seekg(0, std::ios::end);
    // -1 when the seek or tell fails, which the size < 0 test below catches.
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    // A folder "opens" too, and seeks to a nonsense end.
    constexpr std::streamoff kLargest = std::streamoff{64} << 20;
    if (size < 0 || size > kLargest) {
        if (error) *error = "font file '" + path + "' is not a readable file of at most 64 MB";
        return nullptr;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // An empty file passes here, since reading zero bytes succeeds, and then fails in
    // LoadFromMemory.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        if (error) *error = "font file '" + path + "' cannot be read";
        return nullptr;
    }
    return LoadFromMemory(std::move(bytes), path, options, error);
}

// Size every glyph's bitmap from its outline box (the distance field pads
// it by the spread); the pixels wait for Atlas().
void Font::Impl::MeasureGlyphs(Font& font, const std::vector<char32_t>& cps, std::vector<Bitmap>& bitmaps,
                               std::vector<int>& glyphIndices) {
    const bool sdf = font.options_.kind == FontAtlasKind::DistanceField;
    const int spread = font.options_.spread;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        glyphIndices[i] = stbtt_FindGlyphIndex(&info, static_cast<int>(cps[i]));
        // Index 0 is the font's "missing glyph". With no entry in glyphs_, Find returns null for
        // this character.
        if (glyphIndices[i] == 0) continue;  // the font lacks it: layout will skip it
        glyphIndex[cps[i]] = glyphIndices[i];
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&info, glyphIndices[i], &advance, &bearing);
        Glyph g;
        g.advance = static_cast<float>(advance) * scale;
        Bitmap& bm = bitmaps[i];
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBoxSubpixel(&info, glyphIndices[i], scale, scale, 0.0f, 0.0f, &x0, &y0, &x1, &y1);
        if (x1 > x0 && y1 > y0) {
            // The field needs room to fade out over spread pixels; plain coverage gets one empty
            // texel so that filtering does not pick up a neighbour. DrawAtlas relies on these same
            // margins.
            const int pad = sdf ? spread : 1;
            bm.w = x1 - x0 + 2 * pad;
            bm.h = y1 - y0 + 2 * pad;
            bm.xoff = x0 - pad;
            bm.yoff = y0 - pad;
        }
        // A space has no outline, so it ends up with an advance but no bitmap.
        g.hasBitmap = bm.w > 0 && bm.h > 0;
        if (g.hasBitmap) {
            g.size = {static_cast<float>(bm.w), static_cast<float>(bm.h)};
            // stb counts y downwards, the glyph offset upwards, and it names the bottom edge. With
            // y0 = -30, y1 = 10 and pad 6: yoff = -36, h = 52, offset.y = 36 - 52 = -16.
            g.offset = {static_cast<float>(bm.xoff), static_cast<float>(-bm.yoff - bm.h)};
        }
        font.glyphs_[cps[i]] = g;
    }
}

// Shelf packing into a fixed width; a 4x4 white block goes first.
int Font::Impl::PackShelves(const std::vector<Bitmap>& bitmaps, const std::vector<int>& glyphIndices, int width) {
    const int gap = 1;
    // Starts right of the white block, whose 4 rows count towards the first shelf's height.
    int x = 4 + gap, y = 0, shelf = 4;
    for (std::size_t i = 0; i < bitmaps.size(); ++i) {
        const Bitmap& bm = bitmaps[i];
        if (bm.w <= 0 || bm.h <= 0) continue;
        // A glyph that ends exactly at the width still fits. At width 1024 with x = 1000, a 30
        // wide glyph would reach 1030 and opens a new shelf.
        if (x + bm.w > width) {
            x = 0;
            y += shelf + gap;
            shelf = 0;
        }
        slots.push_back({glyphIndices[i], x, y, bm.w, bm.h});
        x += bm.w + gap;
        shelf = std::max(shelf, bm.h);
    }
    // Doubled until the last shelf fits, so the height is a power of two of at least 16: 300 used
    // rows give 512.
    int height = 16;
    while (height < y + shelf) height *= 2;
    return height;
}

void Font::Impl::PlaceGlyphs(Font& font, const std::vector<char32_t>& cps, const std::vector<Bitmap>& bitmaps,
                             int width, int height) const {
    const auto W = static_cast<float>(width), H = static_cast<float>(height);
    std::size_t slot = 0;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        const Bitmap& bm = bitmaps[i];
        // Must skip exactly what PackShelves skipped, or slot would drift and glyphs would get
        // each other's uvs.
        if (bm.w <= 0 || bm.h <= 0) continue;
        const Slot& s = slots[slot++];
        Glyph& g = font.glyphs_[cps[i]];
        // Slots count rows from the top and uv from the bottom, hence the flip. For s.y = 0, h =
        // 40 and height 512, v runs from 472 / 512 to 1.
        g.uvMin = {static_cast<float>(s.x) / W, static_cast<float>(height - s.y - bm.h) / H};
        g.uvMax = {static_cast<float>(s.x + bm.w) / W, static_cast<float>(height - s.y) / H};
    }
}

std::unique_ptr<Font> Font::LoadFromMemory(std::vector<std::uint8_t> ttf, const std::string& name,
                                           const FontOptions& options, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<Font> {
        if (error) *error = "font '" + name + "': " + why;
        return nullptr;
    };
    // Comes before the options check because a baked font carries its own options and ignores the
    // ones passed in.
    if (ttf.size() >= sizeof kBakedMagic && std::memcmp(ttf.data(), kBakedMagic, sizeof kBakedMagic) == 0)
        return LoadBaked(ttf, name, error);
    if (options.bakePixelSize < 4.0f || options.bakePixelSize > 256.0f)
        return fail("bake size " + std::to_string(options.bakePixelSize) + " is outside 4..256 pixels");
    std::unique_ptr<Font> font(new Font());
    font->impl_ = std::make_unique<Impl>();
    Impl& impl = *font->impl_;
    // Moved into place before stbtt_InitFont, which stores pointers into the buffer.
    impl.ttf = std::move(ttf);
    if (impl.ttf.size() < 12) return fail("the file is too short to be a TrueType font");
    const int offset = stbtt_GetFontOffsetForIndex(impl.ttf.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&impl.info, impl.ttf.data(), offset))
        return fail("not a TrueType font (no usable font tables)");
    font->name_ = name;
    font->options_ = options;
    // At least 1, because DrawAtlas divides by it.
    font->options_.spread = std::clamp(options.spread, 1, 32);

    // Makes ascent minus descent equal bakePixelSize, which is why sizes elsewhere mean that
    // height.
    impl.scale = stbtt_ScaleForPixelHeight(&impl.info, options.bakePixelSize);
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&impl.info, &ascent, &descent, &lineGap);
    font->ascent_ = static_cast<float>(ascent) * impl.scale;
    font->descent_ = static_cast<float>(descent) * impl.scale;
    font->lineGap_ = static_cast<float>(lineGap) * impl.scale;

    const std::vector<char32_t> cps = BakedCodepoints();
    std::vector<Bitmap> bitmaps(cps.size());
    std::vector<int> glyphIndices(cps.size(), 0);
    impl.MeasureGlyphs(*font, cps, bitmaps, glyphIndices);
    const int width = options.bakePixelSize > 64.0f ? 2048 : 1024;
    const int height = impl.PackShelves(bitmaps, glyphIndices, width);
    impl.PlaceGlyphs(*font, cps, bitmaps, width, height);
    font->atlas_.width = width;
    font->atlas_.height = height;
    // The middle of the 4x4 white block in the top left corner, two texels in from both edges, so
    // bilinear filtering reads white on all sides.
    font->whiteUv_ = {2.0f / static_cast<float>(width), 1.0f - 2.0f / static_cast<float>(height)};

    return font;
}

const FontAtlas& Font::Atlas() const {
    std::call_once(impl_->drawn, [this] { DrawAtlas(); });
    return atlas_;
}

void Font::DrawAtlas() const {
    // Both conditions matter: a .ttf without any drawable glyph also has no slots, but still needs
    // its white block.
    if (impl_->slots.empty() && !atlas_.pixels.empty()) return;  // read back baked
    Impl& impl = *impl_;
    const int width = atlas_.width, height = atlas_.height;
    atlas_.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    // Rows are stored bottom-up; slots count rows from the top.
    auto row = [&](int top) { return atlas_.pixels.begin() + static_cast<std::ptrdiff_t>(height - 1 - top) * width; };
    // Fills the corner PackShelves kept free and whiteUv_ points into. row(0) is the last stored
    // row.
    for (int r = 0; r < 4; ++r) std::fill_n(row(r), 4, static_cast<std::uint8_t>(255));
    const bool sdf = options_.kind == FontAtlasKind::DistanceField;
    const int spread = options_.spread;
    std::vector<std::uint8_t> coverage;
    for (const Impl::Slot& s : impl.slots) {
        const std::uint8_t* src = nullptr;
        int srcW = s.w, srcH = s.h;
        unsigned char* field = nullptr;
        if (sdf) {
            int xoff = 0, yoff = 0;
            // 128 on the outline, changing by 128 / spread per pixel: with spread 6 that is about
            // 21.3, reaching 0 six pixels outside. The padding must equal the one MeasureGlyphs
            // used.
            field = stbtt_GetGlyphSDF(&impl.info, impl.scale, s.glyphIndex, spread, 128,
                                      128.0f / static_cast<float>(spread), &srcW, &srcH, &xoff, &yoff);
            if (!field) continue;
            src = field;
        } else {
            // One texel of empty border around the coverage, as sized.
            coverage.assign(static_cast<std::size_t>(s.w * s.h), 0);
            // Starting at s.w + 1 skips the top border row and the left border texel. The stride
            // stays s.w while the drawn area is two smaller each way.
            stbtt_MakeGlyphBitmap(&impl.info, coverage.data() + s.w + 1, s.w - 2, s.h - 2, s.w, impl.scale, impl.scale,
                                  s.glyphIndex);
            src = coverage.data();
        }
        // The field comes out the size its slot was planned at; never write past it.
        const int w = std::min(srcW, s.w), h = std::min(srcH, s.h);
        // Source rows run top down, so row() turns each one over into the bottom-up atlas.
        for (int r = 0; r < h; ++r) std::copy_n(src + static_cast<std::ptrdiff_t>(r) * srcW, w, row(s.y + r) + s.x);
        if (field) stbtt_FreeSDF(field, nullptr);
    }
}

const Font::Glyph* Font::Find(char32_t cp) const {
    auto it = glyphs_.find(cp);
    return it == glyphs_.end() ? nullptr : &it->second;
}

// Returns bake pixels, so callers scale the result. Although const, it adds to the cache on a
// miss, and no lock guards that.
float Font::Kern(char32_t a, char32_t b) const {
    Impl& impl = *impl_;
    const std::uint64_t key = PairKey(a, b);
    auto it = impl.kerning.find(key);
    if (it != impl.kerning.end()) return it->second;
    if (impl.allKerning) return 0.0f;
    auto ia = impl.glyphIndex.find(a), ib = impl.glyphIndex.find(b);
    float k = 0.0f;
    // A character the font lacks leaves k at zero, and that zero is cached like any other result.
    if (ia != impl.glyphIndex.end() && ib != impl.glyphIndex.end())
        k = static_cast<float>(stbtt_GetGlyphKernAdvance(&impl.info, ia->second, ib->second)) * impl.scale;
    impl.kerning.emplace(key, k);
    return k;
}

bool Font::HasGlyph(char32_t codepoint) const { return Find(codepoint) != nullptr; }

// For a font baked at 48, asking for size 24 halves the stored metric.
float Font::Ascent(float size) const { return ascent_ * size / options_.bakePixelSize; }
float Font::Descent(float size) const { return descent_ * size / options_.bakePixelSize; }
float Font::LineHeight(float size) const { return (ascent_ - descent_ + lineGap_) * size / options_.bakePixelSize; }

// Layout repeats this walk to place its quads, so the two must treat skipped characters and
// kerning alike or centred and right-aligned lines would shift. A skipped character leaves prev
// alone, so its neighbours kern as if adjacent.
float Font::LineWidth(const std::u32string& line, float scale) const {
    float pen = 0.0f;
    char32_t prev = 0;
    for (char32_t cp : line) {
        const Glyph* g = Find(cp);
        if (!g) continue;
        if (prev) pen += Kern(prev, cp);
        pen += g->advance;
        prev = cp;
    }
    return pen * scale;
}

float Font::MeasureWidth(std::string_view text, float size) const {
    const float scale = size / options_.bakePixelSize;
    std::u32string all = DecodeUtf8(text);
    float widest = 0.0f;
    std::size_t start = 0;
    // <= rather than < so that a final empty line is visited too; start then passes all.size() and
    // the loop ends.
    while (start <= all.size()) {
        std::size_t end = all.find(U'\n', start);
        if (end == std::u32string::npos) end = all.size();
        widest = std::max(widest, LineWidth(all.substr(start, end - start), scale));
        start = end + 1;
    }
    return widest;
}

TextLayout Font::Layout(std::string_view text, float size, TextAlign align) const {
    TextLayout out;
    const float scale = size / options_.bakePixelSize;
    std::u32string all = DecodeUtf8(text);
    float baseline = 0.0f;
    float minX = 0.0f, maxX = 0.0f;
    bool any = false;
    std::size_t start = 0;
    while (start <= all.size()) {
        std::size_t end = all.find(U'\n', start);
        if (end == std::u32string::npos) end = all.size();
        const std::u32string line = all.substr(start, end - start);
        const float width = LineWidth(line, scale);
        // x = 0 is the line's left edge, middle or right edge: a 100 wide line starts at 0, -50 or
        // -100.
        float pen = align == TextAlign::Left ? 0.0f : align == TextAlign::Center ? -width * 0.5f : -width;
        if (!any) {
            minX = pen;
            maxX = pen + width;
            any = true;
        } else {
            minX = std::min(minX, pen);
            maxX = std::max(maxX, pen + width);
        }
        char32_t prev = 0;
        for (char32_t cp : line) {
            const Glyph* g = Find(cp);
            if (!g) continue;
            if (prev) pen += Kern(prev, cp) * scale;
            // Characters without a bitmap, such as the space, move the pen but add no quad.
            if (g->hasBitmap) {
                GlyphQuad q;
                q.min = {pen + g->offset.x * scale, baseline + g->offset.y * scale};
                q.max = q.min + g->size * scale;
                q.uvMin = g->uvMin;
                q.uvMax = g->uvMax;
                out.quads.push_back(q);
            }
            pen += g->advance * scale;
            prev = cp;
        }
        start = end + 1;
        // Leaves before the baseline drops again, so that below it still belongs to the last line.
        if (end == all.size()) break;
        baseline -= LineHeight(size);
    }
    // For "a\n" the empty second line counts: with line height 28, descent -6 and ascent 18, y
    // runs from -34 to 18.
    out.min = {minX, baseline + Descent(size)};
    out.max = {maxX, Ascent(size)};
    return out;
}

}  // namespace engine
