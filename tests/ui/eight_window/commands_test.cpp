// The 8-digit window's picture commands, and opening it from the main window.
#include "eight_window_fixture.h"
#include "export_dialog.h"
#include "picture/bmp.h"

using namespace eightwindowtest;

// Covers the picture menu's commands and the links between the 8-digit window, the main window and
// the export dialog. QTest calls init() and cleanup() around every test and every data row, so
// each starts with a window opened afresh. The last two tests also build a main window of their
// own and work with the 8-digit window belonging to it.
class CommandsTest : public EightWindowFixture {
    Q_OBJECT

private slots:
    void init() { openWindow(); }
    void cleanup() { closeWindow(); }

    void menuAsTabled() {
        const QList<QAction*> bar = m_window->menuBar()->actions();
        QCOMPARE(bar.size(), 1);
        QCOMPARE(bar.front()->text(), QStringLiteral("Картинка номера"));
        QStringList items;
        for (const QAction* action : find<QMenu>("pictureMenu")->actions()) {
            // Separators are written as "-", so one comparison checks the texts, their order and
            // the grouping.
            items << (action->isSeparator() ? QStringLiteral("-") : action->text());
        }
        QCOMPARE(items,
                 (QStringList{"Инвертировать цвета", "-", "Скопировать в буфер как изображение",
                              "Сохранить как *.bmp-файл", "-", "Печать и экспорт…"}));
        QCOMPARE(find<QAction>("printExport")->shortcut(), QKeySequence(QKeySequence::Print));
        QVERIFY(find<QAction>("invertColors")->isCheckable());
    }

    void invert() {
        QTest::keyClicks(find<QLineEdit>("eSerial"), "123");
        // Kept from before the command, so the picture is compared with the number shown at that
        // time and only the colours may differ.
        const QString number = shown();
        find<QAction>("invertColors")->trigger();
        QVERIFY(m_window->invertColors());
        QVERIFY(find<QAction>("invertColors")->isChecked());
        QCOMPARE(shownPicture(), expectedPicture(number, true));
        // The next number comes inverted too, and a second time turns it back.
        typeSerial("456");
        QCOMPARE(shownPicture(), expectedPicture(shown(), true));
        find<QAction>("invertColors")->trigger();
        QVERIFY(!m_window->invertColors());
        QCOMPARE(shownPicture(), expectedPicture(shown(), false));
    }

    void copy() {
        // Gives the first copy something to remove; on a clipboard already empty the check would
        // prove nothing.
        QGuiApplication::clipboard()->setText(QStringLiteral("old"));
        find<QAction>("copyPicture")->trigger();
        // Emptied, even with no picture to put there.
        QVERIFY(QGuiApplication::clipboard()->image().isNull());
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());

        QTest::keyClicks(find<QLineEdit>("eSerial"), "123");
        find<QAction>("copyPicture")->trigger();
        // Images of different pixel formats compare unequal, and the clipboard may hand back
        // another format than the one put in.
        QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
                 expectedPicture(shown(), false));
    }

    void save_data() {
        QTest::addColumn<bool>("drawn");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("answers");
        // The file the save should leave in the folder, or empty when nothing may be written.
        QTest::addColumn<QString>("written");
        // The name is given without a suffix and the file gets one: "a" is saved as "a.bmp".
        QTest::newRow("saved") << true << QStringList{"a"} << QList<int>{} << "a.bmp";
        // "old" turns into "old.bmp", which exists already, so this row also needs a Yes to the
        // question about replacing it.
        QTest::newRow("replaced") << true << QStringList{"old"} << QList<int>{QMessageBox::Yes}
                                  << "old.bmp";
        QTest::newRow("cancelled")
            << true << QStringList{mainwindowtest::kCancel} << QList<int>{} << "";
        // A name is on offer here too, yet with no number typed no file may appear.
        QTest::newRow("no picture") << false << QStringList{"a"} << QList<int>{} << "";
    }

    void save() {
        QFETCH(bool, drawn);
        QFETCH(QStringList, names);
        QFETCH(QList<int>, answers);
        QFETCH(QString, written);
        const QString folder = m_folder->path();
        // The old file serves both outcomes: a replacing save must leave none of its 200000 bytes,
        // and a save that does not happen must leave them all.
        QVERIFY(mainwindowtest::writeFile(folder + "/old.bmp", QByteArray(200000, 'o')));
        if (drawn) {
            QTest::keyClicks(find<QLineEdit>("eSerial"), "123");
        }
        m_script.names = names;
        m_script.answers = answers;
        find<QAction>("savePicture")->trigger();
        if (written.isEmpty()) {
            // Checks the folder as well as the old file, so a stray new file would fail the row.
            QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"old.bmp"});
            QCOMPARE(mainwindowtest::readAll(folder + "/old.bmp").size(), 200000);
            return;
        }
        // The expected bytes are encoded afresh from the picture the window holds. Dereferencing
        // it is sound because both rows that write a file have `drawn` set.
        const std::vector<std::uint8_t> bmp = vagonum::encodeBmp(*m_window->picture());
        QCOMPARE(mainwindowtest::readAll(folder + '/' + written),
                 QByteArray(reinterpret_cast<const char*>(bmp.data()),
                            static_cast<qsizetype>(bmp.size())));
        // The picture is of eight digits.
        QCOMPARE(m_window->picture()->height(), 82);
    }

    void printAndExportAsks() {
        QSignalSpy asked(m_window, &EightWindow::exportRequested);
        m_window->activateWindow();
        // Shortcuts reach the active window only, so the key sequence below would be lost without
        // this wait.
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        QTest::keySequence(m_window, QKeySequence::Print);
        QCOMPARE(asked.count(), 1);
        find<QAction>("printExport")->trigger();
        // The spy keeps counting, so 2 means exactly one more request from the menu item.
        QCOMPARE(asked.count(), 2);
    }

    void openedFromTheMainWindow() {
        vagonum::ui::MainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* item = form.findChild<QAction*>(QStringLiteral("eightDigit"));
        QVERIFY(item != nullptr);
        QCOMPARE(item->text(), QStringLiteral("8-значный номер…"));
        QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_8));
        QVERIFY(form.findChild<QMenu*>(QStringLiteral("N5"))->actions().contains(item));
        // Made on first use only.
        QVERIFY(form.findChild<EightWindow*>() == nullptr);

        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTest::keyClick(&form, Qt::Key_8, Qt::ControlModifier);
        auto* window = form.findChild<EightWindow*>(QStringLiteral("eightWindow"));
        QVERIFY(window != nullptr);
        QVERIFY(window->isVisible());
        // The window is found among the form's children, so the form owns it, yet it must still be
        // a top-level window and not a part of the form.
        QVERIFY(window->isWindow());
        // The accessor must return the window that the shortcut made, not make a second one.
        QCOMPARE(&form.eightWindow(), window);

        window->close();
        // Closing only hides the window: the command brings the same object back, and the count
        // below stays at one.
        item->trigger();
        QVERIFY(window->isVisible());
        QCOMPARE(form.findChildren<EightWindow*>().size(), 1);
    }

    // The print and export dialog takes the number of the window it was opened from, and follows
    // that window alone while it is open.
    void exportDialogFollowsTheWindowItWasOpenedFrom() {
        vagonum::ui::MainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // No menu command has run on this form, so the accessor itself has to create the window.
        EightWindow& window = form.eightWindow();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* typed = window.findChild<QLineEdit*>(QStringLiteral("typedNumber"));
        // Replaces the typed number and confirms it with Return. Without clearing first, the new
        // digits would be added to the old ones.
        const auto showTyped = [typed](const QString& number) {
            typed->clear();
            QTest::keyClicks(typed, number);
            QTest::keyClick(typed, Qt::Key_Return);
        };
        showTyped(QStringLiteral("55650139"));
        QCOMPARE(window.shownNumber(), std::u16string(u"55650139"));

        // Both windows have an action of this name; searching from `window` picks the 8-digit
        // window's own.
        window.findChild<QAction*>(QStringLiteral("printExport"))->trigger();
        vagonum::ui::ExportDialog& dialog = form.exportDialog();
        QVERIFY(dialog.isVisible());
        // This pointer is used again after the dialog is opened from the main window, so the test
        // relies on the same dialog object being reused.
        auto* current = dialog.findChild<QRadioButton*>(QStringLiteral("currentRadio"));
        // Eight digits are shown with a dash before the last: 55650139 reads 5565013-9. The "&"
        // marks the mnemonic.
        QCOMPARE(current->text(), QStringLiteral("&Текущий номер: 5565013-9"));

        showTyped(QStringLiteral("60012937"));
        // The dialog was not reopened, so the new number can only have come from following the
        // window.
        QCOMPARE(current->text(), QStringLiteral("&Текущий номер: 6001293-7"));
        // The main window's number changing now leaves the dialog with the 8-digit one.
        auto* serial = form.findChild<QLineEdit*>(QStringLiteral("eOwn"));
        // Selects the old serial so that the typed digits replace it.
        serial->selectAll();
        QTest::keyClicks(serial, QStringLiteral("123"));
        QCOMPARE(current->text(), QStringLiteral("&Текущий номер: 6001293-7"));

        // Opened from the main window, it follows the main window again.
        form.findChild<QAction*>(QStringLiteral("printExport"))->trigger();
        // The change ignored a moment ago shows now: the typed 123 appears within 200-1230.
        QCOMPARE(current->text(), QStringLiteral("&Текущий номер: 200-1230"));
        showTyped(QStringLiteral("55650139"));
        // The link has moved over completely: a new number in the 8-digit window no longer reaches
        // the dialog.
        QCOMPARE(current->text(), QStringLiteral("&Текущий номер: 200-1230"));
        dialog.close();
    }
};

int main(int argc, char** argv) {
    vagonum::ui::Application app(argc, argv);
    CommandsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "commands_test.moc"
