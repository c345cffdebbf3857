#pragma once

#include "catalogue/catalogue.h"

#include <string>
#include <vector>

/// The scans that fill the three selection lists from the catalogue. They keep the exact order of
/// tests the lists have always had (a look-ahead before a line is handled, reads past the end as
/// empty lines), since what they list at the ends of sections depends on it.
namespace vagonum {

/// Clears `list` and appends the name of every type line, in order.
void FillTypeList(const Lines& lines, std::vector<std::u16string>& list);

/// Clears `list` and appends the characteristic names of the type `typeName`, in order. An unknown
/// type gives an empty list (the scan starts before line 0 and stops at once when line 0 is a
/// type line, as in the built-in catalogue). `typeName` may view an item of `list`.
void FillCharList(const Lines& lines, std::vector<std::u16string>& list,
                  std::u16string_view typeName);

/// Clears `list` and appends the lines after the first characteristic line named `charName`
/// (searched over the whole catalogue), up to the next type or characteristic line or the end.
/// This is the listing step of the template list; selecting and applying the first template is
/// the caller's. `charName` may view an item of `list`. A name that no characteristic line carries
/// (the empty name included) starts the scan at line 0, so the list then holds the lines from line
/// 0 up to the first characteristic line, "//крытый" alone in the built-in catalogue: callers that
/// can meet such a name must test it first.
void fillTemplateLines(const Lines& lines, std::vector<std::u16string>& list,
                       std::u16string_view charName);

} // namespace vagonum
