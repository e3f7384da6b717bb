/*
 * Sends byte grids through RunLengthCompressor and back, then feeds it broken code and a short
 * output buffer. The round trip relies on maxCompressedSize() being enough room for whatever
 * compress() writes. Results are judged by Detour's status value together with the size written
 * through the last argument, and the failure tests look only for a failed status and untouched
 * memory past the buffer's end.
 */
#include "kits/navigation/nav_detour.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Gives compress() exactly the bound it promises to keep to, then trims to the size it reports.
// That size starts at -1, so a success that never set it would make the resize throw instead of
// passing unnoticed.
Bytes pack(kit::RunLengthCompressor& rle, const Bytes& in) {
    Bytes out(static_cast<std::size_t>(rle.maxCompressedSize(static_cast<int>(in.size()))));
    int size = -1;
    EXPECT_TRUE(dtStatusSucceed(rle.compress(in.data(), static_cast<int>(in.size()), out.data(),
                                             static_cast<int>(out.size()), &size)));
    out.resize(static_cast<std::size_t>(size));
    return out;
}

/// Grids like a layer's: flat runs, a slope of distinct heights, and bytes that repeat twice only.
Bytes layerLike() {
    Bytes b(5000, 7);
    // Neighbours differ by 31 modulo 256, so this stretch holds no run at all.
    for (std::size_t i = 1000; i < 1400; ++i) {
        b[i] = static_cast<unsigned char>(i * 31u);
    }
    // Each even value is written twice and the next pair is 2 higher, so runs here stop at two
    // bytes, one short of the shortest coded run.
    for (std::size_t i = 2000; i < 2300; i += 2) {
        b[i] = b[i + 1] = static_cast<unsigned char>(i);
    }
    return b;
}

TEST(NavRunLength, EveryInputComesBackAsItWasAndNeverOutgrowsItsBound) {
    struct Case {
        const char* why;
        Bytes data;
    };
    Bytes distinct(1000);
    for (std::size_t i = 0; i < distinct.size(); ++i) {
        distinct[i] = static_cast<unsigned char>(i * 37u + 11u);
    }
    const Case cases[] = {
        {"empty", {}},
        {"one byte", {42}},
        {"a run exactly the shortest coded", {9, 9, 9}},
        {"one run longer than a block", Bytes(1000, 0x3f)},
        {"no two neighbours alike", distinct},
        {"a layer's mix", layerLike()},
    };
    kit::RunLengthCompressor rle;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Bytes packed = pack(rle, c.data);
        EXPECT_LE(packed.size(),
                  static_cast<std::size_t>(rle.maxCompressedSize(static_cast<int>(c.data.size()))));
        // The decoder is told the true size, not the 16 spare bytes. A wrong reported size changes
        // the length after the resize and fails the comparison.
        Bytes back(c.data.size() + 16, 0xee);
        int size = -1;
        ASSERT_TRUE(dtStatusSucceed(rle.decompress(packed.data(), static_cast<int>(packed.size()),
                                                   back.data(), static_cast<int>(c.data.size()), &size)));
        back.resize(static_cast<std::size_t>(size));
        EXPECT_EQ(back, c.data);
    }
    EXPECT_LT(pack(rle, Bytes(19044, 0)).size(), 19044u / 50) << "a flat grid shrinks fiftyfold";
}

TEST(NavRunLength, DamagedCodeFailsWithoutWritingPastTheBuffer) {
    struct Case {
        const char* why;
        Bytes code;
    };
    // Each code breaks in one way. In the last, 15 is followed by sixteen literal bytes, so the
    // input is long enough and it is the 8-byte buffer that runs out.
    const Case cases[] = {
        {"literals cut short", {4, 1, 2}},
        {"a run without its byte", {200}},
        {"a run longer than the buffer", {255, 1}},
        {"literals longer than the buffer", {15, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
    };
    kit::RunLengthCompressor rle;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Twelve bytes are allocated but only 8 are declared to the decoder; the last four must
        // still hold 0xee afterwards.
        Bytes buffer(12, 0xee);
        const Bytes guard(4, 0xee);
        int size = -1;
        EXPECT_TRUE(dtStatusFailed(
            rle.decompress(c.code.data(), static_cast<int>(c.code.size()), buffer.data(), 8, &size)));
        EXPECT_EQ(Bytes(buffer.begin() + 8, buffer.end()), guard);
    }
}

TEST(NavRunLength, CompressRefusesAnOutputTooSmall) {
    kit::RunLengthCompressor rle;
    Bytes distinct(300);
    for (std::size_t i = 0; i < distinct.size(); ++i) {
        distinct[i] = static_cast<unsigned char>(i);
    }
    // With no two neighbours alike there are no runs to shorten, so 300 bytes cannot fit in 100.
    Bytes out(100);
    int size = 0;
    EXPECT_TRUE(
        dtStatusFailed(rle.compress(distinct.data(), 300, out.data(), static_cast<int>(out.size()), &size)));
}

} // namespace
