#include "number/number_state.h"

#include "catalogue/decode.h"
#include "text/text.h"

namespace vagonum {

std::u16string NumberStateLine(std::u16string_view curNumber, std::u16string_view shown) {
    if (!IsSevenDigits(curNumber)) {
        std::u16string line = u"Номер " + Dashed(curNumber) + u" ещё не полный";
        if (!shown.empty()) {
            line += u"; на картинке прежний номер " + Dashed(shown);
        }
        return line + u".";
    }
    std::u16string line = u"Номер " + Dashed(curNumber) + u": " + DecodeNumber(curNumber);
    if (!line.ends_with(u'.')) {
        line += u'.';
    }
    if (shown != curNumber) {
        line += shown.empty() ? u" Картинки ещё нет."
                              : u" На картинке другой номер: " + Dashed(shown) + u".";
    }
    return line;
}

} // namespace vagonum
