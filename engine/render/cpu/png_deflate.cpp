/*
 * Packs PNG rows into a zlib stream: two header bytes, one deflate block with fixed codes, and an
 * Adler-32 of the unpacked bytes. DeflateRows walks the input once and asks MatchLength how far
 * the bytes repeat at two distances, one pixel back and one row back. It then emits either a Match
 * or a literal Symbol, and both go through the same BitWriter, whose bit position carries over
 * from call to call.
 */
#include "engine/render/cpu/png_deflate.h"

#include <algorithm>
#include <array>

namespace engine {
namespace {

// Limits of the deflate format: a match covers 3 to 258 bytes and reaches back at most 32768.
constexpr std::size_t kMinMatch = 3;
constexpr std::size_t kMaxMatch = 258;
constexpr std::size_t kMaxDistance = 32768;

// Deflate's bits go out least significant first; its Huffman codes most significant first.
class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    // Fewer than 8 bits wait in acc_ between calls. value must have no bits set above count, or
    // they would mix with the next ones. The block start shows the order: Bits(1, 1) then Bits(1,
    // 2) leaves binary 011 waiting.
    void Bits(std::uint32_t value, int count) {
        acc_ |= static_cast<std::uint64_t>(value) << filled_;
        filled_ += count;
        while (filled_ >= 8) {
            out_.push_back(static_cast<std::uint8_t>(acc_));
            acc_ >>= 8;
            filled_ -= 8;
        }
    }
    // Pads the last byte with zero bits. It belongs after the end of the block, as padding in the
    // middle would be read as codes.
    void Flush() {
        if (filled_ > 0) out_.push_back(static_cast<std::uint8_t>(acc_));
        acc_ = 0;
        filled_ = 0;
    }

private:
    std::vector<std::uint8_t>& out_;
    std::uint64_t acc_ = 0;
    int filled_ = 0;
};

struct FixedCode {
    std::uint16_t bits;  // already reversed, ready for Bits()
    std::uint8_t count;
};

// Bits() sends the low bit first, so a Huffman code is mirrored to leave with its high bit first:
// 0x30 in 8 bits becomes 0x0C.
constexpr std::uint32_t Reversed(std::uint32_t code, int count) {
    std::uint32_t r = 0;
    for (int i = 0; i < count; ++i) r |= ((code >> i) & 1u) << (count - 1 - i);
    return r;
}

// Deflate's fixed literal/length code for each symbol 0..287.
constexpr std::array<FixedCode, 288> MakeFixedCodes() {
    std::array<FixedCode, 288> t{};
    for (int s = 0; s < 288; ++s) {
        std::uint32_t code = 0;
        int count = 0;
        // Four ranges with their own first code and length: literal 65 is 0x30 + 65 = 0x71 in 8
        // bits, literal 200 is 0x190 + 56 = 0x1C8 in 9, and the end mark 256 is 0 in 7.
        if (s < 144) code = 0x30u + static_cast<std::uint32_t>(s), count = 8;
        else if (s < 256) code = 0x190u + static_cast<std::uint32_t>(s - 144), count = 9;
        else if (s < 280) code = static_cast<std::uint32_t>(s - 256), count = 7;
        else code = 0xC0u + static_cast<std::uint32_t>(s - 280), count = 8;
        t[static_cast<std::size_t>(s)] = {static_cast<std::uint16_t>(Reversed(code, count)),
                                          static_cast<std::uint8_t>(count)};
    }
    return t;
}
constexpr std::array<FixedCode, 288> kFixedCodes = MakeFixedCodes();

void Symbol(BitWriter& w, int s) {
    const FixedCode& c = kFixedCodes[static_cast<std::size_t>(s)];
    w.Bits(c.bits, c.count);
}

// Entry l covers the lengths from its base up to the next one, and the extra bits say which. 258
// has an entry of its own without extra bits.
constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                       31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> kDistanceBase = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                                         33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                                         1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                         6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

void Match(BitWriter& w, std::size_t length, std::size_t distance) {
    // Finds the last base not above length. Length 20 falls on base 19 at index 12, so symbol 269
    // goes out, followed by 20 - 19 = 1 in two extra bits. length must be 3 to 258 and distance 1
    // to 32768.
    const auto l = static_cast<std::size_t>(std::upper_bound(kLengthBase.begin(), kLengthBase.end(), length) -
                                            kLengthBase.begin() - 1);
    Symbol(w, 257 + static_cast<int>(l));
    if (kLengthExtra[l]) w.Bits(static_cast<std::uint32_t>(length - kLengthBase[l]), kLengthExtra[l]);
    const auto d = static_cast<std::size_t>(std::upper_bound(kDistanceBase.begin(), kDistanceBase.end(), distance) -
                                            kDistanceBase.begin() - 1);
    // Distance codes are plain 5-bit numbers, mirrored like the other codes, while the extra bits
    // are not. Distance 2561 takes code 22 (base 2049) and the value 512 in ten bits.
    w.Bits(Reversed(static_cast<std::uint32_t>(d), 5), 5);
    if (kDistanceExtra[d]) w.Bits(static_cast<std::uint32_t>(distance - kDistanceBase[d]), kDistanceExtra[d]);
}

std::size_t MatchLength(const std::uint8_t* data, std::size_t size, std::size_t at, std::size_t distance) {
    // Reaching back before the start gives 0, so the first pixel and the first row find nothing
    // there. Rows longer than 32768 bytes, from 8192 RGBA pixels on, lose the match with the row
    // above but still pack.
    if (distance == 0 || distance > at || distance > kMaxDistance) return 0;
    // The match may run past its own source: at distance 4 it can be 258 long, as the reader
    // copies bytes it has just written. That is what makes flat runs cheap.
    const std::size_t limit = std::min(kMaxMatch, size - at);
    std::size_t n = 0;
    while (n < limit && data[at + n] == data[at + n - distance]) ++n;
    return n;
}

std::uint32_t Adler32(const std::uint8_t* data, std::size_t size) {
    // 5552 bytes is the most that cannot overflow the sums before they are reduced.
    std::uint32_t a = 1, b = 0;
    while (size > 0) {
        const std::size_t n = std::min<std::size_t>(size, 5552);
        for (std::size_t i = 0; i < n; ++i) {
            a += data[i];
            b += a;
        }
        a %= 65521;
        b %= 65521;
        data += n;
        size -= n;
    }
    return (b << 16) | a;
}

}  // namespace

std::vector<std::uint8_t> DeflateRows(const std::uint8_t* data, std::size_t size, std::size_t rowBytes,
                                      std::size_t pixelBytes) {
    std::vector<std::uint8_t> out;
    out.reserve(size / 16 + 64);
    out.push_back(0x78);  // deflate, 32 KB window
    out.push_back(0x01);  // the fastest level; the header check makes 0x7801 a multiple of 31
    BitWriter w(out);
    w.Bits(1, 1);  // the last block
    w.Bits(1, 2);  // fixed codes
    for (std::size_t at = 0; at < size;) {
        const std::size_t left = MatchLength(data, size, at, pixelBytes);
        const std::size_t up = MatchLength(data, size, at, rowBytes);
        // Takes the longer match at once, without looking ahead. A run of 1000 repeating bytes
        // becomes three matches of 258 and one of 226. On a tie the pixel distance wins, being the
        // nearer one.
        const std::size_t length = std::max(left, up);
        if (length >= kMinMatch) {
            Match(w, length, left >= up ? pixelBytes : rowBytes);
            at += length;
        } else {
            Symbol(w, data[at]);
            ++at;
        }
    }
    Symbol(w, 256);  // end of block
    // The checksum must begin on a whole byte.
    w.Flush();
    const std::uint32_t check = Adler32(data, size);
    // The checksum goes high byte first, unlike the bits of the block.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(check >> shift));
    return out;
}

}  // namespace engine
