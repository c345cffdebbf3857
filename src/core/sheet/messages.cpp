#include "sheet/messages.h"

#include "text/text.h"

#include <string>

namespace vagonum {

namespace {

std::u16string size(double width, double height) {
    return formatMillimetres(width) + u" × " + formatMillimetres(height) + u" мм";
}

// "номер", "номера" or "номеров", as Russian counts them.
std::u16string numbersWord(std::uint64_t count) {
    const std::uint64_t lastTwo = count % 100;
    const std::uint64_t last = count % 10;
    if (lastTwo >= 11 && lastTwo <= 14) {
        return u"номеров";
    }
    if (last == 1) {
        return u"номер";
    }
    if (last >= 2 && last <= 4) {
        return u"номера";
    }
    return u"номеров";
}

} // namespace

std::u16string describeSheetError(const SheetError& error) {
    switch (error.kind) {
    case SheetError::Kind::NoNumbers:
        return u"Нет ни одного номера для печати.";
    case SheetError::Kind::BadNumber:
        return u"«" + error.number + u"» — не 7-значный номер.";
    case SheetError::Kind::DecalTooLarge:
        return u"Наклейка номера " + dashed(error.number) + u" (" +
               size(error.needWidth, error.needHeight) + u") больше места для наклеек на листе (" +
               size(error.areaWidth, error.areaHeight) + u").";
    case SheetError::Kind::PageTooSmall:
        return u"Лист слишком мал: внутри полей остаётся " +
               size(error.areaWidth, error.areaHeight) + u", а линейке и подписи нужно " +
               size(error.needWidth, error.needHeight) + u".";
    }
    return {};
}

std::u16string describeShortfall(std::u16string_view pattern, std::uint32_t available,
                                 std::uint64_t asked, std::u16string_view from) {
    std::u16string text = u"Шаблону " + std::u16string(pattern);
    if (!from.empty()) {
        text += u", начиная с " + dashed(from) + u",";
    }
    text += available % 10 == 1 && available % 100 != 11 ? u" подходит " : u" подходят ";
    text += u"только " + fromAscii(std::to_string(available)) + u" " + numbersWord(available) +
            u", а нужно " + fromAscii(std::to_string(asked)) + u".";
    return text;
}

} // namespace vagonum
