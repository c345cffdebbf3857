// The print settings as typed into the desktop program's dialog, read and laid out in one step:
// whatever is typed, the answer is a sheet or one sentence naming the first wrong setting, never
// an exception, and a sheet holds the numbers chosen, in order: 7-digit ones, and 8-digit ones with
// their right check digit.
#include "sheet/sheet_request.h"

#include "eight/check_digit.h"
#include "fuzz_support.h"

#include <algorithm>

using namespace vagonum;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Reader in({data, size});
    SheetRequest request;
    const std::uint8_t mode = in.byte();
    request.source = static_cast<NumberSource>(mode % 4);
    request.byScale = (mode & 4) != 0;
    request.style = {(mode & 8) != 0, (mode & 16) != 0, {}};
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
    // The later settings, read after the first ones so that the older seeds still mean what they
    // did; an empty text keeps a setting's default.
    const std::uint8_t more = in.byte();
    if ((more & 1) != 0) {
        request.source = NumberSource::Series;
    }
    request.seriesCountOn = (more & 2) != 0;
    request.ruler = (more & 4) == 0;
    request.caption = (more & 8) == 0;
    request.templ = in.shortText(8);
    for (std::u16string* text : {&request.copies, &request.skip, &request.ink}) {
        if (std::u16string read = in.shortText(8); !read.empty()) {
            *text = std::move(read);
        }
    }
    request.dpi = static_cast<int>(in.word() % 20000) - 10;
    // The white plate, the cut lines and the marks, later still.
    const std::uint8_t cutting = in.byte();
    request.white = (cutting & 1) != 0;
    request.cut = (cutting & 2) != 0;
    request.marks = (cutting & 4) != 0;
    for (std::u16string* text : {&request.choke, &request.cutDistance, &request.markInset,
                                 &request.markLength, &request.markThickness}) {
        if (std::u16string read = in.shortText(6); !read.empty()) {
            *text = std::move(read);
        }
    }

    const SheetPlan plan = planSheet(request);
    fuzz::expect(plan.sheet.has_value() == plan.error.empty(), "a sheet or a sentence");
    fuzz::expect(plan.sheet.has_value() == (plan.errorField == RequestField::None),
                 "a wrong setting is named exactly when there is no sheet");
    // Only the numbers chosen (a start with a wrong check digit, fewer numbers than asked, all
    // of them taken) and white digits on white paper are warned of whatever the size; every other
    // warning is of the size or of the pages at it, or of the choke at the size. White alone is
    // no white on white.
    const bool whiteOnWhite = !plan.style.knockOut && plan.style.white != WhitePlate::Only &&
                              plan.style.ink == Ink{0xFF, 0xFF, 0xFF};
    const auto ofTheNumbers = [](const std::u16string& warning) {
        return warning.starts_with(u"У начального номера") || warning.ends_with(u": взяты все.") ||
               warning.ends_with(u": взят он один.");
    };
    const auto sizeless = static_cast<std::size_t>(
        std::count_if(plan.warnings.begin(), plan.warnings.end(),
                      [&](const std::u16string& warning) { return !ofTheNumbers(warning); }));
    fuzz::expect(sizeless <= (whiteOnWhite ? 1U : 0U) || plan.size.has_value(),
                 "warnings only of a size, but for the numbers chosen and white digits");
    if (!plan.sheet) {
        return 0;
    }
    fuzz::expect(!plan.numbers.empty() && plan.size.has_value(), "a sheet of numbers at a size");
    fuzz::expect(plan.sheet->style.white == WhitePlate::None ||
                     (plan.sheet->style.white == WhitePlate::Under && request.white) ||
                     plan.sheet->style.white == WhitePlate::Only,
                 "a white plate under the ink only when asked for");
    fuzz::expect(plan.sheet->style.choke >= 0 && plan.sheet->style.choke <= kMaxChoke,
                 "a choke in range");
    fuzz::expect(
        plan.options.cut.has_value() == request.cut &&
            (!plan.options.cut || (*plan.options.cut >= 0 && *plan.options.cut <= kMaxCut)),
        "cut lines only when asked for, in range");
    fuzz::expect(plan.options.marks.has_value() == request.marks &&
                     (!request.marks || plan.options.paper),
                 "marks only when asked for, on a paper");
    if (plan.options.marks) {
        const RegistrationMarks& marks = *plan.options.marks;
        fuzz::expect(marks.inset > 0 && marks.inset <= kMaxMarkInset && marks.length > 0 &&
                         marks.length <= kMaxMarkLength && marks.thickness > 0 &&
                         marks.thickness <= kMaxMarkThickness && marks.thickness < marks.length,
                     "marks in range");
    }
    fuzz::expect(plan.options.copies >= 1 && plan.options.copies <= kMaxCopies, "copies in range");
    const auto copies = static_cast<std::size_t>(plan.options.copies);
    std::size_t next = 0;
    for (const Page& page : plan.sheet->pages) {
        for (const PlacedDecal& decal : page.decals) {
            const std::size_t number = next++ / copies;
            fuzz::expect(
                number < plan.numbers.size() && decal.number == plan.numbers[number] &&
                    (isSevenDigits(decal.number) ||
                     (isEightDigits(decal.number) && eight::hasRightCheckDigit(decal.number))),
                "the sheet holds the numbers chosen, in order, each copies times", decal.number);
        }
        fuzz::expect(page.ruler.empty() || plan.options.ruler, "no ruler unless asked");
        fuzz::expect(page.cuts.size() == (request.cut ? page.decals.size() : 0) &&
                         page.marks.size() == (request.marks ? 3U : 0U),
                     "cut lines and marks as asked");
    }
    fuzz::expect(next == plan.numbers.size() * copies, "a decal for every copy of every number");
    fuzz::expect(digitHeightInRange(plan.sheet->size.digitHeight), "a digit height in range");
    return 0;
}
