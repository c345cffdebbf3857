/*
 * Times turning wagon numbers into printable decals: laying them out on a sheet and writing its
 * pages as SVG. Single-decal runs time the writing alone and then layout plus writing; the sheet
 * runs time layout plus writing and then the layout alone, so subtracting one from the other gives
 * the cost of each stage. Inputs are prepared before the timed loops.
 */
#include "outline/outline.h"
#include "sheet/decal.h"
#include "sheet/svg.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace vagonum;

DecalSize h0() {
    // Digits 200 mm high on the wagon come out at about 2.3 mm at 1:87. The parsed scale is
    // dereferenced unchecked, so the text must be one the parser accepts.
    return DecalSize::atScale(*parseModelScale(u"H0"), 200);
}

// The glyph outlines are built once per run, on first use; a decal pays only for placing them.
void warmUp() {
    benchmark::DoNotOptimize(numberOutline(u"0123456789"));
    benchmark::DoNotOptimize(numberOutline(u"0123456"));
}

// One decal on a page of its own size, as a single picture is exported.
const std::vector<std::u16string> kOne{u"2201234"};

void BM_SvgOfOneDecal(benchmark::State& state) {
    warmUp();
    const DecalStyle style{state.range(0) != 0, false, {}};
    const Sheet sheet = *layOutSheet(kOne, h0(), style, {}).sheet;
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string svg = sheetPageSvg(sheet, 0);
        // Summed over the iterations, so the total goes to SetBytesProcessed without multiplying
        // by their count.
        bytes += svg.size();
        benchmark::DoNotOptimize(svg.data());
        // Makes the compiler treat the written characters as read, so the stores into the string
        // are kept.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_SvgOfOneDecal)->Arg(0)->Arg(1)->ArgName("knockOut")->Unit(benchmark::kMicrosecond);

void BM_LayOutAndSvgOfOneDecal(benchmark::State& state) {
    warmUp();
    for (auto _ : state) {
        const SheetLayout layout = layOutSheet(kOne, h0(), {}, {});
        std::string svg = sheetPageSvg(*layout.sheet, 0);
        benchmark::DoNotOptimize(svg.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LayOutAndSvgOfOneDecal)->Unit(benchmark::kMicrosecond);

// A train's worth of different numbers, of every width from no "1" to six.
std::vector<std::u16string> distinctNumbers(std::size_t count) {
    std::vector<std::u16string> numbers;
    std::set<std::u16string> seen;
    for (std::size_t i = 0; numbers.size() < count; ++i) {
        // The remainder is below 8000000, so the sum stays within 2000000 to 9999999 and has seven
        // digits.
        const std::string digits = std::to_string(2000000 + i * 77773 % 8000000);
        std::u16string number(digits.begin(), digits.end());
        // At i = 6 the digits 2466638 become 1111118.
        for (std::size_t k = 0; k < i % 7; ++k) {
            number[k] = u'1';
        }
        // Overwriting leading digits can make numbers collide: six ones leave just ten
        // possibilities, and i = 76 gives 1111118 again. Repeats are skipped, so i may run past
        // count.
        if (seen.insert(number).second) {
            numbers.push_back(number);
        }
    }
    return numbers;
}

void BM_A4SheetAtH0(benchmark::State& state) {
    warmUp();
    const std::vector<std::u16string> numbers =
        distinctNumbers(static_cast<std::size_t>(state.range(0)));
    SheetOptions options;
    options.paper = defaultPaper();
    options.labels = state.range(1) != 0;
    for (auto _ : state) {
        const SheetLayout layout = layOutSheet(numbers, h0(), {}, options);
        // Every page is written, however many the numbers fill.
        for (std::size_t page = 0; page < layout.sheet->pages.size(); ++page) {
            std::string svg = sheetPageSvg(*layout.sheet, page);
            benchmark::DoNotOptimize(svg.data());
        }
        benchmark::ClobberMemory();
    }
    // Counts numbers, not sheets, so the rate reads as decals per second.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_A4SheetAtH0)
    ->Args({100, 0})
    ->Args({100, 1})
    ->ArgNames({"numbers", "labels"})
    ->Unit(benchmark::kMillisecond);

// The layout alone, to tell it from the writing.
void BM_LayOutA4SheetAtH0(benchmark::State& state) {
    const std::vector<std::u16string> numbers =
        distinctNumbers(static_cast<std::size_t>(state.range(0)));
    SheetOptions options;
    options.paper = defaultPaper();
    options.labels = true;
    for (auto _ : state) {
        SheetLayout layout = layOutSheet(numbers, h0(), {}, options);
        benchmark::DoNotOptimize(layout);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_LayOutA4SheetAtH0)->Arg(100)->ArgName("numbers")->Unit(benchmark::kMicrosecond);

} // namespace
