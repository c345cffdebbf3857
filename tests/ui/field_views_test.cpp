#include "field_views.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

using Entries = std::vector<std::u16string>;
Q_DECLARE_METATYPE(Entries)

namespace {

// A face large enough for kerning to move a text by whole pixels.
QFont largeFont() {
    QFont font;
    font.setPixelSize(40);
    return font;
}

std::u16string repeated(std::u16string_view piece, int times) {
    std::u16string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

qreal summedAdvances(const QFontMetricsF& metrics, const std::u16string& text) {
    qreal sum = 0;
    for (const char16_t c : text) {
        sum += metrics.horizontalAdvance(QChar(c));
    }
    return sum;
}

// A text of plain letters that comes out wider than `kerned` although the advances of its
// characters add up to less: only a list that measures both whole finds which is the wider.
std::u16string widerThanKerned(const QFont& font, const std::u16string& kerned) {
    const QFontMetricsF metrics(font);
    const qreal target = metrics.horizontalAdvance(QString::fromStdU16String(kerned));
    std::u16string text;
    while (metrics.horizontalAdvance(QString::fromStdU16String(text)) <= target) {
        text += u'l';
    }
    return text;
}

// The list's width as it is for the widest of `entries`, each measured whole.
int widthForWidest(const QComboBox& combo, const Entries& entries) {
    int widest = 0;
    for (const auto& entry : entries) {
        widest = std::max(widest,
                          combo.fontMetrics().horizontalAdvance(QString::fromStdU16String(entry)));
    }
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    return combo.style()
        ->sizeFromContents(QStyle::CT_ComboBox, &option,
                           QSize(widest, combo.fontMetrics().height()), &combo)
        .width();
}

} // namespace

class FieldViewsTest : public QObject {
    Q_OBJECT

private slots:
    // The list is as wide as its widest entry needs, neither narrower nor wider, wherever that
    // entry stands and however many characters it has.
    void listFitsItsWidestEntry_data() {
        QTest::addColumn<Entries>("entries");
        const std::u16string kerned = repeated(u"AV", 12);
        const std::u16string plain = widerThanKerned(largeFont(), kerned);
        // clang-format off
        QTest::newRow("none") << Entries{};
        QTest::newRow("widest last") << Entries{u"1", u"22", u"Характеристика вагона"};
        QTest::newRow("widest first") << Entries{u"Характеристика вагона", u"22", u"1"};
        QTest::newRow("narrow among wide") << Entries{u"Тип вагона", u"1", u"Характеристика вагона"};
        QTest::newRow("fewest characters widest") << Entries{u"iiiiiiiiiiii", u"ШШШШШШ", u"ll"};
        QTest::newRow("kerned text behind a plain one") << Entries{kerned, plain, u"AV"};
        QTest::newRow("same entries twice") << Entries{u"Ж", u"ЖЖЖ", u"ЖЖЖ", u"Ж"};
        // clang-format on
    }

    void listFitsItsWidestEntry() {
        QFETCH(Entries, entries);
        QComboBox combo;
        combo.setFont(largeFont());
        vagonum::ui::fitWidest(combo, entries);
        QCOMPARE(combo.minimumWidth(), widthForWidest(combo, entries));
    }

    // The fixture of the kerned row shows its fault only where the face kerns as it should.
    void kernedFixtureKerns() {
        const QFontMetricsF metrics(largeFont());
        const std::u16string kerned = repeated(u"AV", 12);
        const std::u16string plain = widerThanKerned(largeFont(), kerned);
        QVERIFY(summedAdvances(metrics, plain) < summedAdvances(metrics, kerned));
    }
};

QTEST_MAIN(FieldViewsTest)
#include "field_views_test.moc"
