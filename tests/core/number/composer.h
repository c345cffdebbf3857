#pragma once

#include "number/working_number.h"
#include "text/text.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace vagonum::test {

inline constexpr auto cmbType = &DigitFields::cmbType;
inline constexpr auto cmbChars = &DigitFields::cmbChars;
inline constexpr auto cmbNumbers = &DigitFields::cmbNumbers;
inline constexpr auto combo3 = &DigitFields::combo3;
inline constexpr auto combo7 = &DigitFields::combo7;
inline constexpr auto eOwn = &DigitFields::eOwn;
inline constexpr auto eAxes = &DigitFields::eAxes;

/// A working number over the built-in catalogue that records every number handed to the drawing
/// callback, complete or not.
class Composer {
public:
    Composer() = default;
    Composer(const Composer&) = delete;
    Composer& operator=(const Composer&) = delete;

    WorkingNumber& number() { return m_number; }
    const DigitFields& fields() const { return m_number.fields(); }
    const std::u16string& curNumber() const { return m_number.curNumber(); }

    /// Every number the rules asked to be drawn, in order.
    const std::vector<std::u16string>& calls() const { return m_calls; }

    /// The pictures shown in turn: the seven-digit numbers among the calls, each drawn again
    /// at once (which the rules do after a digit and then the serial are put) counted once.
    std::vector<std::u16string> drawn() const;

    /// Picks the item `item` of a list; a missing item fails the test and picks nothing.
    void pickItem(ListField DigitFields::*list, std::u16string_view item);

private:
    std::vector<std::u16string> m_calls;
    WorkingNumber m_number{[this](const std::u16string& number) { m_calls.push_back(number); }};
};

inline std::vector<std::u16string> Composer::drawn() const {
    std::vector<std::u16string> drawn;
    for (const std::u16string& call : m_calls) {
        if (isSevenDigits(call) && (drawn.empty() || drawn.back() != call)) {
            drawn.push_back(call);
        }
    }
    return drawn;
}

inline void Composer::pickItem(ListField DigitFields::*list, std::u16string_view item) {
    const std::vector<std::u16string>& items = (fields().*list).items;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i] == item) {
            m_number.userPicks(list, static_cast<int>(i));
            return;
        }
    }
    ADD_FAILURE() << "no such item in the list";
}

} // namespace vagonum::test
