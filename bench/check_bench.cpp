#include "commands.h"
#include "eight/numbers.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace vagonum::cli;

constexpr int kLines = 1'000'000;

// A million 8-digit numbers a line each, `wrongPercent` of them with a wrong check digit, as
// `check -` would read them from a file: spread over the whole range, or (`known`) numbers the
// table knows, whose wrong ones have many more likely numbers to name; `pasted` writes them as
// copied from a page, which the command reads as a list reads them.
std::string numbersText(int wrongPercent, bool known, bool pasted) {
    std::vector<std::uint32_t> valid;
    if (known) {
        const vagonum::eight::EightPattern any = *vagonum::eight::parseEightPattern(u"????????");
        valid = *vagonum::eight::eightNumbers().choose(any, kLines, 1).numbers;
    }
    std::string text;
    text.reserve(kLines * 14);
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    for (int i = 0; i < kLines; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        char line[9];
        std::uint64_t value = known ? valid[state % kLines] / 10 : state % 10'000'000;
        unsigned sum = 0;
        for (int p = 6; p >= 0; --p, value /= 10) {
            const auto digit = static_cast<unsigned>(value % 10);
            line[p] = static_cast<char>('0' + digit);
            const unsigned product = digit * (p % 2 == 0 ? 2 : 1);
            sum += product / 10 + product % 10;
        }
        unsigned check = (10 - sum % 10) % 10;
        if (static_cast<int>(state >> 40 & 0xFFFF) % 100 < wrongPercent) {
            check = (check + 1 + static_cast<unsigned>(state >> 20 & 0xFF) % 9) % 10;
        }
        line[7] = static_cast<char>('0' + check);
        line[8] = '\n';
        if (pasted) {
            // "5565\u00A0013\u20139": a no-break space between the groups, an en dash before
            // the check digit, as copied from a page.
            text.append(line, 4);
            text += "\xC2\xA0";
            text.append(line + 4, 3);
            text += "\xE2\x80\x93";
            text.append(line + 7, 2);
        } else {
            text.append(line, sizeof line);
        }
    }
    return text;
}

// Stands in for standard output: takes every piece at once.
bool takeAll(std::string_view text) {
    benchmark::DoNotOptimize(text.data());
    return true;
}

// The whole of `check -` but the system's reading and writing: the input cut into lines as it
// arrives in pieces of what one read gives, each line answered, and the answers given on in
// pieces of what the command writes at once.
void BM_CheckMillionNumbers(benchmark::State& state) {
    const std::string input =
        numbersText(static_cast<int>(state.range(0)), state.range(1) != 0, state.range(2) != 0);
    constexpr std::size_t kPiece = std::size_t{1} << 16;
    for (auto _ : state) {
        CheckAnswers answers;
        answers.text.reserve(kPiece + 256);
        const auto take = [&](std::string_view line, std::size_t number) {
            if (!answerLine(line, number, answers)) {
                return false;
            }
            if (answers.text.size() >= kPiece) {
                takeAll(answers.text);
                answers.text.clear();
            }
            return true;
        };
        LineReader lines;
        for (std::size_t at = 0; at < input.size(); at += kMaxInputLine) {
            lines.feed(std::string_view(input).substr(at, kMaxInputLine), take);
            takeAll(answers.text);
            answers.text.clear();
        }
        lines.finish(take);
        takeAll(answers.text);
        benchmark::DoNotOptimize(answers.wrong);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(input.size()));
}
// All right, 10 % and 90 % wrong; over the whole range and known to the table.
BENCHMARK(BM_CheckMillionNumbers)
    ->ArgsProduct({{0, 10, 90}, {0, 1}, {0, 1}})
    ->ArgNames({"wrong", "known", "pasted"})
    ->Unit(benchmark::kMillisecond);

} // namespace
