/*
 * Checks the predicted size of a sheet's output against the bytes the real writers produce. Each
 * case is laid out once by sheetOf, then estimated and written in every format and resolution of
 * the table. The two sizes are compared as a ratio, with a tolerance set per format, while page
 * and file counts must match exactly.
 */
#include "catalogue/number_list.h"
#include "export/pdf_png.h"
#include "sheet/output_size.h"
#include "sheet/pdf.h"
#include "sheet/svg.h"
#include "text/text.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace vagonum::exporting::test {
namespace {

// A sheet as the user makes one: numbers of the catalogue at random, 8-digit ones among them when
// asked, with the given options.
struct SheetCase {
    const char* name;
    std::uint64_t numbers;
    double digitHeight;
    DecalStyle style;
    SheetOptions options;
    bool eightDigits = false;
};

std::optional<Sheet> sheetOf(const SheetCase& c) {
    std::vector<std::u16string> numbers;
    const NumberSelection chosen =
        builtInValidNumbers().choose(*parseNumberPattern(u"???????"), c.numbers, 7);
    for (const std::uint32_t number : *chosen.numbers) {
        numbers.push_back(formatNumber(number));
        // The size is tested after the push, so the third, sixth and later third numbers change.
        // The seven digits of the prefix plus the old seventh digit make eight: "2201234" becomes
        // "55650134".
        if (c.eightDigits && numbers.size() % 3 == 0) {
            numbers.back() = u"5565013" + numbers.back().substr(6);
        }
    }
    return layOutSheet(numbers, DecalSize::direct(c.digitHeight), c.style, c.options).sheet;
}

// The PDF is one document for all pages, while SVG and PNG sizes are summed page by page. Only PNG
// uses the dpi.
std::uint64_t writtenBytes(const Sheet& sheet, SheetFormat format, int dpi) {
    if (format == SheetFormat::Pdf) {
        return static_cast<std::uint64_t>(sheetPdf(sheet).size());
    }
    std::uint64_t bytes = 0;
    for (std::size_t page = 0; page < sheet.pages.size(); ++page) {
        if (format == SheetFormat::Svg) {
            bytes += sheetPageSvg(sheet, page).size();
        } else {
            const std::optional<QByteArray> png = sheetPagePng(sheet, page, dpi);
            EXPECT_TRUE(png) << "page " << page;
            // A page that fails to encode has already recorded a failure above, and adds nothing
            // here so that the other pages are still counted.
            bytes += png ? static_cast<std::uint64_t>(png->size()) : 0;
        }
    }
    return bytes;
}

SheetOptions onPaper(const char* paper) {
    SheetOptions options;
    options.paper = parsePaper(fromAscii(paper));
    return options;
}

TEST(EstimateOutput, IsWithinAFactorOfTwoOfWhatIsWritten) {
    const Ink red = *parseInk(u"8B1A1A");
    SheetOptions labelled = onPaper("A4");
    labelled.labels = true;
    SheetOptions bare = onPaper("A5");
    bare.ruler = false;
    bare.caption = false;
    bare.gap = 0;
    SheetOptions tight = onPaper("A4");
    tight.gap = 0.5;
    tight.margin = 5;
    SheetOptions copies = onPaper("A4");
    copies.copies = 40;
    const SheetCase sheets[] = {
        {"one decal", 1, 10, {}, {}},
        {"one decal, knock-out", 1, 2.3, {true, false, {}}, {}},
        {"a few on A4", 12, 2.3, {}, onPaper("A4")},
        {"a page of H0", 200, 2.3, {}, onPaper("A4")},
        {"red, with labels", 200, 2.3, {false, false, red}, labelled},
        {"knock-out, mirrored", 150, 5, {true, true, {}}, onPaper("A4")},
        {"large, several pages", 40, 15, {}, onPaper("A5")},
        {"bare, 8 digits among them", 300, 3, {}, bare, true},
        {"small and many", 3000, 1, {false, false, red}, tight},
        {"copies in rows", 20, 1.5, {}, copies},
    };
    // The SVG's text is worked out closely; what deflate makes of a PNG's rows, and what the
    // PDF writer makes of the paths, less so.
    struct Output {
        SheetFormat format;
        int dpi;
        const char* name;
        // The tolerance applies in both directions: 1.1 accepts ratios from about 0.91 to 1.1, and
        // 2 accepts 0.5 to 2.
        double factor;
    };
    const Output outputs[] = {
        {SheetFormat::Svg, 0, "SVG", 1.1},       {SheetFormat::Pdf, 0, "PDF", 2},
        {SheetFormat::Png, 150, "PNG 150", 2},   {SheetFormat::Png, 600, "PNG 600", 2},
        {SheetFormat::Png, 1200, "PNG 1200", 2}, {SheetFormat::Png, 2400, "PNG 2400", 2},
    };
    for (const SheetCase& c : sheets) {
        const std::optional<Sheet> sheet = sheetOf(c);
        // The sheet is dereferenced below, so a case that does not lay out ends the whole test,
        // later cases included.
        ASSERT_TRUE(sheet) << c.name;
        for (const Output& output : outputs) {
            SCOPED_TRACE(std::string(c.name) + ", " + output.name);
            const OutputEstimate estimate = estimateOutput(*sheet, output.format, output.dpi);
            const std::uint64_t written = writtenBytes(*sheet, output.format, output.dpi);
            // Both sizes become doubles before the division, as whole numbers would turn 90 / 100
            // into 0. If nothing was written the ratio is infinite or not a number, and a bound
            // below fails.
            const double ratio = static_cast<double>(estimate.bytes) / static_cast<double>(written);
            EXPECT_EQ(estimate.pages, sheet->pages.size());
            // A sheet of three pages counts as one PDF file but as three SVG or PNG files.
            EXPECT_EQ(estimate.files, output.format == SheetFormat::Pdf ? 1 : sheet->pages.size());
            EXPECT_GE(ratio, 1 / output.factor) << written << " bytes written, " << estimate.bytes;
            EXPECT_LE(ratio, output.factor) << written << " bytes written, " << estimate.bytes;
        }
    }
}

} // namespace
} // namespace vagonum::exporting::test
