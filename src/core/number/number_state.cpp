/*
 * Builds one line of text, returning early for an unfinished number so that only seven digits
 * reach `DecodeNumber`.
 */
#include "number/number_state.h"

#include "catalogue/decode.h"
#include "text/text.h"

namespace vagonum {

std::u16string numberStateLine(std::u16string_view curNumber, std::u16string_view shown) {
    if (!isSevenDigits(curNumber)) {
        std::u16string line = u"Номер " + dashed(curNumber) + u" ещё не полный";
        if (!shown.empty()) {
            line += u"; на картинке номер " + dashed(shown);
        }
        return line + u".";
    }
    std::u16string line = u"Номер " + dashed(curNumber) + u": " + DecodeNumber(curNumber);
    // The decoded text may already end in a full stop, which must not be doubled.
    if (!line.ends_with(u'.')) {
        line += u'.';
    }
    // An empty `shown` also differs from seven digits, so this test covers a missing picture too.
    if (shown != curNumber) {
        line += shown.empty() ? u" Картинки ещё нет."
                              : u" На картинке другой номер: " + dashed(shown) + u".";
    }
    return line;
}

} // namespace vagonum
