// The check digit of 8-digit numbers, the corrections and swaps of a wrong one, the numbers it was
// likely meant to be and its description, against the rule of the check digit and the table's
// rows written out here; and the command line's check, which reads its numbers off their bytes,
// against the answer built for each number from the core's functions.
#include "catalogue/number_list.h"
#include "commands.h"
#include "eight/check_digit.h"
#include "eight/decode.h"
#include "eight_model.h"
#include "fuzz_support.h"

#include <algorithm>
#include <optional>

using namespace vagonum;
namespace model = vagonum::fuzz::eight_model;

namespace {

// The text may be of any length and content, so the branch for seven digits and the one for
// everything else are both reached, and the last check also meets texts that are no number at all.
void checkCheckDigit(std::u16string_view text) {
    const auto seven = model::digitsOf(text, 7);
    const std::optional<int> check = eight::checkDigit(text);
    fuzz::expect(check.has_value() == seven.has_value(), "a check digit for seven digits only",
                 text);
    const std::optional<std::u16string> completed = eight::withCheckDigit(text);
    if (seven) {
        // For "5565013" the products 10, 5, 12, 5, 0, 1, 6 count as 1+5+3+5+0+1+6 = 21, so the
        // check digit is 9 and the completed number "55650139".
        const unsigned expected = model::checkOf(seven->data());
        fuzz::expect(check == static_cast<int>(expected), "the check digit of seven digits", text);
        fuzz::expect(completed == std::u16string(text) + static_cast<char16_t>(u'0' + expected),
                     "seven digits with their check digit", text);
        fuzz::expect(model::isRight(*completed), "a completed number is right", text);
    } else {
        fuzz::expect(!completed, "nothing completed but seven digits", text);
    }
    fuzz::expect(eight::hasRightCheckDigit(text) == model::isRight(text),
                 "a number is right when its last digit is the check digit of the first seven",
                 text);
}

// The one-digit corrections, each place tried with every other digit.
std::array<std::u16string, 8> expectedCorrections(std::u16string_view text) {
    // A text that is not eight digits, or is already right, leaves all eight strings empty; index
    // i stands for a correction at place i.
    std::array<std::u16string, 8> corrections;
    if (!model::digitsOf(text, 8) || model::isRight(text)) {
        return corrections;
    }
    // Doubling and summing the digits maps 0 to 9 onto 0, 2, 4, 6, 8, 1, 3, 5, 7, 9, ten different
    // values. Every digit at a place thus moves the sum differently modulo ten, and just one of
    // them makes the number right. As the text is wrong, that digit is never the one already
    // there.
    for (std::size_t place = 0; place < 8; ++place) {
        int found = 0;
        for (char16_t d = u'0'; d <= u'9'; ++d) {
            std::u16string changed(text);
            changed[place] = d;
            if (d != text[place] && model::isRight(changed)) {
                corrections[place] = changed;
                ++found;
            }
        }
        fuzz::expect(found == 1, "one digit and only one rights a wrong number at each place",
                     text);
    }
    return corrections;
}

// Unlike the corrections, swaps are also given for a right number. A neighbouring 0 and 9 count as
// 0 and 9 whether doubled or not, so exchanging them leaves the number right.
std::vector<std::u16string> expectedSwaps(std::u16string_view text) {
    std::vector<std::u16string> swaps;
    if (!model::digitsOf(text, 8)) {
        return swaps;
    }
    // Seven pairs are tried, the last being the seventh digit with the check digit.
    for (std::size_t place = 0; place + 1 < 8; ++place) {
        std::u16string swapped(text);
        std::swap(swapped[place], swapped[place + 1]);
        // Equal neighbours swap into the same text, which is no swap to offer.
        if (swapped != text && model::isRight(swapped)) {
            swaps.push_back(swapped);
        }
    }
    return swaps;
}

// The table is asked about the first seven digits alone, so a number with a wrong check digit can
// still be known. Callers test the check digit separately.
bool knownToTheTable(std::u16string_view number) {
    const auto digits = model::digitsOf(number, 8);
    return digits && model::inTable(digits->data());
}

void checkCorrections(std::u16string_view text, std::size_t limit) {
    const std::array<std::u16string, 8> corrections = eight::singleDigitCorrections(text);
    const std::array<std::u16string, 8> expected = expectedCorrections(text);
    fuzz::expect(corrections == expected, "the one-digit corrections, one a place", text);
    const std::vector<std::u16string> swaps = eight::adjacentSwaps(text);
    fuzz::expect(swaps == expectedSwaps(text), "the swaps of neighbours that are right", text);

    // The corrected check digit first, whether the table knows the number or not; then the swaps,
    // then the corrections from the seventh place back, those the table knows, each once.
    std::vector<std::u16string> likely;
    if (model::digitsOf(text, 8) && !model::isRight(text) && limit > 0) {
        likely.push_back(expected[7]);
        std::vector<std::u16string> offered = expectedSwaps(text);
        offered.insert(offered.end(), expected.rbegin() + 1, expected.rend());
        for (const std::u16string& number : offered) {
            if (likely.size() < limit && knownToTheTable(number) &&
                std::find(likely.begin(), likely.end(), number) == likely.end()) {
                likely.push_back(number);
            }
        }
    }
    const std::vector<std::u16string> intended = eight::likelyIntended(text, limit);
    fuzz::expect(intended.size() <= limit, "no more likely numbers than asked for", text);
    for (std::size_t i = 0; i < intended.size(); ++i) {
        fuzz::expect(model::isRight(intended[i]) && (i == 0 || knownToTheTable(intended[i])),
                     "every likely number is right, and but for the first known to the table",
                     intended[i]);
        fuzz::expect(std::count(intended.begin(), intended.end(), intended[i]) == 1,
                     "no likely number twice", text);
    }
    fuzz::expect(intended == likely, "the likely numbers in their order", text);
}

void checkDescription(std::u16string_view text) {
    const std::u16string description = eight::describeEightDigit(text);
    const auto digits = model::digitsOf(text, 8);
    fuzz::expect(description.empty() == !digits, "a description for eight digits only", text);
    if (!digits) {
        return;
    }
    // The dash stands before the check digit as it was written, right or wrong: "5565013-9".
    std::u16string head = std::u16string(text.substr(0, 7)) + u'-' + text[7];
    head +=
        model::isRight(text)
            ? std::u16string(u": контрольная цифра верна")
            : u": контрольная цифра неверна, должна быть " +
                  std::u16string(1, static_cast<char16_t>(u'0' + model::checkOf(digits->data())));
    if ((*digits)[0] == 5) {
        head += u"; собственный вагон";
    }
    // The separator after the head is part of the check: something about the table must follow
    // even when the number is not in it.
    fuzz::expect(description.starts_with(head + u"; "),
                 "the number set apart, the verdict and a private owner's wagon first", text);
    // Compared both ways: the ending must be there for an unknown number and absent for a known
    // one. The check digit plays no part, so a wrong number may still be described by its rows.
    fuzz::expect(description.ends_with(u"; в справочнике 2005 г. такого номера нет") ==
                     !model::inTable(digits->data()),
                 "the book's rows, or that it has no such number", text);
}

// The numbers of a line as the command takes them: as a list of numbers holds them, the one
// reader of numbers (`readNumberList`), all of them numbers; nothing for a line that holds none,
// or anything that is none. The command's own quick path for plain digits must agree with it.
std::optional<std::vector<std::u16string>> writtenNumbers(std::string_view written) {
    const std::optional<std::u16string> wide = fromUtf8(written);
    if (!wide) {
        return std::nullopt;
    }
    std::vector<std::u16string> numbers;
    for (const ListedNumber& listed : readNumberList(*wide)) {
        if (!listed.number) {
            return std::nullopt;
        }
        numbers.push_back(*listed.number);
    }
    if (numbers.empty()) {
        return std::nullopt;
    }
    return numbers;
}

// The answer for one number built from the core's functions one at a time.
std::string answerByTheRules(const std::u16string& number) {
    const auto setApart = [](std::u16string_view digits) {
        return toUtf8(digits.substr(0, 7)) + '-' + toUtf8(digits.substr(7));
    };
    if (number.size() == 7) {
        return toUtf8(number) + " → " + setApart(*eight::withCheckDigit(number)) + '\n';
    }
    if (eight::hasRightCheckDigit(number)) {
        return setApart(number) + ": верен\n";
    }
    std::string line = setApart(number) + ": неверен, контрольная цифра должна быть " +
                       std::to_string(*eight::checkDigit(number.substr(0, 7)));
    // The 10 must equal the limit the command itself uses, or the two answers part when more
    // numbers are likely.
    const std::vector<std::u16string> likely = eight::likelyIntended(number, 10);
    for (std::size_t i = 0; i < likely.size(); ++i) {
        line += (i == 0 ? "; может быть, " : ", ") + setApart(likely[i]);
    }
    return line + '\n';
}

void checkAnswer(std::string_view written) {
    cli::CheckAnswers answers;
    answers.text = "before\n";
    const bool answered = cli::answerNumber(written, answers);
    const std::optional<std::vector<std::u16string>> numbers = writtenNumbers(written);
    fuzz::expect(answered == numbers.has_value(), "a number as people write it is answered");
    if (!numbers) {
        fuzz::expect(answers.text == "before\n" && !answers.wrong,
                     "nothing answered for no number");
        return;
    }
    std::string expected = "before\n";
    bool wrong = false;
    for (const std::u16string& number : *numbers) {
        expected += answerByTheRules(number);
        wrong = wrong || (number.size() == 8 && !model::isRight(number));
    }
    fuzz::expect(answers.text == expected,
                 "the answer read off the bytes is the answer by the rules", numbers->front());
    fuzz::expect(answers.wrong == wrong, "a wrong number is told as wrong", numbers->front());
}

// A text of lines, one character a byte, digits most often.
std::string linesText(fuzz::Reader& in) {
    static constexpr char kOthers[] = {' ', '-', '\t', '\r', '\n', '\n', 'x', '\0'};
    std::string text;
    while (!in.done()) {
        const std::uint8_t b = in.byte();
        // Remainders 0 to 19 of 28 give a digit and 20 to 27 pick from the others: byte 45 leaves
        // 17 and gives '5', byte 52 leaves 24 and gives a line end. The line end is listed twice
        // to come up twice as often.
        text += b % 28 < 20 ? static_cast<char>('0' + b % 10) : kOthers[b % 28 - 20];
    }
    return text;
}

void checkLines(fuzz::Reader& in, bool byteOrderMark) {
    const std::size_t piece = in.byte() % 64 + 1;
    const std::size_t maxLine = in.byte() % 16 + 1;
    std::string input = byteOrderMark ? "\xEF\xBB\xBF" : "";
    input += linesText(in);

    // The answers up to the first line that is no number or longer than a line may be.
    std::string_view body = input;
    if (body.starts_with("\xEF\xBB\xBF")) {
        body.remove_prefix(3);
    }
    std::size_t badLine = 0;
    bool tooLong = false;
    std::string bad;
    std::string expected;
    bool wrong = false;
    const std::vector<std::u16string> lines = fuzz::split(fromAscii(body), u'\n');
    for (std::size_t i = 0; i < lines.size() && badLine == 0; ++i) {
        std::string line = toUtf8(lines[i]);
        // The mark of the first line counts in its length.
        const std::size_t size = line.size() + (i == 0 ? input.size() - body.size() : 0);
        if (i + 1 == lines.size() && size == 0) {
            break; // after the last line break
        }
        if (size > maxLine) {
            badLine = i + 1;
            tooLong = true;
            break;
        }
        if (line.ends_with('\r')) {
            line.pop_back();
        }
        if (line.find_first_not_of(" \t") == std::string::npos) {
            continue;
        }
        if (const std::optional<std::vector<std::u16string>> numbers = writtenNumbers(line)) {
            for (const std::u16string& number : *numbers) {
                expected += answerByTheRules(number);
                wrong = wrong || (number.size() == 8 && !model::isRight(number));
            }
        } else {
            badLine = i + 1;
            bad = line;
        }
    }

    // The input arrives in pieces of a few bytes, so that lines are cut anywhere.
    cli::CheckAnswers answers;
    std::size_t foundLine = 0;
    std::string found;
    const auto take = [&](std::string_view line, std::size_t number) {
        if (cli::answerLine(line, number, answers)) {
            return true;
        }
        foundLine = number;
        found = cli::inputLineText(line, number);
        return false;
    };
    cli::LineReader reader(maxLine);
    cli::LineReader::Outcome outcome = cli::LineReader::Outcome::Going;
    for (std::size_t at = 0; at < input.size() && outcome == cli::LineReader::Outcome::Going;
         at += piece) {
        outcome = reader.feed(std::string_view(input).substr(at, piece), take);
    }
    if (outcome == cli::LineReader::Outcome::Going) {
        outcome = reader.finish(take);
    }
    if (outcome == cli::LineReader::Outcome::TooLong) {
        foundLine = reader.line();
    }
    fuzz::expect(foundLine == badLine, "the first line that is no number or too long");
    fuzz::expect((outcome == cli::LineReader::Outcome::TooLong) == tooLong,
                 "a line too long is told as one");
    if (badLine != 0 && !tooLong) {
        fuzz::expect(found == bad, "the text of the first line that is no number");
    }
    fuzz::expect(answers.text == expected, "every number before it answered in order");
    fuzz::expect(answers.wrong == wrong, "a wrong number among them is told");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Reader in({data, size});
    // The low two bits choose the kind of input, bit 4 its variant, and the upper five bits the
    // limit: mode 84 makes a completed number and a limit of 5.
    const std::uint8_t mode = in.byte();
    std::u16string text;
    switch (mode % 4) {
    case 0: // eight digits, right or not, which the corrections need to meet often
        for (int i = 0; i < 8; ++i) {
            text += static_cast<char16_t>(u'0' + in.byte() % 10);
        }
        if ((mode & 4) != 0) {
            // Random digits are right about one time in ten, so half of these modes replace the
            // last digit with the right one.
            text = *eight::withCheckDigit(text.substr(0, 7));
        }
        break;
    case 1:
        text = in.shortText(10);
        break;
    case 2:
        text = in.rest();
        break;
    default:
        checkLines(in, (mode & 4) != 0);
        return 0;
    }
    // Bit 8 lifts the limit; without it the upper four bits give 0 to 15.
    const std::size_t limit = (mode & 8) != 0 ? SIZE_MAX : mode / 16;
    checkCheckDigit(text);
    checkCorrections(text, limit);
    checkDescription(text);
    checkAnswer(toUtf8(text));
    return 0;
}
