#include "catalogue/number_list.h"
#include "sheet/decal.h"
#include "sheet/output_size.h"

#include <benchmark/benchmark.h>
#include <optional>
#include <string>
#include <vector>

namespace vagonum {
namespace {

// The largest sheet there is: 100,000 numbers at H0 on A4, in red, some 130 pages.
const Sheet& largestSheet() {
    static const Sheet sheet = [] {
        const NumberSelection chosen =
            builtInValidNumbers().choose(*parseNumberPattern(u"???????"), 100000, 5);
        std::vector<std::u16string> numbers;
        for (const std::uint32_t number : *chosen.numbers) {
            numbers.push_back(formatNumber(number));
        }
        DecalStyle style;
        style.ink = *parseInk(u"8B1A1A");
        SheetOptions options;
        options.paper = defaultPaper();
        return *layOutSheet(numbers, DecalSize::atScale(*parseModelScale(u"H0"), 200), style,
                            options)
                    .sheet;
    }();
    return sheet;
}

// What saving waits for before it asks or says how large the output will be.
void BM_EstimateOfTheLargestSheet(benchmark::State& state) {
    const Sheet& sheet = largestSheet();
    const auto format = static_cast<SheetFormat>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(estimateOutput(sheet, format, 4700));
    }
}
BENCHMARK(BM_EstimateOfTheLargestSheet)
    ->Arg(static_cast<int>(SheetFormat::Svg))
    ->Arg(static_cast<int>(SheetFormat::Pdf))
    ->Arg(static_cast<int>(SheetFormat::Png))
    ->ArgName("format")
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vagonum
