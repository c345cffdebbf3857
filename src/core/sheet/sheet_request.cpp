#include "sheet/sheet_request.h"

#include "catalogue/number_list.h"
#include "sheet/messages.h"
#include "text/text.h"

#include <string>
#include <string_view>

namespace vagonum {

namespace {

// A whole number of plain digits that fits 64 bits.
std::optional<std::uint64_t> wholeNumber(std::u16string_view text) {
    if (text.empty() || !IsAllDigits(text)) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char16_t c : text) {
        const auto digit = static_cast<std::uint64_t>(c - u'0');
        if (value > (UINT64_MAX - digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 + digit;
    }
    return value;
}

bool fail(SheetPlan& plan, RequestField field, std::u16string error) {
    plan.errorField = field;
    plan.error = std::move(error);
    return false;
}

std::vector<std::u16string> formatted(const std::vector<std::uint32_t>& numbers) {
    std::vector<std::u16string> out;
    out.reserve(numbers.size());
    for (const std::uint32_t number : numbers) {
        out.push_back(formatNumber(number));
    }
    return out;
}

bool readList(const SheetRequest& request, SheetPlan& plan) {
    std::optional<ListedNumber> firstBad;
    std::size_t bad = 0;
    for (ListedNumber& listed : readNumberList(request.list)) {
        if (!listed.number) {
            plan.marks.push_back({listed.line, true});
            if (!firstBad) {
                firstBad = listed;
            }
            ++bad;
            continue;
        }
        if (!isValidNumber(*listed.number)) {
            plan.marks.push_back({listed.line, false});
        }
        plan.numbers.push_back(std::move(*listed.number));
    }
    if (firstBad) {
        std::u16string error = u"Строка " + fromAscii(std::to_string(firstBad->line)) +
                               u" списка — не 7-значный номер: «" + firstBad->text + u"».";
        if (bad > 1) {
            error += u" Таких строк в списке: " + fromAscii(std::to_string(bad)) + u".";
        }
        plan.numbers.clear();
        return fail(plan, RequestField::List, std::move(error));
    }
    if (plan.numbers.empty()) {
        return fail(plan, RequestField::List, u"Список пуст: впишите номера, по одному в строке.");
    }
    if (plan.numbers.size() > kMaxSheetNumbers) {
        plan.numbers.clear();
        return fail(plan, RequestField::List,
                    u"В списке больше " + fromAscii(std::to_string(kMaxSheetNumbers)) +
                        u" номеров: столько на одни листы не печатается.");
    }
    return true;
}

bool chooseNumbers(const SheetRequest& request, SheetPlan& plan) {
    switch (request.source) {
    case NumberSource::Current:
        if (!isSevenDigits(request.current)) {
            return fail(plan, RequestField::Current,
                        u"Номер " + dashed(request.current) +
                            u" ещё не набран до конца: наберите его в главном окне или выберите "
                            u"другие номера.");
        }
        plan.numbers = {request.current};
        return true;
    case NumberSource::List:
        return readList(request, plan);
    case NumberSource::Random:
    case NumberSource::CountOn:
    case NumberSource::Series:
        break;
    }

    const std::u16string_view patternText = trimmed(request.pattern);
    const std::optional<NumberPattern> pattern = parseNumberPattern(patternText);
    if (!pattern) {
        return fail(plan, RequestField::Pattern,
                    u"«" + std::u16string(patternText) +
                        u"» — не шаблон: нужны семь цифр или знаков «?» (220-\?\?\?\?) или строка "
                        u"шаблона (220***Т).");
    }
    const std::optional<std::uint64_t> count = wholeNumber(trimmed(request.count));
    if (!count || *count == 0 || *count > kMaxSheetNumbers) {
        return fail(plan, RequestField::Count,
                    u"Сколько номеров: нужно целое число от 1 до " +
                        fromAscii(std::to_string(kMaxSheetNumbers)) + u".");
    }
    NumberSelection selection;
    std::u16string from;
    if (request.source == NumberSource::Random) {
        const std::optional<std::uint64_t> seed = wholeNumber(trimmed(request.seed));
        if (!seed) {
            return fail(plan, RequestField::Seed,
                        u"Зерно случайного выбора: нужно целое число от 0 до "
                        u"18446744073709551615.");
        }
        selection = builtInValidNumbers().choose(*pattern, *count, *seed);
    } else {
        const std::u16string_view startText = trimmed(request.start);
        std::uint32_t start = 0;
        if (!startText.empty()) {
            const std::optional<std::u16string> number = wagonNumber(startText);
            if (!number) {
                return fail(plan, RequestField::Start,
                            u"Начальный номер: нужны семь цифр, например 220-1234.");
            }
            from = *number;
            start = numberValue(*number);
        }
        selection = builtInValidNumbers().from(*pattern, *count, start);
    }
    if (!selection.numbers) {
        return fail(plan, RequestField::Count,
                    describeShortfall(patternText, selection.available, *count, from));
    }
    plan.numbers = formatted(*selection.numbers);
    return true;
}

bool readSize(const SheetRequest& request, SheetPlan& plan) {
    if (!request.byScale) {
        const std::optional<double> height = parseMillimetres(trimmed(request.height));
        if (!height) {
            return fail(plan, RequestField::Height,
                        u"Высота цифр: нужно положительное число миллиметров, например 2,3.");
        }
        plan.size = DecalSize::direct(*height);
        return true;
    }
    const std::optional<ModelScale> scale = parseModelScale(trimmed(request.scale));
    if (!scale) {
        return fail(plan, RequestField::Scale,
                    u"Масштаб: нужен один из 0, 0m, H0, TT, N, Z или 1:N, например 1:87.");
    }
    const std::optional<double> prototype = parseMillimetres(trimmed(request.prototypeHeight));
    if (!prototype) {
        return fail(plan, RequestField::PrototypeHeight,
                    u"Высота цифр на вагоне: нужно положительное число миллиметров, например 200.");
    }
    plan.size = DecalSize::atScale(*scale, *prototype);
    return true;
}

bool readPage(const SheetRequest& request, SheetPlan& plan) {
    const std::u16string_view paperText = trimmed(request.paper);
    if (paperText.empty()) {
        if (plan.numbers.size() > 1) {
            return fail(plan, RequestField::Paper,
                        u"На лист по размеру наклейки помещается один номер: для нескольких "
                        u"выберите бумагу.");
        }
        return true;
    }
    const std::optional<Paper> paper = parsePaper(paperText);
    if (!paper) {
        return fail(plan, RequestField::Paper,
                    u"Размер листа: нужны ширина и высота в миллиметрах, например 100x150.");
    }
    const std::optional<double> margin = parseMillimetresOrZero(trimmed(request.margin));
    if (!margin) {
        return fail(plan, RequestField::Margin,
                    u"Поля: нужно число миллиметров, 0 или больше, например 10.");
    }
    const std::optional<double> gap = parseMillimetresOrZero(trimmed(request.gap));
    if (!gap) {
        return fail(plan, RequestField::Gap,
                    u"Промежуток между наклейками: нужно число миллиметров, 0 или больше, "
                    u"например 2.");
    }
    plan.options.paper = *paper;
    plan.options.margin = *margin;
    plan.options.gap = *gap;
    plan.options.labels = request.labels;
    return true;
}

} // namespace

std::u16string seriesPattern(std::u16string_view, std::u16string_view) {
    return {};
}

SheetPlan planSheet(const SheetRequest& request) {
    SheetPlan plan;
    if (!chooseNumbers(request, plan) || !readSize(request, plan) || !readPage(request, plan)) {
        return plan;
    }
    SheetLayout layout = layOutSheet(plan.numbers, *plan.size, request.style, plan.options);
    if (!layout.sheet) {
        plan.errorField = RequestField::Layout;
        plan.error = describeSheetError(*layout.error);
        return plan;
    }
    plan.sheet = std::move(layout.sheet);
    return plan;
}

} // namespace vagonum
