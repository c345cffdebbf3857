#include "commands.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vagonum::cli {

namespace {

// Standard input is read whole; this is far more than a million numbers a line each.
constexpr std::size_t kMaxInputBytes = std::size_t{1} << 28;
// The answers are written in pieces of this size, so that the answers of a million wrong numbers
// never have to be held at once.
constexpr std::size_t kPiece = std::size_t{1} << 16;

// Reads standard input and makes sure every line is a number; false, after saying why, when it
// cannot be read or a line is none.
bool readNumbers(std::string& text) {
    if (!readStandardInput(text, kMaxInputBytes,
                           "standard input is too long: more than " +
                               std::to_string(kMaxInputBytes) + " bytes")) {
        return false;
    }
    std::string_view bad;
    if (const std::size_t line = firstLineNoNumber(text, bad); line != 0) {
        complain("not a 7- or 8-digit number on line " + std::to_string(line) +
                 " of standard input: " + quoted(bad));
        return false;
    }
    return true;
}

} // namespace

int runCheck(std::span<const std::string_view> args) {
    if (std::any_of(args.begin(), args.end(), isHelp)) {
        return commandHelp("check");
    }
    if (args.empty()) {
        complain("check needs a NUMBER, or - for standard input");
        return usageError();
    }
    // Every argument is read before any answer is written, so that a bad one answers for all.
    std::vector<std::string> inputs;
    for (const std::string_view arg : args) {
        if (arg == "-") {
            if (!readNumbers(inputs.emplace_back())) {
                return kBadArgument;
            }
        } else if (!isCheckNumber(arg)) {
            complain("not a 7- or 8-digit number: " + quoted(arg));
            return kBadArgument;
        }
    }
    CheckAnswers answers;
    answers.text.reserve(kPiece + 256);
    std::size_t input = 0;
    for (const std::string_view arg : args) {
        if (arg == "-") {
            if (!answerLines(inputs[input++], answers, write, kPiece)) {
                return kWriteFailed;
            }
            continue;
        }
        answerNumber(arg, answers);
        if (answers.text.size() >= kPiece) {
            if (!write(answers.text)) {
                return kWriteFailed;
            }
            answers.text.clear();
        }
    }
    if (!write(answers.text)) {
        return kWriteFailed;
    }
    return answers.wrong ? kWrongNumber : kOk;
}

} // namespace vagonum::cli
