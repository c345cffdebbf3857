// The print settings as typed into the desktop program's dialog, read and laid out in one step:
// whatever is typed, the answer is a sheet or one sentence naming the first wrong setting, never
// an exception, and a sheet holds the numbers chosen, in order.
#include "sheet/sheet_request.h"

#include "fuzz_support.h"

using namespace vagonum;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Reader in({data, size});
    SheetRequest request;
    const std::uint8_t mode = in.byte();
    request.source = static_cast<NumberSource>(mode % 4);
    request.byScale = (mode & 4) != 0;
    request.style = {(mode & 8) != 0, (mode & 16) != 0};
    request.labels = (mode & 32) != 0;
    request.current = in.shortText(9);
    request.pattern = in.shortText(10);
    request.count = in.shortText(4);
    request.seed = in.shortText(22);
    request.start = in.shortText(10);
    request.height = in.shortText(22);
    request.scale = in.shortText(22);
    request.prototypeHeight = in.shortText(22);
    request.paper = in.shortText(22);
    request.margin = in.shortText(6);
    request.gap = in.shortText(6);
    request.list = in.shortText(200);

    const SheetPlan plan = planSheet(request);
    fuzz::expect(plan.sheet.has_value() == plan.error.empty(), "a sheet or a sentence");
    fuzz::expect(plan.sheet.has_value() == (plan.errorField == RequestField::None),
                 "a wrong setting is named exactly when there is no sheet");
    if (!plan.sheet) {
        return 0;
    }
    fuzz::expect(!plan.numbers.empty() && plan.size.has_value(), "a sheet of numbers at a size");
    std::size_t next = 0;
    for (const Page& page : plan.sheet->pages) {
        for (const PlacedDecal& decal : page.decals) {
            fuzz::expect(next < plan.numbers.size() && decal.number == plan.numbers[next++] &&
                             isSevenDigits(decal.number),
                         "the sheet holds the numbers chosen, in order", decal.number);
        }
    }
    fuzz::expect(next == plan.numbers.size(), "a decal for every number chosen");
    return 0;
}
