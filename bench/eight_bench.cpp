#include "eight/check_digit.h"
#include "eight/composer.h"
#include "eight/decode.h"
#include "eight/numbers.h"
#include "eight/table.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace vagonum;

// Eight-digit numbers spread over the whole range, their check digits right and wrong alike.
std::vector<std::u16string> sampleNumbers() {
    std::vector<std::u16string> numbers;
    std::uint64_t state = 88172645463325252ULL;
    for (int i = 0; i < 4096; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        std::u16string number(8, u'0');
        std::uint64_t value = state % 100000000;
        for (std::size_t k = 8; k-- > 0; value /= 10) {
            number[k] = static_cast<char16_t>(u'0' + value % 10);
        }
        numbers.push_back(number);
    }
    return numbers;
}

const std::vector<std::u16string>& numbers() {
    static const std::vector<std::u16string> kNumbers = sampleNumbers();
    return kNumbers;
}

void BM_HasRightCheckDigit(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(eight::hasRightCheckDigit(numbers()[i++ % numbers().size()]));
    }
}
BENCHMARK(BM_HasRightCheckDigit);

// One unknown digit, the check digit: what completing a "?" costs.
void BM_WithCheckDigit(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        const std::u16string& number = numbers()[i++ % numbers().size()];
        benchmark::DoNotOptimize(eight::withCheckDigit(std::u16string_view(number).substr(0, 7)));
    }
}
BENCHMARK(BM_WithCheckDigit);

void BM_IsInTable(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(eight::isInTable(numbers()[i++ % numbers().size()]));
    }
}
BENCHMARK(BM_IsInTable);

// What `check` does for a wrong number: every correction and swap, each looked up.
void BM_CorrectionsLookedUp(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        const std::u16string& number = numbers()[i++ % numbers().size()];
        int known = 0;
        for (const std::u16string& correction : eight::singleDigitCorrections(number)) {
            known += eight::isInTable(correction);
        }
        for (const std::u16string& swapped : eight::adjacentSwaps(number)) {
            known += eight::isInTable(swapped);
        }
        benchmark::DoNotOptimize(known);
    }
}
BENCHMARK(BM_CorrectionsLookedUp);

void BM_DescribeEightDigit(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(eight::describeEightDigit(numbers()[i++ % numbers().size()]));
    }
}
BENCHMARK(BM_DescribeEightDigit);

eight::EightPattern eightPattern(std::u16string_view text) {
    return *eight::parseEightPattern(text);
}

// Every count of a wide pattern goes over the whole graph.
void BM_CountAllEightDigit(benchmark::State& state) {
    const eight::EightPattern pattern = eightPattern(u"????????");
    for (auto _ : state) {
        benchmark::DoNotOptimize(eight::eightNumbers().count(pattern));
    }
}
BENCHMARK(BM_CountAllEightDigit)->Unit(benchmark::kMicrosecond);

// The hundred gondolas of a series, as `numbers 6001??3?` lists them.
void BM_ListGondolaSeries(benchmark::State& state) {
    const eight::EightPattern pattern = eightPattern(u"6001??3?");
    for (auto _ : state) {
        std::vector<std::uint32_t> numbers = eight::eightNumbers().list(pattern);
        benchmark::DoNotOptimize(numbers.data());
    }
}
BENCHMARK(BM_ListGondolaSeries)->Unit(benchmark::kMicrosecond);

// A hundred at random among the gondolas of every series, a new seed each time.
void BM_ChooseHundredGondolas(benchmark::State& state) {
    const eight::EightPattern pattern = eightPattern(u"6???????");
    std::uint64_t seed = 0;
    for (auto _ : state) {
        vagonum::NumberSelection choice = eight::eightNumbers().choose(pattern, 100, ++seed);
        benchmark::DoNotOptimize(choice.numbers->data());
    }
}
BENCHMARK(BM_ChooseHundredGondolas)->Unit(benchmark::kMicrosecond);

// One unknown digit among the first seven, the check digit given: what completing a typed "?"
// costs.
void BM_CompleteOneUnknownDigit(benchmark::State& state) {
    const eight::EightPattern pattern = eightPattern(u"5565?139");
    for (auto _ : state) {
        std::vector<std::uint32_t> numbers = eight::eightNumbers().list(pattern);
        benchmark::DoNotOptimize(numbers.data());
    }
}
BENCHMARK(BM_CompleteOneUnknownDigit);

// The typed field's completions of two unknown places, the table's numbers first and then those
// with a right check digit it does not know: the cost of a keystroke, given a number at a time.
void BM_CompleteTypedPatternAnyCheck(benchmark::State& state) {
    static_cast<void>(eight::eightNumbers());
    std::size_t offered = 0;
    for (auto _ : state) {
        const eight::TypedAnswer answer = eight::answerTyped(u"5565?13?");
        offered += answer.numbers.size();
        benchmark::DoNotOptimize(answer.numbers.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(offered));
}
BENCHMARK(BM_CompleteTypedPatternAnyCheck);

// Every number with a right check digit of a wide pattern the table knows nothing of, as
// `numbers --any 11??????` lists them: a hundred thousand, given a number at a time.
void BM_ListAnyCheckWide(benchmark::State& state) {
    const eight::CheckedNumbers checked(eightPattern(u"11??????"));
    for (auto _ : state) {
        std::vector<std::uint32_t> numbers = checked.list();
        benchmark::DoNotOptimize(numbers.data());
    }
    state.SetItemsProcessed(state.iterations() * checked.count());
}
BENCHMARK(BM_ListAnyCheckWide)->Unit(benchmark::kMicrosecond);

// What the first use of the 8-digit numbers pays once.
void BM_BuildEightNumbers(benchmark::State& state) {
    for (auto _ : state) {
        eight::EightNumbers numbers;
        benchmark::DoNotOptimize(&numbers);
    }
}
BENCHMARK(BM_BuildEightNumbers)->Unit(benchmark::kMillisecond);

} // namespace
