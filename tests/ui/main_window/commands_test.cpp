// The menu commands that invert, draw and decode, the About command, and the picture they show.
#include "eight_window.h"
#include "main_window_fixture.h"

using namespace mainwindowtest;

// Triggers the menu actions by object name on a window opened anew for each test, then compares
// what the window shows with a picture drawn directly from the expected number. The tests share
// one starting point: the working number is 200***0 and has no picture until three serial digits
// are typed. Text for the number dialog is queued first and typed while the triggered command
// holds the dialog open. The outcome is then read from the picture, the working number, the state
// line, the 8-digit window and the messages recorded in m_script.
class CommandsTest : public MainWindowFixture {
    Q_OBJECT

private slots:
    // Runs once before the tests: the display is set on the application, so it outlives the window
    // that each test opens and deletes.
    void initTestCase() { recordShownErrors(); }
    void init() { openWindow(); }
    void cleanup() { closeWindow(); }

    // The digits fill the three stars of 200***0 and give 2001230. With a complete number each
    // trigger redraws at once, so a flag that flipped without a redraw would fail the pixel
    // comparison.
    void invertTwiceWithCompleteNumber() {
        QTest::keyClicks(find<QLineEdit>("eOwn"), "123");
        find<QAction>("N3")->trigger();
        QVERIFY(m_form->invertColors());
        QCOMPARE(shownPicture(), expectedPicture("2001230", true));
        find<QAction>("N3")->trigger();
        QCOMPARE(shownPicture(), expectedPicture("2001230", false));
    }

    // Triggering a checkable action flips its mark by itself, while a direct invertColours() call
    // bypasses the action, so there the window has to set the mark. The test holds both ways to
    // the same result.
    void invertCheckMarkFollowsTheColours() {
        auto* item = find<QAction>("N3");
        QVERIFY(item->isCheckable());
        // From the menu and from code alike, the mark tells which colours the next drawing takes.
        const std::function<void()> ways[] = {[item] { item->trigger(); },
                                              [this] { m_form->invertColours(); }};
        // Carried across both ways: each flips it to true and back to false, so the second way
        // also starts with the colours not inverted.
        bool inverted = false;
        for (const auto& invert : ways) {
            for (int twice = 0; twice < 2; ++twice) {
                invert();
                inverted = !inverted;
                QCOMPARE(m_form->invertColors(), inverted);
                QCOMPARE(item->isChecked(), inverted);
            }
        }
    }

    void invertWithIncompleteNumber() {
        QTest::keyClicks(find<QLineEdit>("eOwn"), "123");
        // Picking a template drops the typed serial: 2001230 becomes 210***0, which is incomplete
        // again although a picture is still showing.
        QVERIFY(userPicks("cmbNumbers", "21****Т"));
        QCOMPARE(curNumber(), QStringLiteral("210***0"));
        find<QAction>("N3")->trigger();
        // The picture keeps its colours until the next number is drawn.
        QCOMPARE(shownPicture(), expectedPicture("2001230", false));
        // The new digits complete 2104560, and this drawing is the first to take the colours
        // chosen while the number was incomplete.
        QTest::keyClicks(find<QLineEdit>("eOwn"), "456");
        QCOMPARE(shownPicture(), expectedPicture("2104560", true));
    }

    // The choice is remembered with nothing to redraw: the picture stays null, and the first one
    // drawn comes out inverted.
    void invertBeforeAnyPicture() {
        find<QAction>("N3")->trigger();
        QVERIFY(shownPicture().isNull());
        QTest::keyClicks(find<QLineEdit>("eOwn"), "123");
        QCOMPARE(shownPicture(), expectedPicture("2001230", true));
    }

    // `serial` goes into the main window and `typed` into the number dialog; `drawn` is the
    // picture expected after N7, and the last two columns give the picture after N3.
    void typedNumberThenInvert_data() {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("drawn");
        QTest::addColumn<QString>("afterInvert");
        QTest::addColumn<bool>("afterInvertInverted");
        // clang-format off
        QTest::newRow("working number incomplete") << "" << "2201234" << "2201234" << "2201234" << false;
        // N7 draws 2201234 without touching the working number 2001230; N3 then redraws the
        // working number, so the typed one disappears from the picture.
        QTest::newRow("working number complete") << "123" << "2201234" << "2201234" << "2001230" << true;
        QTest::newRow("a letter") << "" << "22012a4" << "" << "" << false;
        QTest::newRow("short") << "" << "220123" << "" << "" << false;
        // One blank or dash after the third digit is passed over, so 220 1234 draws as 2201234.
        QTest::newRow("a blank after the third") << "" << "220 1234" << "2201234" << "2201234" << false;
        QTest::newRow("a dash after the third") << "" << "220-1234" << "2201234" << "2201234" << false;
        // Seven characters but six digits: the separator does not count towards the length.
        QTest::newRow("a blank, six digits") << "" << "220 123" << "" << "" << false;
        // Nothing typed leaves the picture of the working number standing, and N3 inverts it as
        // usual.
        QTest::newRow("empty, working number complete") << "123" << "" << "2001230" << "2001230" << true;
        // clang-format on
    }

    void typedNumberThenInvert() {
        QFETCH(QString, serial);
        QFETCH(QString, typed);
        QFETCH(QString, drawn);
        QFETCH(QString, afterInvert);
        QFETCH(bool, afterInvertInverted);
        QTest::keyClicks(find<QLineEdit>("eOwn"), serial);
        // Taken before the command runs, to show afterwards that drawing a typed number leaves the
        // working number as it was.
        const QString number = curNumber();
        // Has to precede the trigger: it only prepares what happens once the dialog is modal, and
        // the trigger is what opens the dialog.
        typeIntoDialog(typed);
        find<QAction>("N7")->trigger();
        QCOMPARE(find<QLineEdit>("eInn")->text(), typed);
        QCOMPARE(shownPicture(), expectedPicture(drawn, false));
        QCOMPARE(curNumber(), number);
        QCOMPARE(find<QLineEdit>("eOwn")->text(), serial);
        compareWithFields();
        find<QAction>("N3")->trigger();
        QCOMPARE(shownPicture(), expectedPicture(afterInvert, afterInvertInverted));
    }

    // The line describes the working number, written with a dash after the third digit, and adds a
    // note when the picture shows another number.
    void stateLine_data() {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("templ");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("invert");
        QTest::addColumn<QString>("line");
        const QString complete = QStringLiteral(
            "Номер 200-1230: Данному номеру соответствует : крытый 2-осный вагон, вагон имеет "
            "сквозную тормозную площадку.");
        // clang-format off
        QTest::newRow("incomplete, no picture") << "" << "" << "" << false << "Номер 200-***0 ещё не полный.";
        QTest::newRow("incomplete, typed number shown") << "" << "" << "2201234" << false << "Номер 200-***0 ещё не полный; на картинке номер 220-1234.";
        QTest::newRow("complete") << "123" << "" << "" << false << complete;
        QTest::newRow("complete, inverted") << "123" << "" << "" << true << complete;
        // The template change makes the working number 210***0 but leaves the picture of 2001230,
        // so the line names both.
        QTest::newRow("template changed after a complete number") << "123" << "21****Т" << "" << false << "Номер 210-***0 ещё не полный; на картинке номер 200-1230.";
        QTest::newRow("typed number drawn") << "123" << "" << "2201234" << false << complete + " На картинке другой номер: 220-1234.";
        // Inverting redraws the working number, so picture and number agree again and the note
        // goes.
        QTest::newRow("typed number, then inverted") << "123" << "" << "2201234" << true << complete;
        // The third character is the letter O, not a zero, so nothing is drawn and the line stays
        // as it was.
        QTest::newRow("typed text not drawn") << "123" << "" << "22O1234" << false << complete;
        // clang-format on
    }

    void stateLine() {
        QFETCH(QString, serial);
        QFETCH(QString, templ);
        QFETCH(QString, typed);
        QFETCH(bool, invert);
        QFETCH(QString, line);
        QTest::keyClicks(find<QLineEdit>("eOwn"), serial);
        if (!templ.isEmpty()) {
            QVERIFY(userPicks("cmbNumbers", templ));
        }
        // An empty `typed` skips the command altogether, unlike typedNumberThenInvert(), which
        // runs N7 with an empty field.
        if (!typed.isEmpty()) {
            typeIntoDialog(typed);
            find<QAction>("N7")->trigger();
        }
        if (invert) {
            find<QAction>("N3")->trigger();
        }
        auto* state = find<QLabel>("lblState");
        QCOMPARE(state->text(), line);
        QCOMPARE(state->toolTip(), line);
        QVERIFY(state->isVisible());
        // The whole line shows within its room.
        QVERIFY(state->heightForWidth(state->width()) <= state->height());
    }

    void aboutShowsTheAboutBox() {
        QWidget* shown = nullptr;
        // Taking any QWidget means that a wrong modal window is closed too, and the type check
        // below reports it instead of the trigger waiting on it.
        whenModal<QWidget>([&shown](QWidget& modal) {
            shown = &modal;
            modal.close();
        });
        find<QAction>("N4")->trigger();
        // The box is examined after it has closed, so it must outlive its closing; a box deleted
        // on close would leave `shown` dangling.
        QVERIFY(qobject_cast<vagonum::ui::AboutDialog*>(shown) != nullptr);
        QCOMPARE(shown->parentWidget(), m_form);
        QVERIFY(!shown->isVisible());
    }

    // An empty list means that the command says nothing, as for input without seven digits; seven
    // digits with no matching type still get one message.
    void decodeTypedNumber_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("messages");
        // clang-format off
        QTest::newRow("covered wagon") << "2012345" << QStringList{"Данному номеру соответствует : крытый 2-осный вагон, вагон без ручного тормоза"};
        QTest::newRow("no such type") << "0123456" << QStringList{"По данному номеру сведений нет..."};
        QTest::newRow("short") << "201234" << QStringList{};
        QTest::newRow("blank inside") << "20 1234" << QStringList{};
        // clang-format on
    }

    void decodeTypedNumber() {
        QFETCH(QString, typed);
        QFETCH(QStringList, messages);
        typeIntoDialog(typed);
        find<QAction>("N6")->trigger();
        // Comparing the whole list also catches a second or unexpected message.
        QCOMPARE(m_script.messages, messages);
        QCOMPARE(curNumber(), QStringLiteral("200***0"));
        QVERIFY(shownPicture().isNull());
    }

    // An 8-digit number is not cut to another wagon's seven digits: it goes to the 8-digit
    // window's field, whose verdict and picture follow it, and the user is told so.
    void eightDigitsGoToTheEightWindow_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("shown");
        // clang-format off
        QTest::newRow("drawn") << "N7" << "55650139" << "55650139" << "55650139";
        QTest::newRow("decoded") << "N6" << "55650139" << "55650139" << "55650139";
        // Blanks around the number are dropped, the one between the groups stays in the field, and
        // the number shown has none.
        QTest::newRow("in groups, blanks around") << "N7" << " 5565 0139 " << "5565 0139" << "55650139";
        QTest::newRow("check digit after a dash") << "N6" << "5565013-9" << "5565013-9" << "55650139";
        // Ends in 0 where the rows above have 9: the text still reaches the field and the user is
        // told, but no number is shown.
        QTest::newRow("wrong check digit") << "N7" << "55650130" << "55650130" << "";
        // clang-format on
    }

    void eightDigitsGoToTheEightWindow() {
        QFETCH(QString, command);
        QFETCH(QString, typed);
        QFETCH(QString, field);
        QFETCH(QString, shown);
        typeIntoDialog(typed);
        // The temporary byte array lives until the end of this statement, so the name stays valid
        // for the whole find() call.
        find<QAction>(command.toLatin1().constData())->trigger();
        vagonum::ui::EightWindow& eight = m_form->eightWindow();
        QVERIFY(eight.isVisible());
        auto* typedNumber = eight.findChild<QLineEdit*>(QStringLiteral("typedNumber"));
        QVERIFY(typedNumber);
        QCOMPARE(typedNumber->text(), field);
        QVERIFY(!eight.findChild<QLabel*>(QStringLiteral("typedVerdict"))->text().isEmpty());
        QCOMPARE(QString::fromStdU16String(eight.shownNumber()), shown);
        QCOMPARE(m_script.messages,
                 QStringList{"Номер " + field +
                             " — 8-значный: он перенесён в поле «Проверка номера» окна 8-значной "
                             "нумерации, а не обрезан до семи цифр."});
        // The main window takes no part of the 8-digit number: no picture, and the working number
        // as at the start.
        QVERIFY(shownPicture().isNull());
        QCOMPARE(curNumber(), QStringLiteral("200***0"));
    }

    void pictureImageIsExactBlackAndWhite_data() {
        QTest::addColumn<bool>("inverted");
        // clang-format off
        QTest::newRow("plain") << false;
        QTest::newRow("inverted") << true;
        // clang-format on
    }

    void pictureImageIsExactBlackAndWhite() {
        QFETCH(bool, inverted);
        const auto raster = vagonum::DrawNumber(u"2201234", inverted);
        QVERIFY(raster.has_value());
        const QImage image = vagonum::ui::pictureImage(*raster);
        QCOMPARE(image.size(), QSize(raster->width(), raster->height()));
        // Counted because an entirely blank or entirely filled raster would pass the pixel
        // comparison; the count must lie strictly between none and all.
        int ink = 0;
        for (int y = 0; y < raster->height(); ++y) {
            for (int x = 0; x < raster->width(); ++x) {
                const vagonum::Rgb colour = raster->colour(x, y);
                QCOMPARE(image.pixel(x, y), qRgb(colour.red, colour.green, colour.blue));
                ink += raster->ink(x, y) ? 1 : 0;
            }
        }
        QVERIFY(ink > 0);
        QVERIFY(ink < raster->width() * raster->height());
    }
};

// The application comes first, and as this very class, because the fixture casts
// QCoreApplication::instance() to it without a check. The exit code is the number of failed tests.
int main(int argc, char** argv) {
    vagonum::ui::Application app(argc, argv);
    CommandsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "commands_test.moc"
