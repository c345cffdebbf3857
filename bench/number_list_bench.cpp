#include "outline/number_list.h"

#include <benchmark/benchmark.h>
#include <cstdint>

namespace {

using vagonum::BuiltInValidNumbers;
using vagonum::NumberPattern;

NumberPattern Pattern(std::u16string_view text) {
    return *vagonum::ParseNumberPattern(text);
}

// Every valid number of the catalogue, as the command lists them.
void ListAll(benchmark::State& state) {
    const NumberPattern pattern = Pattern(u"???????");
    for (auto _ : state) {
        std::vector<std::uint32_t> numbers = BuiltInValidNumbers().List(pattern);
        benchmark::DoNotOptimize(numbers.data());
    }
    state.SetItemsProcessed(state.iterations() *
                            static_cast<std::int64_t>(BuiltInValidNumbers().Count(pattern)));
}
BENCHMARK(ListAll)->Unit(benchmark::kMillisecond);

// A hundred at random among the 720000 of one section, a new seed each time.
void Choose100(benchmark::State& state) {
    const NumberPattern pattern = Pattern(u"2??????");
    std::uint64_t seed = 0;
    for (auto _ : state) {
        vagonum::NumberSelection choice = BuiltInValidNumbers().Choose(pattern, 100, ++seed);
        benchmark::DoNotOptimize(choice.numbers->data());
    }
}
BENCHMARK(Choose100)->Unit(benchmark::kMicrosecond);

void From100(benchmark::State& state) {
    const NumberPattern pattern = Pattern(u"???????");
    for (auto _ : state) {
        vagonum::NumberSelection from = BuiltInValidNumbers().From(pattern, 100, 7654321);
        benchmark::DoNotOptimize(from.numbers->data());
    }
}
BENCHMARK(From100)->Unit(benchmark::kMicrosecond);

void IsValidNumber(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(vagonum::IsValidNumber(u"2771238"));
    }
}
BENCHMARK(IsValidNumber);

// What every run of the command pays once before its first answer.
void BuildCatalogueNumbers(benchmark::State& state) {
    for (auto _ : state) {
        vagonum::ValidNumbers numbers(vagonum::BuiltInCatalogue());
        benchmark::DoNotOptimize(&numbers);
    }
}
BENCHMARK(BuildCatalogueNumbers)->Unit(benchmark::kMillisecond);

} // namespace
