// DrawNumber and then the BMP writer. A picture comes exactly for seven or eight ASCII digits and
// is the glyph strip's cells side by side (every pixel turned over when inverted); its BMP file,
// and that of any raster, is read back field by field.
#include "picture/number_picture.h"

#include "fuzz_support.h"
#include "picture/bmp.h"
#include "picture/glyphs.h"

#include <optional>

using namespace vagonum;

namespace {

// The picture the rules describe: the cells of three digits, the dash and four digits of a
// 7-digit number, or the eight digits of an 8-digit one, copied side by side from the strip, 82
// rows high.
Raster composed(std::u16string_view number, bool invert) {
    const std::u16string cells = number.size() == 8 ? std::u16string(number)
                                                    : std::u16string(number.substr(0, 3)) + u"-" +
                                                          std::u16string(number.substr(3));
    int width = 0;
    for (const char16_t c : cells) {
        width += glyphSpans[c == u'-' ? 10u : static_cast<std::size_t>(c - u'0')].width();
    }
    Raster picture(width, 82);
    int x = 0;
    for (const char16_t c : cells) {
        const GlyphSpan span = glyphSpans[c == u'-' ? 10u : static_cast<std::size_t>(c - u'0')];
        for (int column = span.left; column < span.right; ++column, ++x) {
            for (int y = 0; y < 82; ++y) {
                picture.setInk(x, y, glyphStrip().ink(column, y) != invert);
            }
        }
    }
    return picture;
}

std::uint32_t read32(const std::vector<std::uint8_t>& file, std::size_t at) {
    return file[at] | (std::uint32_t{file[at + 1]} << 8) | (std::uint32_t{file[at + 2]} << 16) |
           (std::uint32_t{file[at + 3]} << 24);
}

std::uint32_t read16(const std::vector<std::uint8_t>& file, std::size_t at) {
    return file[at] | (std::uint32_t{file[at + 1]} << 8);
}

void checkBmp(const Raster& raster) {
    const std::vector<std::uint8_t> file = encodeBmp(raster);
    const auto width = static_cast<std::uint32_t>(raster.width());
    const auto height = static_cast<std::uint32_t>(raster.height());
    // Three bytes a pixel, each row padded to a multiple of four bytes.
    const std::uint32_t rowBytes = (3 * width + 3) / 4 * 4;
    fuzz::expect(file.size() == 54 + std::size_t{rowBytes} * height, "the file's length");
    fuzz::expect(file[0] == 'B' && file[1] == 'M', "the file starts with BM");
    fuzz::expect(read32(file, 2) == file.size(), "the file size field");
    fuzz::expect(read32(file, 6) == 0, "the reserved words are zero");
    fuzz::expect(read32(file, 10) == 54, "the pixels start after the two headers");
    fuzz::expect(read32(file, 14) == 40, "the info header's size");
    fuzz::expect(read32(file, 18) == width, "the width field");
    fuzz::expect(read32(file, 22) == height, "the height field, positive: bottom row first");
    fuzz::expect(read16(file, 26) == 1, "one plane");
    fuzz::expect(read16(file, 28) == 24, "24 bits a pixel");
    fuzz::expect(read32(file, 30) == 0, "no compression");
    fuzz::expect(read32(file, 34) == rowBytes * height, "the image size field");
    for (std::size_t at = 38; at < 54; at += 4) {
        fuzz::expect(read32(file, at) == 0, "resolutions and colour counts are zero");
    }
    for (std::uint32_t row = 0; row < height; ++row) {
        const std::size_t start = 54 + std::size_t{row} * rowBytes;
        const int y = static_cast<int>(height - 1 - row);
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint8_t expected = raster.ink(static_cast<int>(x), y) ? 0 : 255;
            for (std::size_t c = 0; c < 3; ++c) {
                fuzz::expect(file[start + 3 * x + c] == expected,
                             "a pixel is black 0,0,0 or white 255,255,255");
            }
        }
        for (std::size_t pad = 3 * width; pad < rowBytes; ++pad) {
            fuzz::expect(file[start + pad] == 0, "a row's padding is zero");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Reader in({data, size});
    const std::uint8_t mode = in.byte();
    const bool invert = (mode & 1) != 0;

    if ((mode & 6) == 6) {
        // Any raster, so that every row length meets the BMP writer's wide and narrow paths.
        const int width = in.unit() % 700;
        const int height = in.byte() % 90;
        Raster raster(width, height);
        const std::u16string bits = in.rest();
        std::size_t bit = 0;
        for (int y = 0; y < height && !bits.empty(); ++y) {
            for (int x = 0; x < width; ++x, ++bit) {
                const char16_t word = bits[(bit / 16) % bits.size()];
                raster.setInk(x, y, ((word >> (bit % 16)) & 1) != 0);
            }
        }
        checkBmp(raster);
        return 0;
    }

    // The text as UTF-16, or one character a byte for digits to be met often.
    const std::u16string text = (mode & 2) != 0 ? in.rest() : in.characters();
    const std::optional<Raster> picture = DrawNumber(text, invert);
    fuzz::expect(picture.has_value() ==
                     ((text.size() == 7 || text.size() == 8) && fuzz::asciiDigits(text)),
                 "a picture exactly for seven or eight ASCII digits", text);
    if (!picture) {
        return 0;
    }
    std::size_t ones = 0;
    for (const char16_t c : text) {
        ones += c == u'1' ? 1 : 0;
    }
    fuzz::expect(picture->height() == 82, "the picture is 82 rows high", text);
    fuzz::expect(picture->width() == (text.size() == 8 ? 400 : 377) - 30 * static_cast<int>(ones),
                 "the picture is 377 columns, or 400 for eight digits, less 30 for every 1", text);
    fuzz::expect(*picture == composed(text, invert), "the picture is the strip's cells", text);

    NumberPicture kept;
    fuzz::expect(kept.draw(text, invert) && kept.number() == text && *kept.picture() == *picture,
                 "the kept picture is the number's", text);
    fuzz::expect(!kept.draw(text, invert), "the same number again changes nothing", text);
    checkBmp(*picture);
    return 0;
}
