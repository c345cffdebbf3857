#include "catalogue/decode.h"
#include "number/working_number.h"
#include "picture/glyphs.h"
#include "picture/number_picture.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace vagonum;

// With argument 1 every number handed over is drawn as the window draws it; with 0 the drawing
// costs nothing, which leaves the rules alone.
WorkingNumber::DrawCallback drawing(const benchmark::State& state) {
    glyphStrip(); // built once at start-up, not per picture
    if (state.range(0) == 0) {
        return [](const std::u16string& number) { benchmark::DoNotOptimize(number.data()); };
    }
    // The window keeps its picture in a NumberPicture, which draws each number once.
    auto picture = std::make_shared<NumberPicture>();
    return [picture](const std::u16string& number) {
        benchmark::DoNotOptimize(picture->draw(number, false));
    };
}

// Started up, with a complete number "2001230", so that every digit event draws.
struct Composed {
    explicit Composed(const benchmark::State& state) : number(drawing(state)) {
        number.FormCreate();
        number.userTypes(&DigitFields::eOwn, u"123");
    }
    WorkingNumber number;
};

// The last key of a serial, which completes it; two serials in turn so that each is a change.
void BM_TypeSerialDigit(benchmark::State& state) {
    Composed composed(state);
    constexpr std::array<std::u16string_view, 2> serials{u"124", u"123"};
    std::size_t turn = 0;
    for (auto _ : state) {
        composed.number.userTypes(&DigitFields::eOwn, serials[turn]);
        turn ^= 1U;
    }
    benchmark::DoNotOptimize(composed.number.curNumber().data());
}
BENCHMARK(BM_TypeSerialDigit)->Arg(0)->Arg(1)->ArgName("picture");

void BM_PickCombo3(benchmark::State& state) {
    Composed composed(state);
    int digit = 0;
    for (auto _ : state) {
        composed.number.userPicks(&DigitFields::combo3, digit);
        digit = (digit + 1) % 10;
    }
}
BENCHMARK(BM_PickCombo3)->Arg(0)->Arg(1)->ArgName("picture");

void BM_PickCombo7(benchmark::State& state) {
    Composed composed(state);
    int digit = 0;
    for (auto _ : state) {
        composed.number.userPicks(&DigitFields::combo7, digit);
        digit = (digit + 1) % 3;
    }
}
BENCHMARK(BM_PickCombo7)->Arg(0)->Arg(1)->ArgName("picture");

// Between the two buttons with the most different lists, so that combo7 is refilled each time.
void BM_BrakeClick(benchmark::State& state) {
    Composed composed(state);
    constexpr std::array<BrakeButton, 2> buttons{BrakeButton::chkBrakeNone,
                                                 BrakeButton::chkHandBrake};
    std::size_t turn = 0;
    for (auto _ : state) {
        composed.number.userChecks(buttons[turn]);
        turn ^= 1U;
    }
}
BENCHMARK(BM_BrakeClick)->Arg(0)->Arg(1)->ArgName("picture");

// Between the first and the last of the 21 templates of one characteristic.
void BM_TemplatePick(benchmark::State& state) {
    Composed composed(state);
    composed.number.userPicks(&DigitFields::cmbChars, 1);
    constexpr std::array<int, 2> templates{20, 0};
    std::size_t turn = 0;
    for (auto _ : state) {
        composed.number.userPicks(&DigitFields::cmbNumbers, templates[turn]);
        turn ^= 1U;
    }
}
BENCHMARK(BM_TemplatePick)->Arg(0)->Arg(1)->ArgName("picture");

// Every type in turn: its characteristics and the first one's templates are listed afresh.
void BM_TypePick(benchmark::State& state) {
    Composed composed(state);
    int type = 0;
    for (auto _ : state) {
        composed.number.userPicks(&DigitFields::cmbType, type);
        type = (type + 1) % 6;
    }
}
BENCHMARK(BM_TypePick)->Arg(0)->Arg(1)->ArgName("picture");

void BM_CharacteristicPick(benchmark::State& state) {
    Composed composed(state);
    composed.number.userPicks(&DigitFields::cmbType, 3); // the type with the most, 14
    int chars = 0;
    for (auto _ : state) {
        composed.number.userPicks(&DigitFields::cmbChars, chars);
        chars = (chars + 1) % 14;
    }
}
BENCHMARK(BM_CharacteristicPick)->Arg(0)->Arg(1)->ArgName("picture");

// All 144 templates through the lists: applied, filled to a complete number (third digit where
// free, axle count for the transporter, serial, a brake digit) and decoded.
void BM_CatalogueRoundTrip(benchmark::State& state) {
    WorkingNumber number(drawing(state));
    number.FormCreate();
    const DigitFields& fields = number.fields();
    for (auto _ : state) {
        std::size_t decoded = 0;
        for (int type = 0; type < static_cast<int>(fields.cmbType.items.size()); ++type) {
            number.userPicks(&DigitFields::cmbType, type);
            for (int chars = 0; chars < static_cast<int>(fields.cmbChars.items.size()); ++chars) {
                number.userPicks(&DigitFields::cmbChars, chars);
                const int templates = static_cast<int>(fields.cmbNumbers.items.size());
                for (int templ = 0; templ < templates; ++templ) {
                    number.userPicks(&DigitFields::cmbNumbers, templ);
                    if (fields.combo3.shown) {
                        number.userPicks(&DigitFields::combo3, 5);
                    }
                    if (number.isTransporter()) {
                        number.userTypes(&DigitFields::eAxes, u"04");
                        number.userTypes(&DigitFields::eOwn, u"12");
                    } else {
                        number.userTypes(&DigitFields::eOwn, u"123");
                    }
                    number.userPicks(&DigitFields::combo7, 1);
                    decoded += DecodeNumber(number.curNumber()).size();
                }
            }
        }
        benchmark::DoNotOptimize(decoded);
    }
}
BENCHMARK(BM_CatalogueRoundTrip)->Arg(0)->Arg(1)->ArgName("picture")->Unit(benchmark::kMicrosecond);

} // namespace
