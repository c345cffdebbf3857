/*
 * Checks the estimate of what a sheet will write and the wording of the question asked about a
 * large output. The first two tests feed fixed values to the wording; the third lays out a sheet
 * and compares estimates with one another, so it holds no exact size for a drawn page.
 */
#include "sheet/output_size.h"
#include "sheet/page_raster.h"
#include "text/text.h"

#include <gtest/gtest.h>

namespace vagonum {
namespace {

TEST(FormatMegabytes, GivesTwoSignificantDigits) {
    struct Case {
        std::uint64_t bytes;
        const char* text;
    };
    // A megabyte is 1'000'000 bytes here. Rounding keeps two significant digits, not whole
    // megabytes: 104.9 falls to 100, 105.1 rises to 110, and 99.96 carries over to 100.
    const Case cases[] = {
        {991'000'000, "990"}, {1'234'567'890, "1200"},
        {100'000'000, "100"}, {104'900'000, "100"},
        {105'100'000, "110"}, {99'960'000, "100"},
        {12'340'000, "12"},   {250'000, "0,25"},
        {2'500'000, "2,5"},   {0, "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatMegabytes(c.bytes, ','), c.text) << c.bytes;
    }
    EXPECT_EQ(formatMegabytes(250'000, '.'), "0.25");
}

TEST(LargeOutputQuestion, SaysHowManyFilesAndHowLarge) {
    struct Case {
        std::size_t files;
        std::uint64_t bytes;
        std::u16string_view text;
    };
    const Case cases[] = {
        {27, 991'000'000, u"Будет записано 27 файлов, около 990 МБ. Продолжить?"},
        {1, 150'000'000, u"Будет записан 1 файл, около 150 МБ. Продолжить?"},
        {3, 2'345'000'000, u"Будут записаны 3 файла, около 2300 МБ. Продолжить?"},
        {21, 120'000'000, u"Будет записан 21 файл, около 120 МБ. Продолжить?"},
        {11, 120'000'000, u"Будет записано 11 файлов, около 120 МБ. Продолжить?"},
    };
    for (const Case& c : cases) {
        // The page count is set to twice the file count, so a sentence that counted pages would
        // say 54 in the row of 27 files and fail.
        EXPECT_EQ(toUtf8(largeOutputQuestion({c.files * 2, c.files, c.bytes})), toUtf8(c.text));
    }
}

TEST(EstimateOutput, CountsEveryPageAndFile) {
    SheetOptions a5;
    a5.paper = parsePaper(u"A5");
    std::vector<std::u16string> numbers(300, u"2201234");
    const std::optional<Sheet> sheet = layOutSheet(numbers, DecalSize::direct(5), {}, a5).sheet;
    ASSERT_TRUE(sheet);
    const std::size_t pages = sheet->pages.size();
    ASSERT_GT(pages, 2u);
    Sheet first = *sheet;
    first.pages.resize(1);
    for (const SheetFormat format : {SheetFormat::Svg, SheetFormat::Pdf, SheetFormat::Png}) {
        const OutputEstimate all = estimateOutput(*sheet, format, 600);
        EXPECT_EQ(all.pages, pages);
        EXPECT_EQ(all.files, format == SheetFormat::Pdf ? 1 : pages);
        // The full pages are alike, so each is about the first page's share.
        const std::uint64_t one = estimateOutput(first, format, 600).bytes;
        // The last page may be partly filled, so the total lies above pages - 1 shares and reaches
        // at most pages shares: for 5 pages of 100 bytes, 401 to 500.
        EXPECT_GT(all.bytes, one * (pages - 1));
        EXPECT_LT(all.bytes, one * pages + 1);
    }
    // A PNG grows with its resolution; the others are drawn at no resolution.
    EXPECT_GT(estimateOutput(*sheet, SheetFormat::Png, 1200).bytes,
              2 * estimateOutput(*sheet, SheetFormat::Png, 600).bytes);
    EXPECT_EQ(estimateOutput(*sheet, SheetFormat::Svg, 1200).bytes,
              estimateOutput(*sheet, SheetFormat::Svg, 600).bytes);
    // A page too large for a PNG is not written.
    ASSERT_FALSE(pageGrid(*sheet, 0, 1'000'000));
    EXPECT_EQ(estimateOutput(*sheet, SheetFormat::Png, 1'000'000).bytes, 0u);
    // A PDF is one file however many pages it has, but a sheet without pages gives no file at all.
    EXPECT_EQ(estimateOutput(Sheet{}, SheetFormat::Pdf, 600).files, 0u);
}

} // namespace
} // namespace vagonum
