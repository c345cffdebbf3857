// Composing a number in the 8-digit window: its lists for every kind, the serial, the brake
// platform, the check digit, and how the window looks.
#include "eight_window_fixture.h"

#include <QAccessible>
#include <QScrollArea>
#include <QStyleOptionComboBox>
#include <bit>

using namespace eightwindowtest;

// Drives the window as a user would, through widgets looked up by object name, and checks that the
// fields, the composer and the drawn number agree. Picks and key strokes change the number being
// composed, which composed() gives with * for each digit still open. What is drawn is a separate
// thing, read by shown() and shownPicture(): it changes once a number is complete and stays when a
// digit is taken back. The private helpers at the end check that texts are readable. Several tests
// call them again after picking or resizing, and as they are not slots, QTest does not run them as
// tests of their own.
class ComposingTest : public EightWindowFixture {
    Q_OBJECT

private slots:
    // QTest calls init and cleanup round each test function, and round each data row of a test
    // that has rows. The tests count on this: many begin at 200***0* without picking anything
    // first.
    void init() { openWindow(); }
    void cleanup() { closeWindow(); }

    // Fixes the state the other tests start from. In 200***0* the kind is 2, the next two digits
    // are 0, the three serial digits are open, the 7th digit is 0 for no platform, and the check
    // digit stays open because it depends on the other seven. The picture and the shown number
    // must be empty until a number is complete.
    void startState() {
        QCOMPARE(m_window->objectName(), QStringLiteral("eightWindow"));
        QCOMPARE(m_window->windowTitle(),
                 QStringLiteral("8-значная нумерация вагонов грузового парка"));
        QCOMPARE(find<QComboBox>("cmbKind")->currentText(), QStringLiteral("2 — Крытый"));
        QCOMPARE(find<QComboBox>("cmbKind")->count(), 13);
        QCOMPARE(composed(), QStringLiteral("200***0*"));
        QVERIFY(find<QRadioButton>("withoutPlatform")->isChecked());
        // The first characteristic is not split: its one division is shown, not to be picked.
        QCOMPARE(find<QComboBox>("cmbDivision")->currentText(),
                 QStringLiteral("0–9 — характеристики не содержит"));
        QVERIFY(!find<QComboBox>("cmbDivision")->isEnabled());
        QVERIFY(shownPicture().isNull());
        QCOMPARE(shown(), QString());
        QCOMPARE(find<QLabel>("lblState")->text(),
                 QStringLiteral("Номер 200***0-* ещё не полный."));
        compareWithFields();
    }

    // Every kind shows its lists as the composer has them, and a serial of the digits the row
    // admits draws the composed number, in a window that keeps one size.
    void everyKind() {
        // Taken before the first pick, so that each row is compared with the size the window
        // opened at, not with the size after the row before it.
        const QSize size = m_window->size();
        const int kinds = find<QComboBox>("cmbKind")->count();
        for (int kind = 0; kind < kinds; ++kind) {
            QVERIFY(userPicks("cmbKind", kind));
            const int characters = find<QComboBox>("cmbCharacter")->count();
            for (int character = 0; character < characters; ++character) {
                QVERIFY(userPicks("cmbCharacter", character));
                compareWithFields();
                // Read afresh after each pick, as the row belongs to the kind and characteristic
                // just chosen.
                const auto& row = m_window->composer().row();
                QString serial;
                // Places count from 0, so 3 to 5 are the 4th to 6th digits, the ones a serial is
                // typed for.
                for (std::size_t place = 3; place < 6; ++place) {
                    const std::uint16_t mask = row.places[place];
                    // Bit n of the mask stands for digit n, and mask & (mask - 1) clears the
                    // lowest set bit, so the result is nonzero only when two or more digits are
                    // admitted. Digits 0 to 4 give mask 31: 31 & 30 is 30, so a digit is typed.
                    // Digit 3 alone gives mask 8: 8 & 7 is 0, and the place is skipped because the
                    // row fixes it.
                    if ((mask & (mask - 1U)) != 0) {
                        // The count of trailing zero bits is the smallest digit admitted: 0 for
                        // mask 31, but 5 for a mask of 5 to 9, which is 992.
                        serial += QChar(static_cast<char16_t>(u'0' + std::countr_zero(mask)));
                    }
                }
                // A row may leave nothing to type and hide the field. Its number must then be
                // complete from the picks alone, which the size check below asks of both cases.
                if (find<QLineEdit>("eSerial")->isVisible()) {
                    typeSerial(serial);
                }
                const QString number =
                    QString::fromStdU16String(m_window->composer().completeNumber());
                // The pattern is given as the failure message, so that the kind and characteristic
                // that did not complete can be read from it.
                QVERIFY2(number.size() == 8, qPrintable(composed()));
                QCOMPARE(shown(), number);
                QCOMPARE(shownPicture(), expectedPicture(number, false));
                compareWithFields();
                QCOMPARE(m_window->size(), size);
                checkTextsFit();
            }
        }
    }

    // Follows the serial 123 one key at a time. Two digits give 20012*0* and must neither draw nor
    // signal; the third completes 2001230, and the number is drawn with its check digit and
    // signalled once.
    void serialTypedKeyByKey() {
        // The spy counts only what is emitted after it is made, so it has to stand before the
        // first key.
        QSignalSpy changed(m_window, &EightWindow::shownNumberChanged);
        auto* serial = find<QLineEdit>("eSerial");
        QTest::keyClicks(serial, "12");
        QCOMPARE(composed(), QStringLiteral("20012*0*"));
        QVERIFY(shownPicture().isNull());
        QCOMPARE(changed.count(), 0);
        QTest::keyClick(serial, Qt::Key_3);
        const QString number = withCheck("2001230");
        QCOMPARE(shown(), number);
        QCOMPARE(shownPicture(), expectedPicture(number, false));
        QCOMPARE(changed.count(), 1);
        QVERIFY(find<QLabel>("lblState")
                    ->text()
                    .startsWith(QStringLiteral("Номер 2001230-") + number.back() +
                                QStringLiteral(": Крытый, ")));
        // Taking a digit back leaves the picture, which the line still describes, and says the
        // number of the lists is not complete.
        const QString drawn = find<QLabel>("lblState")->text();
        // From here the composed number and the drawn one differ: the lists are back at 20012*0*
        // while the picture keeps 2001230 with its check digit. The state line has to cover both,
        // so the old text stays and a sentence on the open number is added to it.
        QTest::keyClick(serial, Qt::Key_Backspace);
        QCOMPARE(shown(), number);
        QCOMPARE(find<QLabel>("lblState")->text(),
                 drawn + QStringLiteral(" Набираемый номер 20012*0-* ещё не полный."));
        compareWithFields();
    }

    // The division narrows the serial field as well as the lists. With the 4th digit limited to 0
    // to 4, the first key 5 is refused though it is a digit, and so is the letter a.
    void serialTakesOnlyAdmittedDigits() {
        QVERIFY(userPicks("cmbKind", QStringLiteral("3 — Прочие")));
        QVERIFY(userPicks("cmbCharacter", QStringLiteral("2 — 4-осный")));
        QVERIFY(find<QComboBox>("cmbDivision")->isEnabled());
        QVERIFY(userPicks("cmbDivision", 1)); // the 4th digit 0 to 4
        auto* serial = find<QLineEdit>("eSerial");
        QTest::keyClicks(serial, "5a");
        QCOMPARE(serial->text(), QString());
        // A refused key must not block those after it: x is dropped from 4x99 and 499 remains. The
        // number then reads 3 for the kind, 2 and 2 for the next two digits, 499, and 0 for no
        // platform, which gives 3224990.
        QTest::keyClicks(serial, "4x99");
        QCOMPARE(serial->text(), QStringLiteral("499"));
        QCOMPARE(shown(), QString::fromStdU16String(m_window->composer().completeNumber()));
        QCOMPARE(shown().left(7), QStringLiteral("3224990"));
        compareWithFields();
    }

    // The platform is told by the 7th digit: 9 with it, a digit picked in combo7 without it.
    // Turning it on also frees the 2nd digit, so combo2 takes the place of combo7 on the window.
    // The serial is typed first, so that every later change redraws a complete number.
    void brakePlatform() {
        QTest::keyClicks(find<QLineEdit>("eSerial"), "123");
        userClicks("withPlatform");
        QVERIFY(find<QRadioButton>("withPlatform")->isChecked());
        QVERIFY(find<QComboBox>("combo2")->isVisible());
        QCOMPARE(itemsOf(find<QComboBox>("combo2")), (QStringList{"0", "1", "2", "3", "4", "5"}));
        QVERIFY(!find<QComboBox>("combo7")->isVisible());
        const QString with = withCheck("2001239");
        QCOMPARE(shown(), with);
        QCOMPARE(shownPicture(), expectedPicture(with, false));
        QVERIFY(find<QLabel>("lblState")->text().contains(QStringLiteral("с тормозной площадкой")));
        compareWithFields();

        QVERIFY(userPicks("combo2", QStringLiteral("4")));
        QCOMPARE(shown(), withCheck("2401239"));
        // Turning the platform off has to undo both digits it changed. The 4 picked for the 2nd
        // digit goes back to 0 and the 9 in the 7th place to 0, so 2401239 becomes 2001230 and not
        // 2401230.
        userClicks("withoutPlatform");
        QCOMPARE(shown(), withCheck("2001230"));
        QVERIFY(!find<QComboBox>("combo2")->isVisible());
        QVERIFY(userPicks("combo7", QStringLiteral("8")));
        QCOMPARE(shown(), withCheck("2001238"));
        compareWithFields();
    }

    // For a private wagon neither button may be on, since either would state something the number
    // does not say. Both buttons lose their mark, and a note explains why.
    void privateWagonsTellNoPlatform() {
        QVERIFY(userPicks("cmbKind", QStringLiteral("5 — Цистерна (собственный)")));
        QVERIFY(!find<QRadioButton>("withPlatform")->isEnabled());
        QVERIFY(!find<QRadioButton>("withPlatform")->isChecked());
        QVERIFY(!find<QRadioButton>("withoutPlatform")->isChecked());
        QCOMPARE(find<QLabel>("platformNote")->text(),
                 QStringLiteral("У собственного вагона 7-я цифра о площадке не говорит."));
        compareWithFields();
        // Clicking a button that is off and disabled changes nothing.
        const QString before = composed();
        userClicks("withPlatform");
        QCOMPARE(composed(), before);
    }

    // The rows take the two ends of the serial range and one value between them, all within the
    // start row, so only the three serial digits and the check digit differ.
    void checkDigitFollowsTheNumber_data() {
        QTest::addColumn<QString>("serial");
        QTest::newRow("000") << "000";
        QTest::newRow("123") << "123";
        QTest::newRow("999") << "999";
    }

    void checkDigitFollowsTheNumber() {
        QFETCH(QString, serial);
        QTest::keyClicks(find<QLineEdit>("eSerial"), serial);
        const std::u16string number = m_window->shownNumber();
        // The whole shown number goes through the library's own check, and the first seven digits
        // are then compared alone, so the test does not spell out the check digit.
        QVERIFY(vagonum::eight::hasRightCheckDigit(number));
        QCOMPARE(QString::fromStdU16String(number.substr(0, 7)), "200" + serial + "0");
    }

    // Walks the whole Tab chain once. Eight key strokes from cmbKind must end at cmbKind again, so
    // a stop added or lost anywhere moves the names and fails the comparison.
    void tabOrderReadsLikeTheWindow() {
        // The application has a focus widget only while one of its windows is active, and
        // activation may come later than the call. Without the wait, focusWidget() could be null
        // where it is used below.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        // The list of numbers offered takes the focus only when it offers some.
        QTest::keyClicks(find<QLineEdit>("typedNumber"), "5565013");
        find<QComboBox>("cmbKind")->setFocus();
        QStringList order{QApplication::focusWidget()->objectName()};
        for (int i = 0; i < 8; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        // The division list has one entry and the 2nd digit one digit for the first row; the brake
        // buttons are one stop of the Tab key, at the one that is on; the arrow keys move between
        // them.
        QCOMPARE(order, (QStringList{"cmbKind", "cmbCharacter", "combo3", "eSerial", "combo7",
                                     "withoutPlatform", "typedNumber", "typedChoices", "cmbKind"}));
        // An empty field offers no numbers, so Tab from it must pass over typedChoices and go
        // round to cmbKind.
        find<QLineEdit>("typedNumber")->clear();
        find<QLineEdit>("typedNumber")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cmbKind"));
    }

    // An empty clicked leaves the platform as the window opens, without it. The key is kept as an
    // int and turned back into Qt::Key for the click; Shift+Tab arrives at a widget as
    // Key_Backtab, not as Key_Tab with a modifier.
    void tabEntersThePlatformAtTheButtonOn_data() {
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("from");
        QTest::newRow("without, Tab") << "" << int(Qt::Key_Tab) << "combo7";
        QTest::newRow("without, Shift+Tab") << "" << int(Qt::Key_Backtab) << "typedNumber";
        QTest::newRow("with, Tab") << "withPlatform" << int(Qt::Key_Tab) << "combo7";
        QTest::newRow("with, Shift+Tab") << "withPlatform" << int(Qt::Key_Backtab) << "typedNumber";
        QTest::newRow("with, then without, Tab")
            << "withoutPlatform" << int(Qt::Key_Tab) << "combo7";
    }

    void tabEntersThePlatformAtTheButtonOn() {
        QFETCH(QString, clicked);
        QFETCH(int, key);
        QFETCH(QString, from);
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        QTest::keyClicks(find<QLineEdit>("eSerial"), "123");
        // The last row clicks both buttons in turn, so that the stop is checked after the mark has
        // moved away and come back, not only in the opening state.
        if (!clicked.isEmpty()) {
            userClicks("withPlatform");
            if (clicked == QLatin1String("withoutPlatform")) {
                userClicks("withoutPlatform");
            }
        }
        // The expected stop is read from the button that is on, then compared with what the row
        // asked for, so a click that did nothing fails here and not as a wrong focus later.
        const char* on =
            find<QRadioButton>("withPlatform")->isChecked() ? "withPlatform" : "withoutPlatform";
        QCOMPARE(QString::fromLatin1(on), clicked.isEmpty() ? QString("withoutPlatform") : clicked);
        // The 7th digit is fixed with the platform on.
        QWidget* start = find<QWidget>(qPrintable(from));
        // With the platform on, combo7 is hidden and cannot hold the focus. The field before it,
        // eSerial, is then the last stop before the buttons, and Tab from there must still reach
        // the one that is on.
        if (!start->isVisible()) {
            start = find<QWidget>("eSerial");
        }
        start->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(on));
    }

    // A screen reader names each list, the platform's frame and the numbers offered for what they
    // are, not by the entry shown or a title round them. Where the toolkit gives a list its entry
    // as its name, the list still carries its own and is labelled by its caption.
    void accessibleNames_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::newRow("the list the window opens in") << "cmbKind"
                                                      << "Род вагона"
                                                      << "kindLabel";
        QTest::newRow("characteristic") << "cmbCharacter"
                                        << "Характеристика (2-я цифра)"
                                        << "characterLabel";
        QTest::newRow("division") << "cmbDivision"
                                  << "Уточнение (3–6-я цифры)"
                                  << "divisionLabel";
        QTest::newRow("7th digit") << "combo7"
                                   << "7-я цифра"
                                   << "digit7Label";
        QTest::newRow("platform") << "platformGroup"
                                  << "Тормозная площадка"
                                  << "";
        QTest::newRow("numbers offered") << "typedChoices"
                                         << "Предложенные номера"
                                         << "";
    }

    void accessibleNames() {
        QFETCH(QString, control);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        // The focus has to be in the kind list from the start, without a click or a key; the first
        // row is named after this.
        QCOMPARE(QApplication::focusWidget(), find<QWidget>("cmbKind"));
        QWidget* widget = find<QWidget>(qPrintable(control));
        QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(shown != nullptr);
        if (caption.isEmpty()) {
            QCOMPARE(shown->text(QAccessible::Name), name);
            return;
        }
        QCOMPARE(widget->accessibleName(), name);
        QAccessibleInterface* label =
            QAccessible::queryAccessibleInterface(find<QWidget>(qPrintable(caption)));
        // The lists may be related to more than one label, so one match is enough. Comparing
        // pointers works because Qt keeps one accessible interface for each object and returns it
        // for every query.
        bool labelled = false;
        for (const auto& [other, relation] : shown->relations(QAccessible::Label)) {
            labelled = labelled || other == label;
        }
        QVERIFY(labelled);
    }

    // Tab into the numbers offered shows where the focus went: the list is framed in the
    // highlight colour while it has it.
    void focusFrameOnTheNumbersOffered() {
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        auto* list = find<QListWidget>("typedChoices");
        auto* field = find<QLineEdit>("typedNumber");
        field->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(field, "55650138");
        QVERIFY(list->count() > 0);
        const QColor highlight = list->palette().color(QPalette::Highlight);
        // Grabs the list anew at each call and looks at the outermost pixel on the left and right
        // at half height. The positions come from the image, not the widget, so they hold when a
        // scale factor makes the image larger than the widget. Both sides must match, so a frame
        // drawn on one side does not pass.
        const auto framed = [list, highlight] {
            const QImage image = list->grab().toImage();
            const int y = image.height() / 2;
            return QColor(image.pixel(0, y)) == highlight &&
                   QColor(image.pixel(image.width() - 1, y)) == highlight;
        };
        // Checked before the list gets the focus and again after it leaves, so a frame that is
        // there all the time fails too.
        QVERIFY(!framed());
        QTest::keyClick(field, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), list);
        QVERIFY(framed());
        QTest::keyClick(list, Qt::Key_Backtab);
        QVERIFY(!framed());
    }

    // Names matter here because the tests find widgets by them, and mnemonics because two captions
    // with the same letter would compete for one Alt key.
    void everyControlIsNamedAndCaptioned() {
        for (const QWidget* widget : m_window->findChildren<QWidget*>()) {
            const bool control = qobject_cast<const QComboBox*>(widget) ||
                                 qobject_cast<const QLineEdit*>(widget) ||
                                 qobject_cast<const QAbstractButton*>(widget) ||
                                 qobject_cast<const QListWidget*>(widget);
            // Combo boxes and line edits make child widgets of their own, such as an editor or a
            // clear button. Those are not named by the window, so a control whose parent is one of
            // these is left out.
            if (control && widget->parent() != nullptr &&
                qobject_cast<const QComboBox*>(widget->parentWidget()) == nullptr &&
                qobject_cast<const QLineEdit*>(widget->parentWidget()) == nullptr) {
                QVERIFY2(!widget->objectName().isEmpty(), widget->metaObject()->className());
            }
        }
        // Each field is reached from its caption's mnemonic.
        const std::pair<const char*, const char*> captions[] = {
            {"kindLabel", "cmbKind"},         {"characterLabel", "cmbCharacter"},
            {"divisionLabel", "cmbDivision"}, {"digit2Label", "combo2"},
            {"digit3Label", "combo3"},        {"serialLabel", "eSerial"},
            {"digit7Label", "combo7"},        {"typedLabel", "typedNumber"}};
        QStringList keys;
        for (const auto& [label, field] : captions) {
            const QLabel* caption = find<QLabel>(label);
            QCOMPARE(caption->buddy(), find<QWidget>(field));
            const qsizetype amp = caption->text().indexOf('&');
            QVERIFY2(amp >= 0, label);
            // The character after the ampersand is the mnemonic. It is put in lower case because
            // Alt shortcuts do not tell case apart, so F and f would clash.
            keys << caption->text().mid(amp + 1, 1).toLower();
        }
        for (const char* radio : {"withPlatform", "withoutPlatform"}) {
            const QString text = find<QRadioButton>(radio)->text();
            keys << text.mid(text.indexOf('&') + 1, 1).toLower();
        }
        keys.removeDuplicates();
        // Eight captions and two buttons give ten letters; fewer left after removing duplicates
        // means that two of them share one.
        QCOMPARE(keys.size(), 10);
    }

    void textsFitAtStart() { checkTextsFit(); }

    // The user may make the window larger, and the lists then show more of their texts; never
    // smaller than its contents.
    void resizable() {
        const QSize start = m_window->size();
        QVERIFY(m_window->minimumSize() != m_window->maximumSize());
        // With a scroll area the window was cut to the screen, so its size says nothing about its
        // contents. Only without one must the opening size equal both the hint and the minimum.
        if (m_window->findChild<QScrollArea*>(QStringLiteral("clientArea")) == nullptr) {
            // It opens as large as its contents ask, and no larger.
            QCOMPARE(start, m_window->sizeHint());
            QCOMPARE(m_window->minimumSize(), start);
        }
        const int listWidth = find<QComboBox>("cmbCharacter")->width();
        m_window->resize(start + QSize(300, 200));
        // The window system may apply a resize later than the call returns, so the size is
        // awaited. The width of the list is awaited too, since the layout follows the window.
        QTRY_COMPARE_WITH_TIMEOUT(m_window->size(), start + QSize(300, 200), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(find<QComboBox>("cmbCharacter")->width() > listWidth, 5000);
        checkTextsFit();
        checkWholeCharacteristics();
        // Half the opening size may be below the minimum, so no exact size is expected, only that
        // the window has shrunk from the enlarged width. The texts must fit at whatever size it
        // stops at.
        m_window->resize(QSize(start.width() / 2, start.height() / 2));
        QTRY_VERIFY_WITH_TIMEOUT(m_window->width() < start.width() + 300, 5000);
        checkTextsFit();
        checkWholeCharacteristics();
    }

    // Every characteristic and division is read whole without opening its list: in the list
    // itself when it is wide enough, else under the lists, and in the tooltip.
    void wholeCharacteristicsAreShown() { checkWholeCharacteristics(); }

    // On a screen too small for it (a small laptop's at scale factor 1.5, a full-HD one at 2) the
    // window stays on the screen and its controls scroll; a focused control is scrolled into view.
    void fitsTheScreen() {
        const QRect screen = m_window->screen()->availableGeometry();
        QVERIFY2(screen.contains(m_window->frameGeometry()),
                 qPrintable(QStringLiteral("%1×%2 on %3×%4")
                                .arg(m_window->frameGeometry().width())
                                .arg(m_window->frameGeometry().height())
                                .arg(screen.width())
                                .arg(screen.height())));
        auto* area = m_window->findChild<QScrollArea*>(QStringLiteral("clientArea"));
        if (area == nullptr) {
            return; // the whole window fits
        }
        // The scroll area is there only when needed: its contents must be larger than the viewport
        // in at least one direction.
        QVERIFY(!area->viewport()->rect().contains(QRect(QPoint(), area->widget()->size())));
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        // Maps the control's corner into the viewport, so the scroll position is taken into
        // account, and asks for the whole control to be inside, not just a part. It returns
        // nothing because a failed QVERIFY leaves by a bare return.
        const auto expectInView = [area](QWidget* control) {
            const QRect shown(control->mapTo(area->viewport(), QPoint(0, 0)), control->size());
            QVERIFY2(area->viewport()->rect().contains(shown), qPrintable(control->objectName()));
        };
        // Tab and Shift+Tab reach each control as the user goes to it.
        find<QListWidget>("typedChoices")->setFocus();
        // The focus is first put one stop beyond the control under test, so that the key itself
        // brings the focus in and has to cause the scrolling.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), find<QLineEdit>("typedNumber"));
        expectInView(find<QLineEdit>("typedNumber"));
        find<QComboBox>("cmbCharacter")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), find<QComboBox>("cmbKind"));
        expectInView(find<QComboBox>("cmbKind"));
    }

private:
    // Goes through every kind, characteristic and division at the window's present size, which
    // must not change on the way. The callers use it at the opening size, enlarged and shrunk, so
    // the same text may be whole in the list one time and need the label below another time.
    void checkWholeCharacteristics() {
        const QSize size = m_window->size();
        const auto* whole = find<QLabel>("wholeText");
        const int kinds = find<QComboBox>("cmbKind")->count();
        for (int kind = 0; kind < kinds; ++kind) {
            QVERIFY(userPicks("cmbKind", kind));
            const int characters = find<QComboBox>("cmbCharacter")->count();
            for (int character = 0; character < characters; ++character) {
                QVERIFY(userPicks("cmbCharacter", character));
                const int divisions = find<QComboBox>("cmbDivision")->count();
                for (int division = 0; division < divisions; ++division) {
                    // A list with one division is disabled and cannot be picked from; its only
                    // entry is already the current one.
                    if (divisions > 1) {
                        QVERIFY(userPicks("cmbDivision", division));
                    }
                    for (const char* name : {"cmbCharacter", "cmbDivision"}) {
                        const auto* combo = find<QComboBox>(name);
                        const QString text = combo->currentText();
                        QCOMPARE(combo->toolTip(), text);
                        QStyleOptionComboBox option;
                        // Fills the option with the combo's rectangle, state and font. The style
                        // works out the edit field from that rectangle, so the width below is the
                        // room left for text beside the arrow.
                        option.initFrom(combo);
                        const int room = combo->style()
                                             ->subControlRect(QStyle::CC_ComboBox, &option,
                                                              QStyle::SC_ComboBoxEditField, combo)
                                             .width();
                        // Only a text wider than the field has to appear in the label; the label
                        // may hold one of the two texts, both or none.
                        if (combo->fontMetrics().horizontalAdvance(text) > room) {
                            QVERIFY2(whole->text().contains(text), qPrintable(text));
                        }
                    }
                    if (!whole->text().isEmpty()) {
                        QVERIFY(whole->isVisible());
                        // The height the wrapped text needs at the present width must not exceed
                        // the height the label got, or its last line would be cut off.
                        QVERIFY2(whole->heightForWidth(whole->width()) <= whole->height(),
                                 qPrintable(whole->text()));
                    }
                    QCOMPARE(m_window->size(), size);
                }
            }
        }
    }

    // Every caption and button shows its whole text, and the lists are as wide as they promise.
    void checkTextsFit() const {
        dialogtest::checkTitleFits(*m_window);
        for (const QLabel* label : m_window->findChildren<QLabel*>()) {
            // Hidden labels, such as that of a digit not offered now, need not have been laid out,
            // so their sizes prove nothing.
            if (!label->isVisible()) {
                continue;
            }
            // A wrapped label can trade width for height, so its height is what must suffice; a
            // single line needs its full hinted width.
            if (label->wordWrap()) {
                QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
                         qPrintable(label->objectName() + ": " + label->text()));
            } else {
                QVERIFY2(label->width() >= label->sizeHint().width(),
                         qPrintable(label->objectName()));
            }
        }
        for (const QRadioButton* radio : m_window->findChildren<QRadioButton*>()) {
            QVERIFY2(radio->width() >= radio->sizeHint().width(), qPrintable(radio->objectName()));
        }
        // These lists must show each entry whole while closed, not only the current one, so the
        // longest text decides.
        for (const char* name : {"combo2", "combo3", "combo7", "cmbKind"}) {
            const auto* combo = find<QComboBox>(name);
            for (int i = 0; i < combo->count(); ++i) {
                QVERIFY2(combo->fontMetrics().horizontalAdvance(combo->itemText(i)) <
                             combo->width(),
                         name);
            }
        }
        // A longer characteristic is read whole in the opened list.
        for (const char* name : {"cmbCharacter", "cmbDivision"}) {
            const auto* combo = find<QComboBox>(name);
            for (int i = 0; i < combo->count(); ++i) {
                // Measured against the least width of the opened list, which may be wider than the
                // closed combo.
                QVERIFY2(combo->fontMetrics().horizontalAdvance(combo->itemText(i)) <
                             combo->view()->minimumWidth(),
                         qPrintable(combo->itemText(i)));
            }
        }
        const auto* serial = find<QLineEdit>("eSerial");
        // Three digits must fit with 8 pixels to spare, whatever is typed at the moment.
        QVERIFY(serial->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 8 <=
                serial->width());
    }
};

// The application object has to exist before any widget is made. qExec returns the number of
// failed tests, so the process ends with 0 only when all of them pass.
int main(int argc, char** argv) {
    vagonum::ui::Application app(argc, argv);
    ComposingTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "composing_test.moc"
