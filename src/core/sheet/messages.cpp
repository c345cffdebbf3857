/*
 * Puts the reasons why a sheet cannot be laid out, or why a pattern yields too few numbers, into
 * Russian sentences. Each function only words the figures it is handed: whether there is an error
 * or a shortfall is decided by the caller. Sizes, counts and numbers pass through shared helpers,
 * so they look alike from one sentence to another.
 */
#include "sheet/messages.h"

#include "text/text.h"

#include <string>

namespace vagonum {

namespace {

// The unit is written once, after the height: "120,5 × 28,4 мм".
std::u16string size(double width, double height) {
    return formatMillimetres(width) + u" × " + formatMillimetres(height) + u" мм";
}

std::u16string count(std::uint64_t n) {
    return fromAscii(std::to_string(n));
}

} // namespace

// The fields of `error` change their meaning with its kind. The "need" size is the decal in one
// sentence and the whole sheet in another, so a new sentence must be checked against what the
// layout stores for that kind.
std::u16string describeSheetError(const SheetError& error) {
    switch (error.kind) {
    case SheetError::Kind::NoNumbers:
        return u"Нет ни одного номера для печати.";
    case SheetError::Kind::BadNumber:
        return u"«" + error.number + u"» — не 7- и не 8-значный номер.";
    case SheetError::Kind::DecalTooLarge:
        return u"Наклейка номера " + dashed(error.number) + u" (" +
               size(error.needWidth, error.needHeight) + u") больше места для наклеек на листе (" +
               size(error.areaWidth, error.areaHeight) + u").";
    case SheetError::Kind::PageTooSmall: {
        const std::u16string inside =
            u"Лист слишком мал: внутри полей остаётся " + size(error.areaWidth, error.areaHeight);
        if (!error.ruler) {
            // The caption shrinks to any width; only its height is wanted.
            return inside + u", а подписи нужно " + formatMillimetres(error.needHeight) +
                   u" мм по высоте.";
        }
        // With a ruler the width matters too, so the full size is given; it covers the caption as
        // well when there is one.
        return inside + (error.caption ? u", а линейке и подписи нужно " : u", а линейке нужно ") +
               size(error.needWidth, error.needHeight) + u".";
    }
    case SheetError::Kind::NoRoomAboveFoot:
        // Here "need" is the decal and "area" the space inside the margins. Without a ruler the
        // foot is taken to be the caption, so at least one of the two has to be set.
        return u"Лист слишком мал: внутри полей остаётся " +
               size(error.areaWidth, error.areaHeight) + u", и над " +
               (error.ruler && error.caption ? u"линейкой и подписью"
                : error.ruler                ? u"линейкой"
                                             : u"подписью") +
               u" не остаётся места для наклейки номера " + dashed(error.number) + u" (" +
               size(error.needWidth, error.needHeight) + u").";
    case SheetError::Kind::MarginsTooLarge:
        // For this kind the "need" size is the sheet itself.
        return u"Поля по " + formatMillimetres(error.margin) + u" мм не оставляют места на листе " +
               size(error.needWidth, error.needHeight) + u".";
    case SheetError::Kind::GapTooLarge:
        return u"Промежуток " + formatMillimetres(error.gap) +
               u" мм слишком велик: его оставляют и над линейкой, и наклейке высотой " +
               formatMillimetres(error.needHeight) +
               u" мм не остаётся места (от верхнего поля "
               u"до линейки " +
               formatMillimetres(error.areaHeight) + u" мм).";
    case SheetError::Kind::NoRoomForMarks:
        // For this kind "area" is the whole sheet, and "need" the smallest sheet that would do.
        return u"Лист " + size(error.areaWidth, error.areaHeight) +
               u" мал для меток резки (отступ " + formatMillimetres(error.marks.inset) +
               u" мм, длина " + formatMillimetres(error.marks.length) + u" мм) и наклейки номера " +
               dashed(error.number) + u": для них нужен лист не меньше " +
               size(error.needWidth, error.needHeight) + u".";
    case SheetError::Kind::SkipTooLarge: {
        std::u16string text = u"Пропустить " + count(error.skip) + u" " +
                              std::u16string(pluralForm(error.skip, u"место", u"места", u"мест")) +
                              u" нельзя: на первом листе ";
        // Zero places get their own ending, as "хотя бы одно нужно" makes no sense where none
        // exists.
        if (error.places == 0) {
            return text + u"не помещается ни одного места для наклейки.";
        }
        // Verb and noun both follow the count: "помещается 1 место", "помещаются 2 места",
        // "помещаются 5 мест".
        return text +
               std::u16string(
                   pluralForm(error.places, u"помещается", u"помещаются", u"помещаются")) +
               u" " + count(error.places) + u" " +
               std::u16string(pluralForm(error.places, u"место", u"места", u"мест")) +
               u", и хотя бы одно нужно для наклеек.";
    }
    }
    // Reached only by a value outside the listed kinds; the text is then empty.
    return {};
}

std::u16string writtenNumber(std::u16string_view number) {
    // The test guarantees eight characters, so both the first seven and a last one exist:
    // "55650139" becomes "5565013-9".
    if (isEightDigits(number)) {
        return std::u16string(number.substr(0, 7)) + u"-" + number.back();
    }
    return dashed(number);
}

// `available` is expected to be below `asked`; this is not tested here, and the sentence would
// read wrongly otherwise.
std::u16string describeShortfall(std::u16string_view pattern, std::uint32_t available,
                                 std::uint64_t asked, std::u16string_view from) {
    std::u16string text = u"Шаблону " + std::u16string(pattern);
    // The starting number stands between commas, so the second is added here, before the verb.
    if (!from.empty()) {
        text += u", начиная с " + writtenNumber(from) + u",";
    }
    if (available == 0) {
        return text + u" не подходит ни один номер.";
    }
    // Counts of numbers run into millions: they are grouped to be read at a glance.
    text += pluralForm(available, u" подходит ", u" подходят ", u" подходят ");
    // The ending tests for exactly 1, not for the singular form: 21 also takes "номер", yet 21
    // numbers are "взяты все".
    text += u"только " + groupedCount(available) + u" " +
            std::u16string(pluralForm(available, u"номер", u"номера", u"номеров")) + u", а нужно " +
            groupedCount(asked) + (available == 1 ? u": взят он один." : u": взяты все.");
    return text;
}

} // namespace vagonum
