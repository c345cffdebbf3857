#include "catalogue/decode.h"
#include "catalogue/lists.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

// Numbers chosen for the length of their scans: the first section, the last section, a number
// whose characteristic search runs to the end of the catalogue, and one whose type search does.
void DecodeNumber(benchmark::State& state, std::u16string_view number) {
    for (auto _ : state) {
        std::u16string message = vagonum::DecodeNumber(number);
        benchmark::DoNotOptimize(message);
    }
}
BENCHMARK_CAPTURE(DecodeNumber, FirstSection, std::u16string_view(u"2012345"));
BENCHMARK_CAPTURE(DecodeNumber, LastSection, std::u16string_view(u"9791239"));
BENCHMARK_CAPTURE(DecodeNumber, NoCharacteristic, std::u16string_view(u"2800009"));
BENCHMARK_CAPTURE(DecodeNumber, NoInformation, std::u16string_view(u"0123456"));

void FillCharList(benchmark::State& state, std::u16string_view type) {
    std::vector<std::u16string> list;
    for (auto _ : state) {
        vagonum::FillCharList(vagonum::builtInCatalogue(), list, type);
        benchmark::DoNotOptimize(list.data());
    }
}
// The most characteristics, and the section whose scan reads past the end.
BENCHMARK_CAPTURE(FillCharList, Tank, std::u16string_view(u"цистерна"));
BENCHMARK_CAPTURE(FillCharList, Other, std::u16string_view(u"прочие"));

void fillTemplateLines(benchmark::State& state, std::u16string_view characteristic) {
    std::vector<std::u16string> list;
    for (auto _ : state) {
        vagonum::fillTemplateLines(vagonum::builtInCatalogue(), list, characteristic);
        benchmark::DoNotOptimize(list.data());
    }
}
// Twenty-one templates, and the last characteristic, found at the end of the catalogue.
BENCHMARK_CAPTURE(
    fillTemplateLines, Longest,
    std::u16string_view(
        u"4-осный вагон, объём кузова менее 120 куб.м. (без щитов или самоуплотн. дверей)"));
BENCHMARK_CAPTURE(fillTemplateLines, Last, std::u16string_view(u"транспортёр"));

} // namespace
