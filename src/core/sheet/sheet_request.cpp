#include "sheet/sheet_request.h"

#include "catalogue/number_list.h"
#include "eight/check_digit.h"
#include "eight/numbers.h"
#include "eight/table.h"
#include "sheet/messages.h"
#include "text/text.h"

#include <bit>
#include <cmath>
#include <string>
#include <string_view>

namespace vagonum {

namespace {

// A whole number of plain digits that fits 64 bits.
std::optional<std::uint64_t> wholeNumber(std::u16string_view text) {
    // An empty field is refused rather than taken as 0, so a caller with an optional setting must
    // test for emptiness itself.
    if (text.empty() || !IsAllDigits(text)) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char16_t c : text) {
        const auto digit = static_cast<std::uint64_t>(c - u'0');
        // Tests before multiplying, because unsigned overflow would wrap silently. With
        // 1844674407370955161 read so far, a last digit of 5 still passes and gives the largest
        // 64-bit value, while a 6 lowers the limit to ...160 and is refused.
        if (value > (UINT64_MAX - digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 + digit;
    }
    return value;
}

// Always returns false, so that a reader can record its fault and leave in one statement. It
// overwrites whatever error the plan already holds; keeping the first fault is the work of
// `planSheet`.
bool fail(SheetPlan& plan, RequestField field, std::u16string error) {
    plan.errorField = field;
    plan.error = std::move(error);
    return false;
}

// The numbers' digits, `width` of them each: 7 or 8.
std::vector<std::u16string> formatted(const std::vector<std::uint32_t>& numbers,
                                      std::size_t width) {
    std::vector<std::u16string> out;
    out.reserve(numbers.size());
    for (const std::uint32_t number : numbers) {
        // The fixed width keeps leading zeros, which the integer has lost: 12345 at width 7
        // becomes 0012345.
        out.push_back(formatDigits(number, width));
    }
    return out;
}

// What is wrong with an 8-digit number whose check digit is not its own, as a sentence's end.
std::u16string wrongCheckDigit(std::u16string_view number) {
    // The number must be eight digits: the right check digit is worked out from the first seven
    // and dereferenced without a test. There is no full stop, as `readList` adds one after its own
    // opening words.
    return u"у номера " + writtenNumber(number) + u" неверная контрольная цифра, должна быть " +
           fromAscii(std::to_string(*eight::checkDigit(number.substr(0, 7))));
}

bool readList(const SheetRequest& request, SheetPlan& plan) {
    std::optional<ListedNumber> firstBad;
    std::u16string firstReason; // for a first bad line whose number is wrong, not missing
    std::size_t bad = 0;        // lines with a text that is no number or a wrong number
    std::size_t lastBadLine = 0;
    // A line holding several numbers is marked once, as wrong when any of them is, and with the
    // reason of its first wrong number, or of its first doubtful one when none is wrong.
    const auto mark = [&plan](std::size_t line, bool error, std::u16string reason) {
        if (!plan.marks.empty() && plan.marks.back().line == line) {
            ListMark& marked = plan.marks.back();
            if (error && !marked.error) {
                marked.reason = std::move(reason);
            }
            marked.error = marked.error || error;
        } else {
            plan.marks.push_back({line, error, std::move(reason)});
        }
    };
    const auto wrong = [&](const ListedNumber& listed, std::u16string reason) {
        if (listed.line != lastBadLine) {
            ++bad;
            lastBadLine = listed.line;
        }
        if (!firstBad) {
            firstBad = listed;
            firstReason = reason;
        }
        mark(listed.line, true, std::move(reason));
    };
    for (ListedNumber& listed : readNumberList(request.list)) {
        if (!listed.number) {
            wrong(listed, {});
            continue;
        }
        if (isEightDigits(*listed.number)) {
            // A decal of a number whose check digit is wrong is a plain mistake, not a doubt.
            if (!eight::hasRightCheckDigit(*listed.number)) {
                wrong(listed, wrongCheckDigit(*listed.number));
                continue;
            }
            if (!eight::isInTable(*listed.number)) {
                mark(listed.line, false,
                     u"номера " + writtenNumber(*listed.number) +
                         u" нет в справочнике 2005 г.; он будет напечатан");
            }
        } else if (!isValidNumber(*listed.number)) {
            mark(listed.line, false, {});
        }
        plan.numbers.push_back(std::move(*listed.number));
    }
    if (firstBad) {
        std::u16string error =
            u"Строка " + fromAscii(std::to_string(firstBad->line)) + u" списка — " +
            (firstReason.empty() ? u"не 7- и не 8-значный номер: «" + escaped(firstBad->text) + u"»"
                                 : firstReason) +
            u".";
        if (bad > 1) {
            error += u" Строк с ошибками в списке: " + fromAscii(std::to_string(bad)) + u".";
        }
        plan.numbers.clear();
        return fail(plan, RequestField::List, std::move(error));
    }
    if (plan.numbers.empty()) {
        return fail(plan, RequestField::List, u"Список пуст: впишите номера, например 220-1234.");
    }
    if (plan.numbers.size() > kMaxSheetNumbers) {
        plan.numbers.clear();
        return fail(plan, RequestField::List,
                    u"В списке больше " + fromAscii(std::to_string(kMaxSheetNumbers)) +
                        u" номеров: столько на одни листы не печатается.");
    }
    return true;
}

// A number fits a template line when each digit is one the line allows at its place.
bool fitsTemplate(std::u16string_view number, std::u16string_view templ) {
    const std::optional<NumberPattern> allowed = parseNumberPattern(templ);
    if (!isSevenDigits(number) || !allowed) {
        return false;
    }
    for (std::size_t i = 0; i < 7; ++i) {
        // Each place is a bit mask in which bit d allows digit d. A place that allows just 2 holds
        // 4, and 4 >> 2 & 1 is 1 for the digit 2 but 0 for the others. The seven-digit test above
        // keeps both the index and the shift in range.
        if ((allowed->places[i] >> (number[i] - u'0') & 1) == 0) {
            return false;
        }
    }
    return true;
}

// The series of the working number, from its own template or, when that is not given, from the
// first template of the catalogue it fits.
std::u16string seriesOf(const SheetRequest& request) {
    // An empty result means that the request's own template is missing, is not a template or does
    // not fit the number; all three lead on to the catalogue.
    std::u16string pattern = seriesPattern(request.current, trimmed(request.templ));
    const Lines& lines = builtInCatalogue();
    // The loop stops at the first line that fits, so the catalogue's order decides between
    // several. Type and char lines are passed over because they are not tried as number templates.
    for (int i = 0; pattern.empty() && i < lines.count(); ++i) {
        const std::u16string_view line = lines.line(i);
        if (!isTypeLine(line) && !isCharLine(line)) {
            pattern = seriesPattern(request.current, line);
        }
    }
    return pattern;
}

std::u16string incomplete(std::u16string_view number, std::u16string_view where) {
    const std::u16string ask =
        u"наберите его " + std::u16string(where) + u" или выберите другие номера.";
    // Before the first digit there is no number to name.
    if (number.empty()) {
        return u"Номер ещё не набран: " + ask;
    }
    return u"Номер " + dashed(number) + u" ещё не набран до конца: " + ask;
}

// An 8-digit working number whose check digit is wrong.
std::u16string wrongCurrent(std::u16string_view number) {
    // Has the same precondition as `wrongCheckDigit`, eight digits, but makes a whole sentence
    // about the working number instead of the end of one.
    return u"Номер " + writtenNumber(number) + u": неверная контрольная цифра, должна быть " +
           fromAscii(std::to_string(*eight::checkDigit(number.substr(0, 7)))) + u".";
}

bool chooseNumbers(const SheetRequest& request, SheetPlan& plan) {
    const bool eightCurrent = isEightDigits(request.current);
    switch (request.source) {
    case NumberSource::Current:
        if (eightCurrent && !eight::hasRightCheckDigit(request.current)) {
            return fail(plan, RequestField::Current, wrongCurrent(request.current));
        }
        if (!isSevenDigits(request.current) && !eightCurrent) {
            return fail(plan, RequestField::Current, incomplete(request.current, request.where));
        }
        plan.numbers = {request.current};
        return true;
    case NumberSource::List:
        return readList(request, plan);
    case NumberSource::Random:
    case NumberSource::CountOn:
    case NumberSource::Series:
        break;
    }

    // The numbers of one numbering or the other: a 7-digit pattern, else an 8-digit one.
    std::u16string patternText(trimmed(request.pattern));
    std::optional<NumberPattern> seven;
    std::optional<eight::EightPattern> eightPattern;
    // The series of a number the 2005 table does not know: its numbers with a right check digit.
    std::optional<eight::CheckedNumbers> checked;
    if (request.source == NumberSource::Series && eightCurrent) {
        if (!eight::hasRightCheckDigit(request.current)) {
            return fail(plan, RequestField::Current, wrongCurrent(request.current));
        }
        eightPattern = eight::seriesOf(request.current);
        if (!eight::isInTable(request.current)) {
            checked.emplace(*eightPattern);
        }
        patternText = eightSeriesPattern(request.current);
    } else if (request.source == NumberSource::Series) {
        if (!isSevenDigits(request.current)) {
            return fail(plan, RequestField::Current, incomplete(request.current, request.where));
        }
        patternText = seriesOf(request);
        if (patternText.empty()) {
            return fail(plan, RequestField::Current,
                        u"Номер " + dashed(request.current) +
                            u" не подходит ни к одному шаблону: серии у него нет.");
        }
        seven = parseNumberPattern(patternText);
    } else {
        seven = parseNumberPattern(patternText);
        if (!seven) {
            eightPattern = eight::parseEightPattern(patternText);
        }
    }
    if (!seven && !eightPattern) {
        return fail(plan, RequestField::Pattern,
                    u"«" + patternText +
                        u"» — не шаблон: нужны семь цифр или знаков «?» и «*» (220-\?\?\?\?), «Т» "
                        u"на месте тормоза, или строка шаблона (220***Т); для 8-значных номеров "
                        u"— восемь цифр или знаков «?» (6001\?\?3-\?).");
    }
    const std::optional<std::uint64_t> count = wholeNumber(trimmed(request.count));
    if (!count || *count == 0 || *count > kMaxSheetNumbers) {
        return fail(plan, RequestField::Count,
                    u"Сколько номеров: нужно целое число от 1 до " +
                        fromAscii(std::to_string(kMaxSheetNumbers)) + u".");
    }
    std::uint64_t wanted = *count;
    const auto choose = [&](std::uint64_t seed) {
        return seven     ? builtInValidNumbers().choose(*seven, wanted, seed)
               : checked ? checked->choose(wanted, seed)
                         : eight::eightNumbers().choose(*eightPattern, wanted, seed);
    };
    const auto countOn = [&](std::u16string_view start) {
        if (seven) {
            return builtInValidNumbers().from(*seven, wanted,
                                              start.empty() ? 0 : numberValue(start));
        }
        const std::uint32_t first = start.empty() ? 0 : eight::eightDigitValue(start);
        return checked ? checked->from(wanted, first)
                       : eight::eightNumbers().from(*eightPattern, wanted, first);
    };
    NumberSelection selection;
    std::u16string from;
    std::uint64_t seed = 0;
    const bool random = request.source == NumberSource::Random ||
                        (request.source == NumberSource::Series && !request.seriesCountOn);
    if (random) {
        const std::optional<std::uint64_t> given = wholeNumber(trimmed(request.seed));
        if (!given) {
            return fail(plan, RequestField::Seed,
                        u"Зерно случайного выбора: нужно целое число от 0 до "
                        u"18446744073709551615.");
        }
        seed = *given;
        selection = choose(seed);
    } else if (request.source == NumberSource::Series) {
        from = request.current;
        selection = countOn(from);
    } else {
        const std::u16string_view startText = trimmed(request.start);
        if (!startText.empty()) {
            // The start is a place to count on from, of the pattern's numbering; its check digit
            // need not be right.
            const std::optional<std::u16string> number = readOneNumber(startText);
            if (!number || (seven ? !isSevenDigits(*number) : !isEightDigits(*number))) {
                return fail(plan, RequestField::Start,
                            seven ? u"Начальный номер: нужны семь цифр, например 220-1234."
                                  : u"Начальный номер: для 8-значного шаблона нужны восемь "
                                    u"цифр, например 6001293-7.");
            }
            from = *number;
            // Counting on from it is fine, but a user who copied the number from a wagon is told
            // that it is no right number, rather than finding it missing from the sheet.
            if (isEightDigits(from) && !eight::hasRightCheckDigit(from)) {
                plan.warnings.push_back(
                    u"У начального номера " + writtenNumber(from) +
                    u" неверная контрольная цифра, должна быть " +
                    fromAscii(std::to_string(*eight::checkDigit(from.substr(0, 7)))) +
                    u"; номера взяты с первого верного после него.");
            }
        }
        selection = countOn(from);
    }
    if (!selection.numbers && selection.available > 0) {
        // Fewer than asked for: the sheet takes all there are, and the user is told, rather than
        // left with no sheet for a count that was only a guess.
        plan.warnings.push_back(describeShortfall(patternText, selection.available, *count, from));
        wanted = selection.available;
        selection = random ? choose(seed) : countOn(from);
    }
    if (!selection.numbers) {
        return fail(plan, RequestField::Count,
                    describeShortfall(patternText, selection.available, *count, from));
    }
    plan.numbers = formatted(*selection.numbers, seven ? 7 : 8);
    return true;
}

// Sets `plan.size` either from a height typed for the print or from a height on the wagon and a
// scale. Only the fields of the chosen way are read, so a bad text in the other way's field does
// no harm. The size is stored on success alone, which later tells `planSheet` whether there is one
// to warn about.
bool readSize(const SheetRequest& request, SheetPlan& plan) {
    if (!request.byScale) {
        const std::optional<double> height = parseMillimetres(trimmed(request.height));
        if (!height || !digitHeightInRange(*height)) {
            return fail(plan, RequestField::Height,
                        u"Высота цифр: нужно число миллиметров от 0,1 до 100000, например 2,3.");
        }
        plan.size = DecalSize::direct(*height);
        return true;
    }
    const std::optional<ModelScale> scale = parseModelScale(trimmed(request.scale));
    if (!scale) {
        return fail(plan, RequestField::Scale,
                    u"Масштаб: нужен один из 0, 0m, H0, TT, N, Z или 1:N, например 1:87.");
    }
    const std::optional<double> prototype = parseMillimetres(trimmed(request.prototypeHeight));
    if (!prototype) {
        return fail(plan, RequestField::PrototypeHeight,
                    u"Высота цифр на вагоне: нужно положительное число миллиметров, например 200.");
    }
    // The height on the wagon has to be positive but has no range of its own; the resulting print
    // height is what is limited. At 1:87, 200 mm gives about 2.3 mm and passes, while 8 mm gives
    // about 0.09 mm and is refused as below 0.1.
    const DecalSize size = DecalSize::atScale(*scale, *prototype);
    if (!digitHeightInRange(size.digitHeight)) {
        // The scale is picked from a list far more often than typed, so the height on the wagon
        // is what is marked; the sentence names both.
        return fail(
            plan, RequestField::PrototypeHeight,
            u"Высота цифр на вагоне " + formatMillimetres(*prototype) + u" мм в масштабе " +
                scaleLabel(*scale) + u" даёт цифры " +
                (size.digitHeight < kMinDigitHeight ? u"меньше 0,1 мм" : u"больше 100000 мм") +
                u": нужно от 0,1 до 100000 мм.");
    }
    plan.size = size;
    return true;
}

bool readPage(const SheetRequest& request, SheetPlan& plan) {
    const std::u16string_view paperText = trimmed(request.paper);
    // Set before the early return below, because labels, ruler and caption count for a page
    // without paper as well.
    plan.options.labels = request.labels;
    plan.options.ruler = request.ruler;
    plan.options.caption = request.caption;
    // No paper means a page of the decal's own size: `options.paper` stays unset, which
    // `checkTogether` looks for. Margin and gap are then left at their defaults, and a wrong text
    // in them is not reported.
    if (paperText.empty()) {
        return true;
    }
    const std::optional<Paper> paper = parsePaper(paperText);
    if (!paper) {
        return fail(plan, RequestField::Paper,
                    u"Размер листа: нужны ширина и высота в миллиметрах, например 100x150.");
    }
    // Stored at once, so when the margin or the gap turns out wrong the plan still carries the
    // paper.
    plan.options.paper = *paper;
    const std::optional<double> margin = parseMillimetresOrZero(trimmed(request.margin));
    if (!margin) {
        return fail(plan, RequestField::Margin,
                    u"Поля: нужно число миллиметров, 0 или больше, например 10.");
    }
    plan.options.margin = *margin;
    const std::optional<double> gap = parseMillimetresOrZero(trimmed(request.gap));
    if (!gap) {
        return fail(plan, RequestField::Gap,
                    u"Промежуток между наклейками: нужно число миллиметров, 0 или больше, "
                    u"например 2.");
    }
    plan.options.gap = *gap;
    return true;
}

bool readCopies(const SheetRequest& request, SheetPlan& plan) {
    const std::optional<std::uint64_t> copies = wholeNumber(trimmed(request.copies));
    // The range is checked on the 64-bit value before it is narrowed to int, so an oversized text
    // cannot turn into a small count.
    if (!copies || *copies < 1 || *copies > static_cast<std::uint64_t>(kMaxCopies)) {
        return fail(plan, RequestField::Copies,
                    u"Копий каждого номера: нужно целое число от 1 до " +
                        fromAscii(std::to_string(kMaxCopies)) + u".");
    }
    plan.options.copies = static_cast<int>(*copies);
    return true;
}

bool readSkip(const SheetRequest& request, SheetPlan& plan) {
    const std::optional<std::uint64_t> skip = wholeNumber(trimmed(request.skip));
    // Zero is allowed here, unlike for copies, but an empty text is not: skipping nothing has to
    // be written as 0.
    if (!skip || *skip > kMaxSheetNumbers) {
        return fail(plan, RequestField::Skip,
                    u"Пропустить мест: нужно целое число от 0 до " +
                        fromAscii(std::to_string(kMaxSheetNumbers)) + u".");
    }
    plan.options.skip = static_cast<std::size_t>(*skip);
    return true;
}

// The ink named as white, in either language: the white plate is then all that is printed.
bool isWhiteInk(std::u16string_view text) {
    return equalsIgnoreCase(text, u"white") || equalsIgnoreCase(text, u"белый");
}

bool readInk(const SheetRequest& request, SheetPlan& plan) {
    const std::u16string_view text = trimmed(request.ink);
    if (isWhiteInk(text)) {
        plan.style.white = WhitePlate::Only;
        plan.style.ink = Ink{0xFF, 0xFF, 0xFF};
        return true;
    }
    const std::optional<Ink> ink = parseInk(text);
    if (!ink) {
        return fail(plan, RequestField::Ink,
                    u"Цвет печати «" + std::u16string(text) +
                        u"»: нужен цвет в виде RRGGBB, например 8B1A1A.");
    }
    plan.style.ink = *ink;
    return true;
}

bool readWhite(const SheetRequest& request, SheetPlan& plan) {
    // White alone is never choked, and its choke's field is closed: nothing there is wrong.
    if (!request.white || isWhiteInk(trimmed(request.ink))) {
        return true;
    }
    plan.style.white = WhitePlate::Under;
    const std::optional<double> choke = parseMillimetresOrZero(trimmed(request.choke));
    if (!choke || *choke > kMaxChoke) {
        return fail(plan, RequestField::Choke,
                    u"Сужение белой подложки: нужно число миллиметров от 0 до " +
                        formatMillimetres(kMaxChoke) + u", например 0,1.");
    }
    plan.style.choke = *choke;
    return true;
}

bool readCut(const SheetRequest& request, SheetPlan& plan) {
    if (!request.cut) {
        return true;
    }
    const std::optional<double> cut = parseMillimetresOrZero(trimmed(request.cutDistance));
    if (!cut || *cut > kMaxCut) {
        return fail(plan, RequestField::CutDistance,
                    u"Отступ линии реза: нужно число миллиметров от 0 до " +
                        formatMillimetres(kMaxCut) + u", например 1.");
    }
    plan.options.cut = *cut;
    return true;
}

bool readMarks(const SheetRequest& request, SheetPlan& plan) {
    if (!request.marks) {
        return true;
    }
    const auto within = [](std::u16string_view text, double most) -> std::optional<double> {
        const std::optional<double> mm = parseMillimetres(trimmed(text));
        return mm && *mm <= most ? mm : std::nullopt;
    };
    RegistrationMarks marks;
    const std::optional<double> inset = within(request.markInset, kMaxMarkInset);
    if (!inset) {
        return fail(plan, RequestField::MarkInset,
                    u"Отступ меток: нужно число миллиметров больше 0 и не больше " +
                        formatMillimetres(kMaxMarkInset) + u", например 10.");
    }
    marks.inset = *inset;
    const std::optional<double> length = within(request.markLength, kMaxMarkLength);
    if (!length) {
        return fail(plan, RequestField::MarkLength,
                    u"Длина меток: нужно число миллиметров больше 0 и не больше " +
                        formatMillimetres(kMaxMarkLength) + u", например 20.");
    }
    marks.length = *length;
    const std::optional<double> thickness = within(request.markThickness, kMaxMarkThickness);
    if (!thickness || *thickness >= marks.length) {
        return fail(plan, RequestField::MarkThickness,
                    u"Толщина меток: нужно число миллиметров больше 0, не больше " +
                        formatMillimetres(kMaxMarkThickness) +
                        u" и меньше длины меток, например 0,3.");
    }
    marks.thickness = *thickness;
    plan.options.marks = marks;
    return true;
}

// What the settings ask of the page that no single setting shows wrong.
bool checkTogether(const SheetRequest& request, SheetPlan& plan) {
    const std::uint64_t decals =
        plan.numbers.size() * static_cast<std::uint64_t>(plan.options.copies);
    if (decals > kMaxSheetNumbers) {
        return fail(
            plan, RequestField::Copies,
            fromAscii(std::to_string(plan.options.copies)) + u" " +
                std::u16string(pluralForm(static_cast<std::uint64_t>(plan.options.copies), u"копия",
                                          u"копии", u"копий")) +
                u" " + fromAscii(std::to_string(plan.numbers.size())) + u" " +
                std::u16string(pluralForm(plan.numbers.size(), u"номера", u"номеров", u"номеров")) +
                u" — больше " + fromAscii(std::to_string(kMaxSheetNumbers)) +
                u" наклеек: столько на одни листы не печатается.");
    }
    if (plan.options.paper) {
        return true;
    }
    // The own page of a decal is chosen instead of a paper, and the paper's field is then
    // closed: what asks for more than one decal is the setting named.
    if (plan.numbers.size() > 1) {
        return fail(plan,
                    request.source == NumberSource::List ? RequestField::List : RequestField::Count,
                    u"На лист по размеру наклейки помещается один номер: для нескольких "
                    u"выберите бумагу.");
    }
    if (plan.options.copies > 1) {
        return fail(plan, RequestField::Copies,
                    u"На лист по размеру наклейки помещается одна наклейка: для нескольких копий "
                    u"выберите бумагу.");
    }
    if (plan.options.skip > 0) {
        return fail(plan, RequestField::Skip,
                    u"На листе по размеру наклейки пропускать нечего: места пропускают на листе "
                    u"бумаги.");
    }
    // The layout would put the decal on A4, which the closed paper's field would not show.
    if (plan.options.marks) {
        return fail(plan, RequestField::Paper,
                    u"Метки для резки ставятся на лист бумаги: выберите бумагу.");
    }
    return true;
}

RequestField fieldOf(const SheetError& error) {
    switch (error.kind) {
    case SheetError::Kind::PageTooSmall:
    case SheetError::Kind::NoRoomAboveFoot:
    case SheetError::Kind::NoRoomForMarks:
        return RequestField::Paper;
    case SheetError::Kind::MarginsTooLarge:
        return RequestField::Margin;
    case SheetError::Kind::GapTooLarge:
        return RequestField::Gap;
    case SheetError::Kind::SkipTooLarge:
        return RequestField::Skip;
    case SheetError::Kind::NoNumbers:
    case SheetError::Kind::BadNumber:
    case SheetError::Kind::DecalTooLarge:
        break;
    }
    return RequestField::Layout;
}

// The thinnest stroke of the digits, in picture units: the top bar of the "7" (rows 6 to 14).
// The diagonals of the "6" and "9" come next at 8.05 units across, the rest are 8.5 and more.
constexpr double kThinnestStroke = 8;

void addWarnings(const SheetRequest& request, SheetPlan& plan) {
    const double stroke = kThinnestStroke * plan.size->unit();
    if (stroke < 0.05) {
        plan.warnings.push_back(u"Штрихи цифр тоньше 0,05 мм (" + formatMillimetres(stroke) +
                                u" мм): такие не всякий принтер пропечатает.");
    }
    if (request.dpi <= 0) {
        return;
    }
    const std::u16string dpi = fromAscii(std::to_string(request.dpi));
    const std::u16string at = u"при " + dpi + u" " +
                              std::u16string(pluralForm(static_cast<std::uint64_t>(request.dpi),
                                                        u"точке", u"точках", u"точках")) +
                              u" на дюйм";
    if (stroke * request.dpi / 25.4 < 2) {
        plan.warnings.push_back(u"В PNG " + at +
                                u" штрихи цифр тоньше двух точек: они выйдут неровными; возьмите "
                                u"разрешение больше или цифры крупнее.");
    }
    // A choke of half the stroke meets itself from both edges, and the white under the thinnest
    // strokes is gone; a knock-out's plate is its ground, which a choke only keeps off the digits.
    if (plan.style.white == WhitePlate::Under && !plan.style.knockOut &&
        plan.style.choke >= stroke / 2) {
        plan.warnings.push_back(u"Сужение белой подложки " + formatMillimetres(plan.style.choke) +
                                u" мм не меньше половины самого тонкого штриха цифр (" +
                                formatMillimetres(stroke) +
                                u" мм): под ним белого не останется; возьмите сужение меньше.");
    }
    if (!plan.sheet) {
        return;
    }
    for (const Page& page : plan.sheet->pages) {
        const double width = std::round(page.width * request.dpi / 25.4);
        const double height = std::round(page.height * request.dpi / 25.4);
        if (width * height > static_cast<double>(kMaxPngPixels)) {
            plan.warnings.push_back(
                u"Лист в PNG " + at + u" вышел бы " +
                fromAscii(std::to_string(static_cast<long long>(width))) + u" × " +
                fromAscii(std::to_string(static_cast<long long>(height))) +
                u" точек, больше, чем можно записать: возьмите разрешение меньше или сохраните "
                u"SVG или PDF.");
            break;
        }
    }
}

} // namespace

std::u16string seriesPattern(std::u16string_view number, std::u16string_view templ) {
    // Guarantees seven digits, which the writes by index below rely on. Callers take the empty
    // result to mean that there is no series under this template.
    if (!fitsTemplate(number, templ)) {
        return {};
    }
    // The serial is typed into the last three places before the brake digit, or under the
    // transporter into the last two, after the axle count.
    const bool transporter = templ.starts_with(u"99WW");
    std::u16string pattern(number);
    for (std::size_t i = transporter ? 4 : 3; i < 6; ++i) {
        pattern[i] = u'?';
    }
    return pattern;
}

std::u16string eightSeriesPattern(std::u16string_view number) {
    if (!isEightDigits(number)) {
        return {};
    }
    const std::optional<eight::EightPattern> series = eight::seriesOf(number);
    std::u16string text;
    for (std::size_t i = 0; i < 7; ++i) {
        const std::uint16_t place = series->places[i];
        // A mask with a single bit is a fixed digit, and the position of the bit is that digit: 64
        // has bit 6 set and is written as 6. A place with several allowed digits becomes "?".
        text += std::has_single_bit(place) ? static_cast<char16_t>(u'0' + std::countr_zero(place))
                                           : u'?';
    }
    return text + u"-?";
}

SheetPlan planSheet(const SheetRequest& request) {
    SheetPlan plan;
    plan.style = request.style;
    plan.style.ink = Ink{};
    plan.style.white = WhitePlate::None;
    plan.style.choke = kDefaultChoke;
    // Every setting is read whatever the others hold, so that what is right is known (the size
    // is shown beside a wrong page); the first fault in the dialog's order is the one named.
    bool right = chooseNumbers(request, plan);
    const auto read = [&](bool (*reader)(const SheetRequest&, SheetPlan&)) {
        SheetPlan own;
        own.options = plan.options;
        own.style = plan.style;
        const bool ok = reader(request, own);
        plan.options = own.options;
        if (own.size) {
            plan.size = own.size;
        }
        plan.style = own.style;
        if (!ok && right) {
            plan.error = std::move(own.error);
            plan.errorField = own.errorField;
        }
        right = right && ok;
    };
    read(readSize);
    read(readPage);
    read(readCopies);
    read(readSkip);
    read(readInk);
    read(readWhite);
    read(readCut);
    read(readMarks);
    if (right) {
        right = checkTogether(request, plan);
    }
    if (right) {
        SheetLayout layout = layOutSheet(plan.numbers, *plan.size, plan.style, plan.options);
        if (layout.sheet) {
            plan.sheet = std::move(layout.sheet);
        } else {
            plan.errorField = fieldOf(*layout.error);
            plan.error = describeSheetError(*layout.error);
        }
    }
    if (plan.size) {
        addWarnings(request, plan);
    }
    // White digits on white paper are no decal at all; a white knock-out's ground is another
    // matter, printed on clear film, and so is white alone, which a white printer makes.
    if (!plan.style.knockOut && plan.style.white != WhitePlate::Only &&
        plan.style.ink == Ink{0xFF, 0xFF, 0xFF}) {
        plan.warnings.push_back(u"Цифры цвета #FFFFFF на белой бумаге не видны, а обычный "
                                u"принтер белым не печатает: возьмите другой цвет или выворотку.");
    }
    return plan;
}

} // namespace vagonum
