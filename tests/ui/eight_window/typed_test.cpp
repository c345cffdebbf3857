// The 8-digit window's field for a typed or pasted number: the verdict, the numbers offered and
// showing one of them.
#include "eight/decode.h"
#include "eight_window_fixture.h"

#include <QAccessible>

using namespace eightwindowtest;

namespace {

// Puts the dash before the check digit, as the window writes numbers: 55650139 becomes 5565013-9.
// It expects all eight digits, since the split is at a fixed place.
QString dashed(const std::u16string& number) {
    const QString text = QString::fromStdU16String(number);
    return text.left(7) + '-' + text.mid(7);
}

// Takes the expected suggestions from the library, in the library's order, so the row that uses it
// checks how the window lists them and not which numbers are likely. They are expected without the
// mark of the book.
QStringList likely(const QString& wrong) {
    QStringList numbers;
    for (const std::u16string& number : vagonum::eight::likelyIntended(wrong.toStdU16String())) {
        numbers << dashed(number);
    }
    return numbers;
}

// The answer to any input that cannot be read as a number. The rows that expect it also expect an
// empty title and nothing offered.
const QString kHowToWrite = QStringLiteral(
    "Номер — 8 цифр или 7 без контрольной, «?» на месте неизвестной цифры; пробелы и дефис перед "
    "контрольной цифрой допустимы: 5565 0139, 5565013-9, 6001??3?.");

// The first ten gondolas of 6001??3?.
QStringList firstGondolas() {
    QStringList numbers;
    // The first open place stays 0 and the second runs from 0 to 9, which gives 6001003 to 6001093
    // in rising order; withCheck adds the last digit to each.
    for (int serial = 0; serial < 10; ++serial) {
        numbers << dashed(
            withCheck(QStringLiteral("60010") + QString::number(serial) + QLatin1Char('3'))
                .toStdU16String());
    }
    return numbers;
}

// The entries as the list shows numbers the 2005 book knows.
QStringList fromBook(const QStringList& numbers) {
    QStringList entries;
    for (const QString& number : numbers) {
        entries << number + QStringLiteral(" — в справочнике 2005 г.");
    }
    return entries;
}

} // namespace

// Types numbers into the field and checks the three things that answer: the verdict, the title
// over the list and the entries in it. Typing alone must never draw; a number is drawn by clicking
// an entry or by Enter on a right one. The lists for composing then follow the drawn number if the
// table knows it, which compareWithFields() checks together with the composer. The rows of
// answers() cover what the field says, and the tests after it cover what showing a number does.
class TypedTest : public EightWindowFixture {
    Q_OBJECT

private slots:
    void init() { openWindow(); }
    void cleanup() { closeWindow(); }

    // The verdict column holds only the beginning of the expected text, so a row may stop where
    // the description from the book begins. The title and the entries are compared whole.
    void answers_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("offered");
        const QString right =
            QStringLiteral("5565013-9: контрольная цифра верна; собственный вагон");
        QTest::newRow("right") << "55650139" << right << "Номер верен:" << QStringList{"5565013-9"};
        QTest::newRow("with a dash")
            << "5565013-9" << right << "Номер верен:" << QStringList{"5565013-9"};
        QTest::newRow("with spaces")
            << "5565 0139" << right << "Номер верен:" << QStringList{"5565013-9"};
        QTest::newRow("no check digit")
            << "5565013"
            << QStringLiteral("Контрольная цифра — 9 (5565013-9); собственный вагон; по "
                              "справочнику 2005 г.: ")
            << "С контрольной цифрой:" << QStringList{"5565013-9"};
        QTest::newRow("wrong, likely intended")
            << "60012973" << QStringLiteral("6001297-3: контрольная цифра неверна, должна быть 8")
            << "Возможно, имелся в виду:" << likely("60012973");
        // Nothing in the book resembles this number, so the only entry offered is the same seven
        // digits with the right check digit, 1111111-9.
        QTest::newRow("wrong, none like it in the book")
            << "11111111"
            << QStringLiteral("1111111-1: контрольная цифра неверна, должна быть 9; в "
                              "справочнике 2005 г. такого номера нет.")
            << "Возможно, имелся в виду:" << QStringList{"1111111-9"};
        // A ? in the last place adds no choice, since the other seven digits settle the check
        // digit. Two open places before it give 10 × 10 = 100 numbers, of which the list shows the
        // first ten, and the title says so.
        QTest::newRow("completions")
            << "6001??3?"
            << QStringLiteral("Подходят 100 номеров с верной контрольной цифрой; все они есть в "
                              "справочнике 2005 г.")
            << "Первые 10:" << fromBook(firstGondolas());
        // One open place gives ten numbers, few enough to be listed in full, so the title differs
        // from that of the row above.
        QTest::newRow("completions, all in the book")
            << "5565?13?"
            << QStringLiteral("Подходят 10 номеров с верной контрольной цифрой; все они есть в "
                              "справочнике 2005 г.")
            << "Подходящие номера:"
            << fromBook({"5565013-9", "5565113-7", "5565213-5", "5565313-3", "5565413-1",
                         "5565513-8", "5565613-6", "5565713-4", "5565813-2", "5565913-0"});
        // Nine of the ten are in the book and carry its mark; 2942676-4 comes after them without
        // one, and the title tells how many are marked.
        QTest::newRow("completions, the book's first")
            << "2?42676?"
            << QStringLiteral("Подходят 10 номеров с верной контрольной цифрой; из них в "
                              "справочнике 2005 г. — 9.")
            << QStringLiteral("Подходящие номера; первые 9 — из справочника 2005 г.:")
            << fromBook({"2042676-3", "2142676-2", "2242676-1", "2342676-0", "2442676-9",
                         "2542676-8", "2642676-7", "2742676-6", "2842676-5"}) +
                   QStringList{"2942676-4"};
        QTest::newRow("a completion the book does not know")
            << "2942676?"
            << QStringLiteral("Подходит 1 номер с верной контрольной цифрой; в справочнике 2005 "
                              "г. его нет.")
            << "Подходящие номера:" << QStringList{"2942676-4"};
        QTest::newRow("too many unknown places")
            << "6001??3??" << kHowToWrite << "" << QStringList{};
        QTest::newRow("nine digits") << "556501399" << kHowToWrite << "" << QStringList{};
        QTest::newRow("letters") << "5565O139" << kHowToWrite << "" << QStringList{};
        // A dash is accepted only before the check digit, while a space may stand in the middle,
        // as in the row with spaces.
        QTest::newRow("dash elsewhere") << "5565-0139" << kHowToWrite << "" << QStringList{};
        QTest::newRow("empty") << ""
                               << ""
                               << "" << QStringList{};
    }

    void answers() {
        QFETCH(QString, typed);
        QFETCH(QString, verdict);
        QFETCH(QString, title);
        QFETCH(QStringList, offered);
        typeNumber(typed);
        const QString shownVerdict = find<QLabel>("typedVerdict")->text();
        // An empty expectation needs its own case: every text starts with an empty one, so
        // startsWith alone would accept any verdict for an empty field.
        QVERIFY2(verdict.isEmpty() ? shownVerdict.isEmpty() : shownVerdict.startsWith(verdict),
                 qPrintable(shownVerdict));
        QCOMPARE(find<QLabel>("typedChoicesTitle")->text(), title);
        QCOMPARE(choices(), offered);
        // Each entry is read out and shown whole, its mark included.
        auto* list = find<QListWidget>("typedChoices");
        QAccessibleInterface* readOut = QAccessible::queryAccessibleInterface(list);
        QVERIFY(readOut != nullptr);
        // The accessible children are taken in the order of the rows, so child i must speak the
        // full text of item i, mark included, and the row must be wider than that text.
        for (int i = 0; i < list->count(); ++i) {
            const QListWidgetItem* item = list->item(i);
            QCOMPARE(readOut->child(i)->text(QAccessible::Name), item->text());
            QVERIFY2(list->visualItemRect(item).width() >
                         list->fontMetrics().horizontalAdvance(item->text()),
                     qPrintable(item->text()));
        }
        // The longest verdict still has room.
        const auto* label = find<QLabel>("typedVerdict");
        QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
                 qPrintable(shownVerdict));
        // Typing shows nothing by itself.
        QVERIFY(shownPicture().isNull());
    }

    // 60012973 has a wrong check digit, so what is shown must be the number of the entry clicked
    // and not the one typed. The composer and the kind list must both move to it, from kind 2 at
    // the start to kind 6.
    void clickShowsTheNumberAndTheListsFollow() {
        typeNumber("60012973");
        QVERIFY(!choices().isEmpty());
        const QString first = choices().front();
        // Leaves out the dash at index 7. These entries have no mark after the number, so what
        // remains is exactly eight digits.
        const QString number = first.left(7) + first.mid(8);
        clickChoice(0);
        QCOMPARE(shown(), number);
        QCOMPARE(shownPicture(), expectedPicture(number, false));
        QCOMPARE(QString::fromStdU16String(m_window->composer().completeNumber()), number);
        QCOMPARE(find<QComboBox>("cmbKind")->currentText(), QStringLiteral("6 — Полувагон"));
        compareWithFields();
    }

    void clickShowsACompletion() {
        typeNumber("6001??3?");
        QCOMPARE(choices().size(), 10);
        clickChoice(9);
        // Built from the expected list and not from the entry's text, because the entries here
        // carry the mark of the book after the number.
        const QString number = QString(firstGondolas().back()).remove('-');
        QCOMPARE(shown(), number);
        QCOMPARE(shownPicture(), expectedPicture(number, false));
        QCOMPARE(QString::fromStdU16String(m_window->composer().completeNumber()), number);
        compareWithFields();
    }

    // Enter does nothing for a wrong number, even though likely ones are offered, as it could not
    // tell which is meant. Seven digits leave no such doubt: 5565013 is completed with 9 and
    // shown.
    void enterShowsARightNumberOnly() {
        typeNumber("60012973");
        QTest::keyClick(find<QLineEdit>("typedNumber"), Qt::Key_Return);
        QVERIFY(shownPicture().isNull());

        typeNumber("5565013");
        QTest::keyClick(find<QLineEdit>("typedNumber"), Qt::Key_Return);
        QCOMPARE(shown(), QStringLiteral("55650139"));
        QCOMPARE(find<QComboBox>("cmbKind")->currentText(),
                 QStringLiteral("5 — Прочие (собственный)"));
        compareWithFields();
    }

    // A right number the table does not know is drawn; the lists stay where they were, and the
    // line under the picture tells of the number drawn, then of the lists.
    void aNumberOutsideTheTableIsDrawnAlone() {
        // Remembered before typing, to show that neither the typing nor the click moves the lists.
        const QString before = composed();
        typeNumber("2942 6764");
        QCOMPARE(choices(), QStringList{"2942676-4"});
        clickChoice(0);
        QCOMPARE(shown(), QStringLiteral("29426764"));
        QCOMPARE(shownPicture(), expectedPicture("29426764", false));
        QCOMPARE(composed(), before);
        QVERIFY(find<QLabel>("lblState")
                    ->text()
                    .startsWith(QStringLiteral("Номер 2942676-4: контрольная цифра верна; в "
                                               "справочнике 2005 г. такого номера нет. ")));
        compareWithFields();
    }
};

// The return value of qExec, the number of failed tests, becomes the exit code, so the run reports
// success only when it is 0.
int main(int argc, char** argv) {
    vagonum::ui::Application app(argc, argv);
    TypedTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "typed_test.moc"
