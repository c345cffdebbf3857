#include "outline/decal.h"
#include "outline/outline.h"
#include "outline/svg.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace vagonum;

DecalSize H0() {
    return DecalSize::AtScale(*ParseModelScale(u"H0"), 200);
}

// The glyph outlines are built once per run, on first use; a decal pays only for placing them.
void WarmUp() {
    benchmark::DoNotOptimize(NumberOutline(u"0123456789"));
    benchmark::DoNotOptimize(NumberOutline(u"0123456"));
}

// One decal on a page of its own size, as a single picture is exported.
const std::vector<std::u16string> kOne{u"2201234"};

void BM_SvgOfOneDecal(benchmark::State& state) {
    WarmUp();
    const DecalStyle style{state.range(0) != 0, false};
    const Sheet sheet = *LayOutSheet(kOne, H0(), style, {}).sheet;
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string svg = SheetPageSvg(sheet, 0);
        bytes += svg.size();
        benchmark::DoNotOptimize(svg.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_SvgOfOneDecal)->Arg(0)->Arg(1)->ArgName("knockOut")->Unit(benchmark::kMicrosecond);

void BM_LayOutAndSvgOfOneDecal(benchmark::State& state) {
    WarmUp();
    for (auto _ : state) {
        const SheetLayout layout = LayOutSheet(kOne, H0(), {}, {});
        std::string svg = SheetPageSvg(*layout.sheet, 0);
        benchmark::DoNotOptimize(svg.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LayOutAndSvgOfOneDecal)->Unit(benchmark::kMicrosecond);

// A train's worth of different numbers, of every width from no "1" to six.
std::vector<std::u16string> DistinctNumbers(std::size_t count) {
    std::vector<std::u16string> numbers;
    std::set<std::u16string> seen;
    for (std::size_t i = 0; numbers.size() < count; ++i) {
        const std::string digits = std::to_string(2000000 + i * 77773 % 8000000);
        std::u16string number(digits.begin(), digits.end());
        for (std::size_t k = 0; k < i % 7; ++k) {
            number[k] = u'1';
        }
        if (seen.insert(number).second) {
            numbers.push_back(number);
        }
    }
    return numbers;
}

void BM_A4SheetAtH0(benchmark::State& state) {
    WarmUp();
    const std::vector<std::u16string> numbers =
        DistinctNumbers(static_cast<std::size_t>(state.range(0)));
    SheetOptions options;
    options.paper = DefaultPaper();
    options.labels = state.range(1) != 0;
    for (auto _ : state) {
        const SheetLayout layout = LayOutSheet(numbers, H0(), {}, options);
        for (std::size_t page = 0; page < layout.sheet->pages.size(); ++page) {
            std::string svg = SheetPageSvg(*layout.sheet, page);
            benchmark::DoNotOptimize(svg.data());
        }
        benchmark::ClobberMemory();
    }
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
        DistinctNumbers(static_cast<std::size_t>(state.range(0)));
    SheetOptions options;
    options.paper = DefaultPaper();
    options.labels = true;
    for (auto _ : state) {
        SheetLayout layout = LayOutSheet(numbers, H0(), {}, options);
        benchmark::DoNotOptimize(layout);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_LayOutA4SheetAtH0)->Arg(100)->ArgName("numbers")->Unit(benchmark::kMicrosecond);

} // namespace
