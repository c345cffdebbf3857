/*
 * Times turning the first page of one fixed sheet into DXF, SVG and a one-bit raster plate. The
 * benchmarks share the sheet that a4Sheet builds on its first call and then hands out by const
 * reference, so they measure the same page. They pass page index 0, the page whose missing cuts
 * and marks are filled in here.
 */
#include "sample_numbers.h"
#include "sheet/decal.h"
#include "sheet/dxf.h"
#include "sheet/page_raster.h"
#include "sheet/svg.h"
#include "sheet/white_plate.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>
#include <vector>

namespace vagonum {
namespace {

// 100 different H0 numbers (200 mm on the wagon at 1:87) on one A4 page, with cut lines 1 mm out
// and the marks, as the layout places them or, where it does not yet, as they would be.
const Sheet& a4Sheet() {
    static const Sheet sheet = [] {
        const std::vector<std::u16string> numbers = bench::hundredNumbers();
        DecalStyle style;
        style.white = WhitePlate::Under;
        SheetOptions options;
        options.paper = defaultPaper();
        options.cut = 1;
        options.gap = 3;
        options.marks = RegistrationMarks{};
        // 200.0 keeps the division in floating point, about 2.3 mm, where whole numbers would give
        // 2. The sheet is dereferenced unchecked, so the options above must give a layout that
        // succeeds.
        Sheet laid = *layOutSheet(numbers, DecalSize::direct(200.0 / 87), style, options).sheet;
        Page& page = laid.pages.front();
        if (page.cuts.empty()) {
            for (const PlacedDecal& d : page.decals) {
                // Moving the corner out by 1 takes 2 more on each side: a decal from 20 to 32 is
                // cut from 19 to 33.
                page.cuts.push_back({d.left - 1, d.top - 1, d.width + 2, d.height + 2, 1});
            }
        }
        if (page.marks.empty()) {
            const double w = page.width, h = page.height;
            // Three outlines, each 10 mm in from its corner; the corner at (w, h) gets none.
            page.marks = {{{10, 10}, {15, 10}, {15, 15}, {10, 15}},
                          {{w - 30, 10}, {w - 10, 10}, {w - 10, 30}, {w - 10.3, 30}},
                          {{10, h - 30}, {10.3, h - 30}, {30, h - 10}, {10, h - 10}}};
        }
        return laid;
    }();
    return sheet;
}

void BM_DxfMaskA4Sheet(benchmark::State& state) {
    std::int64_t bytes = 0;
    for (auto _ : state) {
        const std::string dxf = sheetPageDxf(a4Sheet(), 0, DxfContent::Mask);
        bytes += static_cast<std::int64_t>(dxf.size());
        benchmark::DoNotOptimize(dxf.data());
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_DxfMaskA4Sheet)->Unit(benchmark::kMillisecond);

void BM_DxfCutA4Sheet(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(sheetPageDxf(a4Sheet(), 0, DxfContent::Cut));
    }
}
BENCHMARK(BM_DxfCutA4Sheet)->Unit(benchmark::kMillisecond);

void BM_CutSvgA4Sheet(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(sheetPageCutSvg(a4Sheet(), 0));
    }
}
BENCHMARK(BM_CutSvgA4Sheet)->Unit(benchmark::kMillisecond);

void BM_WhiteSvgA4Sheet(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(sheetPageWhiteSvg(a4Sheet(), 0));
    }
}
BENCHMARK(BM_WhiteSvgA4Sheet)->Unit(benchmark::kMillisecond);

// The white plate's pixels at the print resolution, choked by the default 0.1 mm.
void BM_WhitePlateA4SheetAt1200Dpi(benchmark::State& state) {
    const PageGrid grid = *pageGrid(a4Sheet(), 0, 1200);
    // Rows round up to whole bytes: 10 pixels take (10 + 7) / 8 = 2.
    const std::size_t stride = (static_cast<std::size_t>(grid.width) + 7) / 8;
    std::vector<std::uint8_t> bits(stride * static_cast<std::size_t>(grid.height));
    for (auto _ : state) {
        // Each iteration starts from an empty plate, so the clearing is part of the measured time.
        std::fill(bits.begin(), bits.end(), std::uint8_t{0});
        fillWhitePlate(a4Sheet(), 0, grid.pixelsPerMm,
                       {bits.data(), grid.width, grid.height, stride});
        benchmark::DoNotOptimize(bits.data());
    }
}
BENCHMARK(BM_WhitePlateA4SheetAt1200Dpi)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vagonum
