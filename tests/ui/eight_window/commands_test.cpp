// The 8-digit window's picture commands, and opening it from the main window.
#include "eight_window_fixture.h"
#include "export_dialog.h"
#include "picture/bmp.h"

#include <QFileInfo>
#include <QTemporaryDir>

using namespace eightwindowtest;

// The tests trigger the window's own actions and compare the outcome with the clipboard, the files
// in m_folder or the prompts recorded in m_script. That script works both ways: a test sets the
// names and answers to be given, then reads back the names offered, the questions asked and the
// messages shown.
class CommandsTest : public EightWindowFixture {
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after each test function, and for each row of a
    // table. Several tests depend on this: they expect no picture at the start, an empty script
    // log, and a folder without files.
    void init() { openWindow(); }
    void cleanup() { closeWindow(); }

    // Separators are turned into "-", so one list comparison covers the texts, their order and
    // their grouping.
    void menuAsTabled() {
        const QList<QAction*> bar = m_window->menuBar()->actions();
        QCOMPARE(bar.size(), 1);
        QCOMPARE(bar.front()->text(), QStringLiteral("Картинка номера"));
        QStringList items;
        for (const QAction* action : find<QMenu>("pictureMenu")->actions()) {
            items << (action->isSeparator() ? QStringLiteral("-") : action->text());
        }
        QCOMPARE(items,
                 (QStringList{"Инвертировать цвета", "-", "Скопировать в буфер как изображение",
                              "Сохранить как *.bmp-файл", "-", "Печать и экспорт…"}));
        // The shortcut is compared with the platform's standard Print key rather than with a fixed
        // combination.
        QCOMPARE(find<QAction>("printExport")->shortcut(), QKeySequence(QKeySequence::Print));
        QVERIFY(find<QAction>("invertColors")->isCheckable());
    }

    void invert() {
        QTest::keyClicks(find<QLineEdit>("eSerial"), "123");
        // Read before inverting, so the check also fails if the command changes the number along
        // with the colours.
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
        // Gives the clipboard something to lose. No number has been typed yet, so the command has
        // no picture to copy, and the old text must still go.
        QGuiApplication::clipboard()->setText(QStringLiteral("old"));
        find<QAction>("copyPicture")->trigger();
        // Emptied, even with no picture to put there.
        QVERIFY(QGuiApplication::clipboard()->image().isNull());
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());

        QTest::keyClicks(find<QLineEdit>("eSerial"), "123");
        find<QAction>("copyPicture")->trigger();
        // The clipboard may hand the image back in another pixel format, and QImage compares
        // formats too, so both sides are brought to RGB32.
        QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
                 expectedPicture(shown(), false));
    }

    // The columns are the names given to the save prompt in turn, the replies to the replace
    // question, the files that question must name, and the file that must be written, empty for
    // none.
    void save_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("askedAbout");
        QTest::addColumn<QString>("written");
        const QList<int> none;
        const QList<int> yes{QMessageBox::Yes};
        const QList<int> no{QMessageBox::No};
        // clang-format off
        QTest::newRow("name gets .bmp") << QStringList{"a"} << none << QStringList{} << "a.bmp";
        QTest::newRow("a.bmp stays a.bmp") << QStringList{"a.bmp"} << none << QStringList{} << "a.bmp";
        // The extension is recognised whatever its case, so "A.BMP" does not become "A.BMP.bmp".
        QTest::newRow("A.BMP stays A.BMP") << QStringList{"A.BMP"} << none << QStringList{} << "A.BMP";
        QTest::newRow("replaced") << QStringList{"old"} << yes << QStringList{"old.bmp"} << "old.bmp";
        QTest::newRow("old.bmp asked about as itself") << QStringList{"old.bmp"} << yes << QStringList{"old.bmp"} << "old.bmp";
        // "old" becomes "old.bmp", which exists. The reply No leads back to the name prompt, where
        // "b" is taken, and "b.bmp" is written without a second question.
        QTest::newRow("no, then another name") << QStringList{"old", "b"} << no << QStringList{"old.bmp"} << "b.bmp";
        // The question is asked but no reply is scripted, and the save must then end without
        // writing.
        QTest::newRow("no answer") << QStringList{"old"} << none << QStringList{"old.bmp"} << "";
        QTest::newRow("cancelled") << QStringList{mainwindowtest::kCancel} << none << QStringList{} << "";
        // clang-format on
    }

    void save() {
        QFETCH(QStringList, names);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, askedAbout);
        QFETCH(QString, written);
        const QString folder = m_folder->path();
        // Written for each row, so the rows that name "old" meet an existing file. Its size and
        // filler make it easy to tell from a picture.
        QVERIFY(mainwindowtest::writeFile(folder + "/old.bmp", QByteArray(200000, 'o')));
        QTest::keyClicks(find<QLineEdit>("eSerial"), "123");
        m_script.names = names;
        m_script.answers = answers;
        find<QAction>("savePicture")->trigger();
        QStringList questions;
        for (const QString& name : askedAbout) {
            // The script records a question as its title and its text joined by "|". The path in
            // it is the full one, with the platform's separators.
            questions << QStringLiteral("Файл с таким именем уже существует!|Заменить файл ") +
                             QDir::toNativeSeparators(folder + '/' + name) + '?';
        }
        QCOMPARE(m_script.questions, questions);
        // The folder must hold the old file plus at most one new one. A replaced "old.bmp" is
        // already in the list and is not added twice.
        QStringList files{"old.bmp"};
        if (!written.isEmpty() && !files.contains(written)) {
            files << written;
        }
        // Both lists are sorted by the same rule, so the directory's own order of "A.BMP" and
        // "old.bmp" does not matter.
        files.sort(Qt::CaseInsensitive);
        QStringList found = QDir(folder).entryList(QDir::Files);
        found.sort(Qt::CaseInsensitive);
        QCOMPARE(found, files);
        // In the rows where another file or none is written, the existing file must keep its
        // 200000 bytes.
        if (written != QLatin1String("old.bmp")) {
            QCOMPARE(mainwindowtest::readAll(folder + "/old.bmp").size(), 200000);
        }
        if (written.isEmpty()) {
            return;
        }
        // The whole file is compared with a fresh encoding of the window's picture, so bytes left
        // over from a replaced file would fail the test as well.
        const std::vector<std::uint8_t> bmp = vagonum::encodeBmp(*m_window->picture());
        QCOMPARE(mainwindowtest::readAll(folder + '/' + written),
                 QByteArray(reinterpret_cast<const char*>(bmp.data()),
                            static_cast<qsizetype>(bmp.size())));
        // The picture is of eight digits.
        QCOMPARE(m_window->picture()->height(), 82);
    }

    // With nothing to save the window says so, rather than ask for a name in vain.
    void saveWithoutAPictureSaysSo() {
        // A name is scripted although none should be asked for. If the prompt did appear, it would
        // show up in the offered names, and a file saved as "a" would show up in the folder.
        m_script.names = QStringList{"a"};
        find<QAction>("savePicture")->trigger();
        QCOMPARE(m_script.offered, QStringList{});
        QCOMPARE(m_script.messages.size(), 1);
        QVERIFY2(m_script.messages.front().startsWith(QStringLiteral("Картинки ещё нет")),
                 qPrintable(m_script.messages.front()));
        QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files), QStringList{});
    }

    // The name offered is the number's, in the folder the last picture went to from either
    // window; a name of the user's own is offered again while the number stays.
    void saveOffersTheNumberInTheLastFolder() {
        QTemporaryDir other;
        QVERIFY(other.isValid());
        // The main window gets a script of its own with a different folder. Saving there first
        // shows that the two windows share the last folder, since the 8-digit window has saved
        // nothing yet.
        PromptScript formScript;
        formScript.folder = other.path();
        formScript.names = QStringList{"seven"};
        vagonum::ui::MainWindow form;
        form.setPrompts(std::make_unique<FakePrompts>(formScript));
        QTest::keyClicks(form.findChild<QLineEdit*>(QStringLiteral("eOwn")), "123");
        form.findChild<QAction*>(QStringLiteral("bmp2"))->trigger();
        QVERIFY(QFileInfo::exists(other.filePath("seven.bmp")));

        QTest::keyClicks(find<QLineEdit>("eSerial"), "123");
        const QString first = shown();
        m_script.names = QStringList{"mine"};
        find<QAction>("savePicture")->trigger();
        // Offered names are recorded relative to m_folder, so a name in the other folder appears
        // as a path leading out of it.
        QCOMPARE(
            m_script.offered,
            QStringList{QDir(m_folder->path()).relativeFilePath(other.filePath(first + ".bmp"))});
        m_script.names = QStringList{mainwindowtest::kCancel};
        find<QAction>("savePicture")->trigger();
        typeSerial("456");
        m_script.names = QStringList{mainwindowtest::kCancel};
        find<QAction>("savePicture")->trigger();
        // The first offer was checked above. Saving "mine" moved the last folder to m_folder, so
        // the later offers carry no path. "mine.bmp" is offered while the number stays, and typing
        // 456 brings back a name made from the number.
        QCOMPARE(m_script.offered.mid(1), (QStringList{"mine.bmp", shown() + ".bmp"}));
    }

    void printAndExportAsks() {
        QSignalSpy asked(m_window, &EightWindow::exportRequested);
        // Shortcuts are delivered only to the active window, so the key press has to wait until
        // this one is active.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        QTest::keySequence(m_window, QKeySequence::Print);
        QCOMPARE(asked.count(), 1);
        find<QAction>("printExport")->trigger();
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
        // Found as a child of the main window, yet isWindow() must hold: it belongs to the form
        // but stands as a separate window.
        auto* window = form.findChild<EightWindow*>(QStringLiteral("eightWindow"));
        QVERIFY(window != nullptr);
        QVERIFY(window->isVisible());
        QVERIFY(window->isWindow());
        // eightWindow() returns a reference and so has to provide a window. It is called only
        // here, after the check that none existed before the shortcut.
        QCOMPARE(&form.eightWindow(), window);

        // Closing may only hide the window. The same pointer is used after the second opening, and
        // the count of one shows that no further window was made.
        window->close();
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
        EightWindow& window = form.eightWindow();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* typed = window.findChild<QLineEdit*>(QStringLiteral("typedNumber"));
        // The field is cleared first, or the second number would be added to the first. Return
        // makes the typed number the shown one.
        const auto showTyped = [typed](const QString& number) {
            typed->clear();
            QTest::keyClicks(typed, number);
            QTest::keyClick(typed, Qt::Key_Return);
        };
        showTyped(QStringLiteral("55650139"));
        QCOMPARE(window.shownNumber(), std::u16string(u"55650139"));

        // The window's action only emits exportRequested; the dialog that opens belongs to the
        // main window, which is why it is fetched from there.
        window.findChild<QAction*>(QStringLiteral("printExport"))->trigger();
        vagonum::ui::ExportDialog& dialog = form.exportDialog();
        QVERIFY(dialog.isVisible());
        auto* current = dialog.findChild<QRadioButton*>(QStringLiteral("currentRadio"));
        // The eighth digit is set off by a dash, and the "&" marks the button's mnemonic.
        QCOMPARE(current->text(), QStringLiteral("&Текущий номер: 5565013-9"));

        showTyped(QStringLiteral("60012937"));
        QCOMPARE(current->text(), QStringLiteral("&Текущий номер: 6001293-7"));
        // The main window's number changing now leaves the dialog with the 8-digit one.
        auto* serial = form.findChild<QLineEdit*>(QStringLiteral("eOwn"));
        // Selecting the field's contents makes the typed digits replace them.
        serial->selectAll();
        QTest::keyClicks(serial, QStringLiteral("123"));
        QCOMPARE(current->text(), QStringLiteral("&Текущий номер: 6001293-7"));

        // Opened from the main window, it follows the main window again.
        form.findChild<QAction*>(QStringLiteral("printExport"))->trigger();
        // The dialog is still open, so this switches its source rather than opening it afresh. The
        // number now shown contains the 123 typed earlier, which proves that the main window had
        // changed while the dialog ignored it.
        QCOMPARE(current->text(), QStringLiteral("&Текущий номер: 200-1230"));
        // The 8-digit window now changes in turn and must have no effect, so switching the source
        // has to drop the earlier one.
        showTyped(QStringLiteral("55650139"));
        QCOMPARE(current->text(), QStringLiteral("&Текущий номер: 200-1230"));
        dialog.close();
    }
};

// QTEST_MAIN would create a plain QApplication, whereas this test runs under the program's own
// Application class. It is created before the test object and outlives it, as widgets need.
int main(int argc, char** argv) {
    vagonum::ui::Application app(argc, argv);
    CommandsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "commands_test.moc"
