#pragma once

#include "eight/table.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vagonum::eight {

/// What an 8-digit number stands for, as one line of plain Russian: the number with its check
/// digit set apart, the check digit's verdict, and what the 2005 reference book says of it (the
/// kind, the texts of the second and third digits, the brake platform where the row says it, the
/// type number, the tare and the length over couplers; every row that admits the number, joined
/// by "или"), or that the book has no such number. A number of a private owner (first digit 5) is
/// "собственный вагон", its row given only as "по справочнику 2005 г.", since such ranges have
/// been given out anew since, and never with a brake platform. Empty for a text that is not eight
/// digits. Whether the book knows the number says nothing of its being right: only the check
/// digit does.
std::u16string describeEightDigit(std::u16string_view eightDigits);

/// `text` with the stray punctuation of the book's transcription tidied, as it is shown: a space
/// before a comma dropped ("куб.м , для" → "куб.м, для"), and a comma after an abbreviation's
/// point or before a semicolon made the one mark ("куб.м., " → "куб.м, ", ",;" → ";").
std::u16string tidied(std::u16string_view text);

/// What a row of the 2005 book says of its wagons, as the answers write it (`tidied`): the kind,
/// the texts of the second and third digits and the brake platform where the row tells it
/// (`platformOf`), joined by commas; then `beforeType` and the type number, the tare and the length
/// over couplers where the book gives them ("…; номер типа 0600, тара 22,0 т, длина по осям
/// сцепления 13920 мм").
std::u16string describeRow(const TableRow& row, std::u16string_view beforeType);

/// The numbers a wrong 8-digit number was likely meant to be, at most `limit`, the likeliest
/// first: the number with its check digit corrected, always, as that digit is the one written
/// apart; then those the 2005 reference book knows among the swaps of neighbours, which keep every
/// digit typed, and among the other one-digit corrections, from the seventh place back. Each has
/// the right check digit and none comes twice. Empty for a number
/// that is right, and for a text that is not eight digits.
std::vector<std::u16string> likelyIntended(std::u16string_view wrong, std::size_t limit = 10);

} // namespace vagonum::eight
