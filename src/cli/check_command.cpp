#include "commands.h"

#include <algorithm>
#include <string>

namespace vagonum::cli {

namespace {

// The answers are written in pieces of this size, so that the answers of a million wrong numbers
// never have to be held at once.
constexpr std::size_t kPiece = std::size_t{1} << 16;

// Writes the answers held and forgets them; false (after saying so) when they could not be
// written.
bool writeAnswers(CheckAnswers& answers) {
    const bool written = write(answers.text);
    answers.text.clear();
    return written;
}

// Answers the numbers of standard input as they are read, a line at a time, so that an input of
// any length takes no more memory than a line and a piece of answers. False, after saying why,
// when it cannot be read, a line is too long or no number, or the answers cannot be written; the
// answers of the lines before are written by then.
bool answerStandardInput(CheckAnswers& answers, bool& writeFailed) {
    const auto take = [&](std::string_view line, std::size_t number) {
        if (answerLine(line, number, answers)) {
            if (answers.text.size() >= kPiece && !writeAnswers(answers)) {
                writeFailed = true;
                return false;
            }
            return true;
        }
        if (!writeAnswers(answers)) {
            writeFailed = true;
            return false;
        }
        complain("not a 7- or 8-digit number on line " + std::to_string(number) +
                 " of standard input: " + quoted(inputLineText(line, number)));
        return false;
    };
    // What a piece of input has answered is written at once, for a user who types the numbers.
    const auto afterPiece = [&] {
        if (answers.text.empty() || writeAnswers(answers)) {
            return true;
        }
        writeFailed = true;
        return false;
    };
    return readInputLines(take, afterPiece);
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
    // Every argument is made sure of before any answer is written, so that a bad one answers for
    // all; standard input is answered as it is read.
    for (const std::string_view arg : args) {
        if (arg != "-" && !isCheckNumber(arg)) {
            complain("not a 7- or 8-digit number: " + quoted(arg));
            return kBadArgument;
        }
    }
    CheckAnswers answers;
    answers.text.reserve(kPiece + 256);
    for (const std::string_view arg : args) {
        if (arg == "-") {
            bool writeFailed = false;
            if (!answerStandardInput(answers, writeFailed)) {
                return writeFailed ? kWriteFailed : kBadArgument;
            }
            continue;
        }
        answerNumber(arg, answers);
        if (answers.text.size() >= kPiece && !writeAnswers(answers)) {
            return kWriteFailed;
        }
    }
    if (!write(answers.text)) {
        return kWriteFailed;
    }
    return answers.wrong ? kWrongNumber : kOk;
}

} // namespace vagonum::cli
