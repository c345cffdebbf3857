#include "catalogue/number_list.h"

#include <benchmark/benchmark.h>
#include <cstdint>

namespace {

using vagonum::builtInValidNumbers;
using vagonum::NumberPattern;

NumberPattern patternOf(std::u16string_view text) {
    return *vagonum::parseNumberPattern(text);
}

// Every valid number of the catalogue, as the command lists them.
void listAll(benchmark::State& state) {
    const NumberPattern pattern = patternOf(u"???????");
    for (auto _ : state) {
        std::vector<std::uint32_t> numbers = builtInValidNumbers().list(pattern);
        benchmark::DoNotOptimize(numbers.data());
    }
    state.SetItemsProcessed(state.iterations() *
                            static_cast<std::int64_t>(builtInValidNumbers().count(pattern)));
}
BENCHMARK(listAll)->Unit(benchmark::kMillisecond);

// A hundred at random among the 720000 of one section, a new seed each time.
void choose100(benchmark::State& state) {
    const NumberPattern pattern = patternOf(u"2??????");
    std::uint64_t seed = 0;
    for (auto _ : state) {
        vagonum::NumberSelection choice = builtInValidNumbers().choose(pattern, 100, ++seed);
        benchmark::DoNotOptimize(choice.numbers->data());
    }
}
BENCHMARK(choose100)->Unit(benchmark::kMicrosecond);

void from100(benchmark::State& state) {
    const NumberPattern pattern = patternOf(u"???????");
    for (auto _ : state) {
        vagonum::NumberSelection from = builtInValidNumbers().from(pattern, 100, 7654321);
        benchmark::DoNotOptimize(from.numbers->data());
    }
}
BENCHMARK(from100)->Unit(benchmark::kMicrosecond);

void isValidNumber(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(vagonum::isValidNumber(u"2771238"));
    }
}
BENCHMARK(isValidNumber);

// What every run of the command pays once before its first answer.
void buildCatalogueNumbers(benchmark::State& state) {
    for (auto _ : state) {
        vagonum::ValidNumbers numbers(vagonum::builtInCatalogue());
        benchmark::DoNotOptimize(&numbers);
    }
}
BENCHMARK(buildCatalogueNumbers)->Unit(benchmark::kMillisecond);

// A pasted list of 100000 numbers in the ways a document writes them: plain, with a dash, an en
// dash, a no-break space, two on a line, one that is no number.
void readLongList(benchmark::State& state) {
    std::u16string text;
    constexpr std::u16string_view kLines[] = {
        u"2201234\n",       u"220-1235\r\n",         u"220–1236\n",
        u"220\u00A01237\n", u"5565 0139, 2201238\n", u"22O1239\n",
    };
    for (int i = 0; i < 100'000 / 6; ++i) {
        for (const std::u16string_view line : kLines) {
            text += line;
        }
    }
    std::size_t numbers = 0;
    for (auto _ : state) {
        const std::vector<vagonum::ListedNumber> listed = vagonum::readNumberList(text);
        numbers = listed.size();
        benchmark::DoNotOptimize(listed.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(numbers));
}
BENCHMARK(readLongList)->Unit(benchmark::kMillisecond);
// The same length of plain numbers, one a line: what the look-alike characters cost is the
// difference.
void readPlainList(benchmark::State& state) {
    std::u16string text;
    for (int i = 0; i < 100'000; ++i) {
        text += u"2201234\n";
    }
    for (auto _ : state) {
        const std::vector<vagonum::ListedNumber> listed = vagonum::readNumberList(text);
        benchmark::DoNotOptimize(listed.data());
    }
}
BENCHMARK(readPlainList)->Unit(benchmark::kMillisecond);

} // namespace
