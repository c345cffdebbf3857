#include "catalogue/number_list.h"
#include "sheet/sheet_request.h"
#include "text/text.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vagonum {
namespace {

// A request that gives a sheet: one whole number, 2.3 mm digits on A5.
SheetRequest goodRequest() {
    SheetRequest request;
    request.current = u"2201234";
    request.pattern = u"220***Т";
    request.count = u"10";
    request.seed = u"7";
    request.height = u"2,3";
    request.scale = u"H0";
    request.prototypeHeight = u"200";
    request.paper = u"A5";
    request.margin = u"10";
    request.gap = u"2";
    return request;
}

std::vector<std::u16string> formatted(const std::vector<std::uint32_t>& numbers) {
    std::vector<std::u16string> out;
    for (const std::uint32_t number : numbers) {
        out.push_back(formatNumber(number));
    }
    return out;
}

// Each way of choosing gives what the valid numbers themselves give for the same values, which is
// what the command line's numbers command prints.
TEST(PlanSheet, ChoosesNumbersEachWay) {
    const NumberPattern pattern = *parseNumberPattern(u"220***Т");
    const ValidNumbers& valid = builtInValidNumbers();
    SheetRequest request = goodRequest();

    request.source = NumberSource::Current;
    EXPECT_EQ(planSheet(request).numbers, std::vector<std::u16string>{u"2201234"});

    request.source = NumberSource::Random;
    const SheetPlan random = planSheet(request);
    EXPECT_EQ(random.numbers, formatted(*valid.choose(pattern, 10, 7).numbers));
    EXPECT_EQ(planSheet(request).numbers, random.numbers) << "the seed reproduces the choice";
    request.seed = u" 8 ";
    EXPECT_NE(planSheet(request).numbers, random.numbers);

    request.source = NumberSource::CountOn;
    request.start = u"220-5000";
    EXPECT_EQ(planSheet(request).numbers, formatted(*valid.from(pattern, 10, 2205000).numbers));
    request.start = u"";
    EXPECT_EQ(planSheet(request).numbers, formatted(*valid.from(pattern, 10, 0).numbers));

    request.source = NumberSource::List;
    request.list = u"220-1234\n\n  2205678\r\n9999999";
    const SheetPlan listed = planSheet(request);
    EXPECT_EQ(listed.numbers, (std::vector<std::u16string>{u"2201234", u"2205678", u"9999999"}));
    ASSERT_TRUE(listed.sheet);
    // 9999999 fits no template: marked where it stands, and printed all the same.
    ASSERT_EQ(listed.marks.size(), 1u);
    EXPECT_EQ(listed.marks[0].line, 4u);
    EXPECT_FALSE(listed.marks[0].error);
}

TEST(PlanSheet, ReadsSizeAndPage) {
    SheetRequest request = goodRequest();
    SheetPlan plan = planSheet(request);
    ASSERT_TRUE(plan.sheet) << toUtf8(plan.error);
    EXPECT_DOUBLE_EQ(plan.sheet->size.digitHeight, 2.3);
    EXPECT_EQ(plan.options.paper->name, u"A5");

    request.byScale = true;
    request.style = {true, true, {}};
    request.labels = true;
    request.margin = u"5";
    request.gap = u"0";
    plan = planSheet(request);
    ASSERT_TRUE(plan.sheet) << toUtf8(plan.error);
    EXPECT_NEAR(plan.sheet->size.digitHeight, 200.0 / 87, 1e-12);
    EXPECT_TRUE(plan.sheet->style.knockOut && plan.sheet->style.mirror);
    EXPECT_TRUE(plan.options.labels);
    EXPECT_EQ(plan.options.margin, 5);
    EXPECT_EQ(plan.options.gap, 0);

    // Without a paper the one decal gets a page of its own size, as on the command line.
    request.paper = u"";
    plan = planSheet(request);
    ASSERT_TRUE(plan.sheet);
    EXPECT_FALSE(plan.options.paper);
    EXPECT_TRUE(plan.sheet->pages.front().ruler.empty());
}

// The first setting that is wrong is named, in a sentence, and nothing is laid out.
TEST(PlanSheet, NamesTheFirstWrongSetting) {
    struct Case {
        void (*change)(SheetRequest&);
        RequestField field;
        std::u16string_view error;
    };
    const Case cases[] = {
        {[](SheetRequest& r) { r.current = u"220***Т"; }, RequestField::Current,
         u"Номер 220-***Т ещё не набран до конца: наберите его в главном окне или выберите "
         u"другие номера."},
        {[](SheetRequest& r) { r.source = NumberSource::Random, r.pattern = u"22"; },
         RequestField::Pattern, u""},
        {[](SheetRequest& r) { r.source = NumberSource::Random, r.count = u"0"; },
         RequestField::Count, u"Сколько номеров: нужно целое число от 1 до 100000."},
        {[](SheetRequest& r) { r.source = NumberSource::Random, r.count = u"100001"; },
         RequestField::Count, u""},
        {[](SheetRequest& r) { r.source = NumberSource::Random, r.count = u"9001"; },
         RequestField::Count, u"Шаблону 220***Т подходят только 9000 номеров, а нужно 9001."},
        {[](SheetRequest& r) { r.source = NumberSource::Random, r.seed = u"18446744073709551616"; },
         RequestField::Seed, u""},
        {[](SheetRequest& r) { r.source = NumberSource::CountOn, r.start = u"22-1234"; },
         RequestField::Start, u""},
        {[](SheetRequest& r) { r.source = NumberSource::CountOn, r.start = u"2209998"; },
         RequestField::Count,
         u"Шаблону 220***Т, начиная с 220-9998, подходит только 1 номер, а нужно 10."},
        {[](SheetRequest& r) { r.source = NumberSource::List, r.list = u"2201234\nабв\n12\n"; },
         RequestField::List,
         u"Строка 2 списка — не 7-значный номер: «абв». Таких строк в списке: 2."},
        {[](SheetRequest& r) { r.source = NumberSource::List, r.list = u" \n"; },
         RequestField::List, u"Список пуст: впишите номера, по одному в строке."},
        {[](SheetRequest& r) { r.height = u"-1"; }, RequestField::Height, u""},
        {[](SheetRequest& r) { r.byScale = true, r.scale = u"HO"; }, RequestField::Scale, u""},
        {[](SheetRequest& r) { r.byScale = true, r.prototypeHeight = u""; },
         RequestField::PrototypeHeight, u""},
        {[](SheetRequest& r) { r.paper = u"A3"; }, RequestField::Paper, u""},
        {[](SheetRequest& r) { r.source = NumberSource::Random, r.paper = u""; },
         RequestField::Paper,
         u"На лист по размеру наклейки помещается один номер: для нескольких выберите бумагу."},
        {[](SheetRequest& r) { r.margin = u"x"; }, RequestField::Margin, u""},
        {[](SheetRequest& r) { r.gap = u"-2"; }, RequestField::Gap, u""},
        {[](SheetRequest& r) { r.height = u"50"; }, RequestField::Layout,
         u"Наклейка номера 220-1234 (247,86 × 58,57 мм) больше места для наклеек на листе (128 × "
         u"178,5 мм)."},
    };
    for (const Case& c : cases) {
        SheetRequest request = goodRequest();
        c.change(request);
        const SheetPlan plan = planSheet(request);
        SCOPED_TRACE(toUtf8(plan.error));
        EXPECT_EQ(plan.errorField, c.field);
        EXPECT_FALSE(plan.sheet);
        EXPECT_FALSE(plan.error.empty());
        if (!c.error.empty()) {
            EXPECT_EQ(plan.error, c.error);
        }
    }
}

} // namespace
} // namespace vagonum
