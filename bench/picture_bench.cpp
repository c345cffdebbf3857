/*
 * Times drawing a number's picture, building the glyph strip and encoding the picture as BMP and
 * PNG. Two plain memory copies of matching size give the lower bounds for drawing and for BMP
 * encoding. Each copy reports the same byte count per iteration as the work it is compared with,
 * so the rates can be read side by side.
 */
#include "picture/bmp.h"
#include "picture/glyphs.h"
#include "picture/number_picture.h"
#include "picture/png.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace {

using namespace vagonum;

// The same width twice, as a size for byte counts and as an int for bmpRowSize; change both
// together, and keep them equal to the width of the picture of 8888888.
constexpr std::size_t kWidestPicture = 377;
constexpr int kWidestWidth = 377;

// The floor for composing: one copy of the bytes of the widest picture.
void BM_CopyPictureBytes(benchmark::State& state) {
    const std::vector<std::uint8_t> pixels(kWidestPicture * Raster::kHeight, 1);
    for (auto _ : state) {
        std::vector<std::uint8_t> copy = pixels;
        benchmark::DoNotOptimize(copy.data());
        // Makes the compiler treat the copied bytes as read, so that it cannot drop the copy as
        // unused.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(pixels.size()));
}
BENCHMARK(BM_CopyPictureBytes);

void BM_DrawNumber(benchmark::State& state) {
    // Called before the loop so that the first drawing does not pay for the strip.
    glyphStrip(); // built once at start-up, not per picture
    const bool invert = state.range(0) != 0;
    for (auto _ : state) {
        std::optional<Raster> picture = DrawNumber(u"8888888", invert);
        benchmark::DoNotOptimize(picture);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(kWidestPicture * Raster::kHeight));
}
BENCHMARK(BM_DrawNumber)->Arg(0)->Arg(1)->ArgName("invert");

void BM_BuildGlyphStrip(benchmark::State& state) {
    for (auto _ : state) {
        Raster strip = buildGlyphStrip();
        benchmark::DoNotOptimize(strip);
    }
}
BENCHMARK(BM_BuildGlyphStrip)->Unit(benchmark::kMicrosecond);

// The floor for encoding: one copy of the pixel data of the widest picture's file.
void BM_CopyBmpBytes(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes(bmpRowSize(kWidestWidth) * Raster::kHeight, 0xFF);
    for (auto _ : state) {
        std::vector<std::uint8_t> copy = bytes;
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_CopyBmpBytes);

void BM_EncodeBmp(benchmark::State& state) {
    // Drawn outside the loop, so only the encoding is timed; the dereference needs a number that
    // can be drawn.
    const Raster picture = *DrawNumber(u"8888888", false);
    for (auto _ : state) {
        std::vector<std::uint8_t> file = encodeBmp(picture);
        benchmark::DoNotOptimize(file.data());
        benchmark::ClobberMemory();
    }
    // Counts the pixel rows alone, as the copy above does, without the file's headers.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bmpRowSize(kWidestWidth) * Raster::kHeight));
}
BENCHMARK(BM_EncodeBmp);

// The PNG file draw writes of the widest picture, pixels processed a second.
void BM_EncodePng(benchmark::State& state) {
    const Raster picture = *DrawNumber(u"8888888", false);
    for (auto _ : state) {
        std::vector<std::uint8_t> file = encodePng(picture);
        benchmark::DoNotOptimize(file.data());
        benchmark::ClobberMemory();
    }
    // Items are pixels, so the rate does not depend on how well the picture compresses.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * picture.width() *
                            picture.height());
}
BENCHMARK(BM_EncodePng);

} // namespace
