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

} // namespace
