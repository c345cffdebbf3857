// The selection lists, the digit fields and the brake buttons, each wired to the working number.
#include "main_window_fixture.h"

using namespace mainwindowtest;

// Most tests act as a user would, then check the working number, the dependent lists and often the
// picture. The working number has seven places: the type and characteristic digits, the serial
// from eOwn in the middle, and the brake digit last, with stars for what is not yet known.
// compareWithFields() is the fixture's check after such a step.
class FieldsTest : public MainWindowFixture {
    Q_OBJECT

    // The fixture's way of picking, next to the test slot of the same name.
    using MainWindowFixture::userPicks;

private slots:
    void initTestCase() { recordShownErrors(); }
    void init() { openWindow(); }
    void cleanup() { closeWindow(); }

    void settingSelectionFromCodeRunsNothing_data() {
        QTest::addColumn<QString>("list");
        // One row for each list, named after it, so a failure tells which list reacted.
        for (const char* list : {"cmbType", "cmbChars", "cmbNumbers", "combo3", "combo7"}) {
            QTest::newRow(list) << QString::fromLatin1(list);
        }
    }

    // QComboBox reports a changed index for code and user alike, but an activation only for the
    // user. A form reacting to the first would change the number or refill the characteristics
    // here.
    void settingSelectionFromCodeRunsNothing() {
        QFETCH(QString, list);
        const QStringList chars = itemsOf(find<QComboBox>("cmbChars"));
        m_form->findChild<QComboBox*>(list)->setCurrentIndex(1);
        QCOMPARE(curNumber(), QStringLiteral("200***0"));
        QCOMPARE(itemsOf(find<QComboBox>("cmbChars")), chars);
        QVERIFY(find<QLineEdit>("eOwn")->text().isEmpty());
    }

    // The columns chars, templ and templates describe the two dependent lists after the pick: the
    // current characteristic, the current template and how many templates are offered.
    void userPicks_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("chars");
        QTest::addColumn<QString>("templ");
        QTest::addColumn<int>("templates");
        QTest::addColumn<QString>("number");
        // clang-format off
        QTest::newRow("type platform") << "cmbType" << "платформа" << "двухосная" << "40****Т" << 2 << "400***0";
        QTest::newRow("last type") << "cmbType" << "прочие" << "2-осный вагон для перевозки грузов" << "90****Т" << 1 << "900***0";
        // This template fixes the third digit itself, so 220***Т leads to 220***0 without the
        // third digit list.
        QTest::newRow("characteristic with fixed third digit") << "cmbChars" << "4-осный вагон, объём кузова менее 120 куб.м. (без щитов или самоуплотн. дверей)" << "4-осный вагон, объём кузова менее 120 куб.м. (без щитов или самоуплотн. дверей)" << "220***Т" << 21 << "220***0";
        // The template leaves the third digit open, and the list for it supplies 0, giving
        // 210***0.
        QTest::newRow("template") << "cmbNumbers" << "21****Т" << "2-осный вагон" << "21****Т" << 2 << "210***0";
        // A digit pick changes just its own place, 200***0 to 205***0, and leaves the
        // characteristic and the templates as they were.
        QTest::newRow("third digit") << "combo3" << "5" << "2-осный вагон" << "20****Т" << 2 << "205***0";
        QTest::newRow("brake digit") << "combo7" << "2" << "2-осный вагон" << "20****Т" << 2 << "200***2";
        // clang-format on
    }

    void userPicks() {
        QFETCH(QString, list);
        QFETCH(QString, entry);
        QFETCH(QString, chars);
        QFETCH(QString, templ);
        QFETCH(int, templates);
        QFETCH(QString, number);
        // The arguments select the fixture's function rather than this slot, which takes none.
        // Without the using declaration above, the slot would hide it and this call would not
        // compile.
        QVERIFY(userPicks(list.toLatin1().constData(), entry));
        QCOMPARE(find<QComboBox>("cmbChars")->currentText(), chars);
        QCOMPARE(find<QComboBox>("cmbNumbers")->currentText(), templ);
        QCOMPARE(find<QComboBox>("cmbNumbers")->count(), templates);
        QCOMPARE(curNumber(), number);
        compareWithFields();
    }

    // A key press counts as a user's choice, so the dependent lists and the number must follow it,
    // unlike an index set from code.
    void keyboardPicksTheNextType() {
        auto* type = find<QComboBox>("cmbType");
        type->setFocus();
        QTest::keyClick(type, Qt::Key_Down);
        QCOMPARE(type->currentText(), QStringLiteral("платформа"));
        QCOMPARE(find<QComboBox>("cmbChars")->currentText(), QStringLiteral("двухосная"));
        QCOMPARE(curNumber(), QStringLiteral("400***0"));
        compareWithFields();
    }

    // The columns index, serial and number hold what is expected after the notch. Unfocused lists
    // must leave all three as they were.
    void wheelOverAList_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("number");
        // One notch down over a list, after the serial 123 has been typed.
        // clang-format off
        QTest::newRow("characteristic, not focused") << "cmbChars" << false << 0 << "123" << "2001230";
        // Moving to another characteristic clears the serial, so 2001230 becomes 220***0.
        QTest::newRow("characteristic, focused") << "cmbChars" << true << 1 << "" << "220***0";
        QTest::newRow("type, not focused") << "cmbType" << false << 0 << "123" << "2001230";
        QTest::newRow("type, focused") << "cmbType" << true << 1 << "" << "400***0";
        QTest::newRow("third digit, not focused") << "combo3" << false << 0 << "123" << "2001230";
        // A digit list keeps the serial: the third digit goes from 0 to 1 and the number from
        // 2001230 to 2011230.
        QTest::newRow("third digit, focused") << "combo3" << true << 1 << "123" << "2011230";
        QTest::newRow("brake digit, not focused") << "combo7" << false << 0 << "123" << "2001230";
        QTest::newRow("brake digit, focused") << "combo7" << true << 1 << "123" << "2001231";
        // clang-format on
    }

    void wheelOverAList() {
        QFETCH(QString, list);
        QFETCH(bool, focused);
        QFETCH(int, index);
        QFETCH(QString, serial);
        QFETCH(QString, number);
        auto* combo = find<QComboBox>(list.toLatin1().constData());
        auto* eOwn = find<QLineEdit>("eOwn");
        QTest::keyClicks(eOwn, "123");
        // A widget reports focus only while its window is active, so the test waits for that
        // before setting and checking the focus.
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form));
        (focused ? static_cast<QWidget*>(combo) : eOwn)->setFocus(Qt::OtherFocusReason);
        QCOMPARE(combo->hasFocus(), focused);

        const QPoint inside = combo->rect().center();
        // Wheel angles come in eighths of a degree, so -120 is 15 degrees, one usual notch towards
        // the user.
        QWheelEvent notch(inside, combo->mapToGlobal(inside), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // The event is delivered before the call returns, so the results can be checked straight
        // away.
        QApplication::sendEvent(combo, &notch);
        QCOMPARE(combo->currentIndex(), index);
        QCOMPARE(eOwn->text(), serial);
        QCOMPARE(curNumber(), number);
        // The wheel never takes the focus to a list.
        QCOMPARE(combo->hasFocus(), focused);
        compareWithFields();
    }

    // The first characteristic fixes the third digit, so its list and label have no use and are
    // hidden together. Going back must show both again.
    void hiddenThirdDigitComesBack() {
        QVERIFY(userPicks(
            "cmbChars",
            "4-осный вагон, объём кузова менее 120 куб.м. (без щитов или самоуплотн. дверей)"));
        QVERIFY(!find<QComboBox>("combo3")->isVisible());
        QVERIFY(!find<QLabel>("Label2")->isVisible());
        QVERIFY(userPicks("cmbChars", "2-осный вагон"));
        QVERIFY(find<QComboBox>("combo3")->isVisible());
        QVERIFY(find<QLabel>("Label2")->isVisible());
    }

    void typingSerial_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("drawn");
        // clang-format off
        QTest::newRow("complete") << "123" << "123" << "2001230" << "2001230";
        // A partial serial is not taken over digit by digit: 12 leaves all three stars.
        QTest::newRow("short") << "12" << "12" << "200***0" << "";
        // The field accepts the letter, but the number stays incomplete although three characters
        // are there.
        QTest::newRow("not digits") << "12a" << "12a" << "200***0" << "";
        // The field holds three characters, so the fourth key is dropped and 123 still counts.
        QTest::newRow("past the limit") << "1234" << "123" << "2001230" << "2001230";
        // clang-format on
    }

    void typingSerial() {
        QFETCH(QString, typed);
        QFETCH(QString, field);
        QFETCH(QString, number);
        QFETCH(QString, drawn);
        QTest::keyClicks(find<QLineEdit>("eOwn"), typed);
        QCOMPARE(find<QLineEdit>("eOwn")->text(), field);
        QCOMPARE(curNumber(), number);
        QCOMPARE(shownPicture(), expectedPicture(drawn, false));
        compareWithFields();
    }

    // Once the serial is complete, the number keeps it even when the field is shortened to 12.
    // Picking 7 therefore gives 2071230, built from the remembered 123 and not from the field's
    // text.
    void serialKeptThroughDigitPicks() {
        auto* serial = find<QLineEdit>("eOwn");
        QTest::keyClicks(serial, "123");
        QTest::keyClick(serial, Qt::Key_Backspace);
        QCOMPARE(shownPicture(), expectedPicture("2001230", false));
        QVERIFY(userPicks("combo3", "7"));
        QCOMPARE(shownPicture(), expectedPicture("2071230", false));
    }

    // Each button has its own set of last digits, and choosing it selects the first of them: 3
    // gives 2001233, 4 gives 2001234.
    void brakeButtons_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("digits");
        QTest::addColumn<QString>("drawn");
        // clang-format off
        QTest::newRow("hand brake") << "chkHandBrake" << QStringList{"3"} << "2001233";
        QTest::newRow("no hand brake") << "chkBrakeNone" << QStringList{"4", "5", "6", "7", "8"} << "2001234";
        // clang-format on
    }

    void brakeButtons() {
        QFETCH(QString, button);
        QFETCH(QStringList, digits);
        QFETCH(QString, drawn);
        QTest::keyClicks(find<QLineEdit>("eOwn"), "123");
        userClicks(button.toLatin1().constData());
        QVERIFY(m_form->findChild<QRadioButton*>(button)->isChecked());
        QCOMPARE(itemsOf(find<QComboBox>("combo7")), digits);
        QCOMPARE(find<QComboBox>("combo7")->currentIndex(), 0);
        QCOMPARE(shownPicture(), expectedPicture(drawn, false));
        compareWithFields();

        // Going back must refill the list and return to its first digit, 0, with the serial still
        // in the number.
        userClicks("chkBrakeBudka");
        // The parentheses are needed because the macro would otherwise split its arguments at the
        // commas inside the braces.
        QCOMPARE(itemsOf(find<QComboBox>("combo7")), (QStringList{"0", "1", "2"}));
        QCOMPARE(shownPicture(), expectedPicture("2001230", false));
    }

    // Choosing a brake button refills the list and selects its first digit. If this click did the
    // same, the picked 2 would fall back to 0.
    void clickOnTheButtonAlreadyOnRunsNothing() {
        QVERIFY(userPicks("combo7", "2"));
        userClicks("chkBrakeBudka");
        QVERIFY(find<QRadioButton>("chkBrakeBudka")->isChecked());
        QCOMPARE(find<QComboBox>("combo7")->currentText(), QStringLiteral("2"));
        QCOMPARE(curNumber(), QStringLiteral("200***2"));
    }

    // A transporter number is put together differently: 99, two digits from eAxes, two serial
    // digits and the brake digit. With 04, 12 and 0 that makes 9904120.
    void transporter() {
        QVERIFY(userPicks("cmbType", "прочие"));
        QVERIFY(userPicks("cmbChars", "транспортёр"));
        QCOMPARE(itemsOf(find<QComboBox>("cmbNumbers")), QStringList{"99WW**T"});
        QVERIFY(find<QLineEdit>("eAxes")->isVisible());
        QVERIFY(find<QLabel>("Label1")->isVisible());
        QVERIFY(!find<QComboBox>("combo3")->isVisible());
        QVERIFY(!find<QLabel>("Label2")->isVisible());
        QCOMPARE(find<QLineEdit>("eOwn")->maxLength(), 2);
        compareWithFields();

        QTest::keyClicks(find<QLineEdit>("eAxes"), "04");
        // The axes alone do not complete the number, so nothing may be drawn yet.
        QVERIFY(shownPicture().isNull());
        // Three keys are sent on purpose: the serial has room for two here, so the last one is
        // dropped.
        QTest::keyClicks(find<QLineEdit>("eOwn"), "123");
        QCOMPARE(find<QLineEdit>("eOwn")->text(), QStringLiteral("12"));
        QCOMPARE(curNumber(), QStringLiteral("9904120"));
        QCOMPARE(shownPicture(), expectedPicture("9904120", false));

        // Leaving the transporter must undo its special layout: the axes field goes, the serial is
        // emptied and takes three digits again.
        QVERIFY(userPicks("cmbChars", "2-осный вагон для перевозки грузов"));
        QVERIFY(!find<QLineEdit>("eAxes")->isVisible());
        QVERIFY(!find<QLabel>("Label1")->isVisible());
        QCOMPARE(find<QLineEdit>("eOwn")->maxLength(), 3);
        QVERIFY(find<QLineEdit>("eOwn")->text().isEmpty());
        compareWithFields();
    }
};

int main(int argc, char** argv) {
    vagonum::ui::Application app(argc, argv);
    FieldsTest test;
    // The result of qExec becomes the exit code, so any failed test makes the program report
    // failure.
    return QTest::qExec(&test, argc, argv);
}

#include "fields_test.moc"
