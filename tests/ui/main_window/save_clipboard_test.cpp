// Saving the picture as a BMP file and copying it to the clipboard.
#include "file_size_limit.h"
#include "main_window_fixture.h"

using namespace mainwindowtest;

// Drives the save and copy menu actions of a shown main window and checks what reaches the disk
// and the clipboard. Typing a serial number into eOwn draws the picture; the scripted prompts then
// supply file names and overwrite answers and log what they were asked. Successful saves are
// compared byte by byte with the encoded picture, and failed ones must leave the folder as it was.
// Errors arrive in m_shownErrors through the recorder that initTestCase installs, while the
// window, the script and the folder are new for each test.
class SaveClipboardTest : public MainWindowFixture {
    Q_OBJECT

private slots:
    void initTestCase() { recordShownErrors(); }
    void init() { openWindow(); }
    void cleanup() { closeWindow(); }

    // "existing" lists files present beforehand, "names" and "answers" feed the prompts in turn,
    // and "offered" has one entry per save dialog opened. An empty "written" means that no file
    // may be created or replaced.
    void save_data() {
        QTest::addColumn<bool>("drawn");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QStringList>("askedAbout");
        QTest::addColumn<QString>("written");
        const QList<int> none;
        const QList<int> yes{QMessageBox::Yes};
        const QList<int> no{QMessageBox::No};
        // clang-format off
        QTest::newRow("name gets .bmp") << true << QStringList{} << QStringList{"a"} << none << QStringList{""} << QStringList{} << "a.bmp";
        // The extension is added even to a name that already has it. The overwrite check applies
        // to the resulting a.bmp.bmp, which does not exist, so nothing is asked about a.bmp.
        QTest::newRow("a.bmp is saved as a.bmp.bmp") << true << QStringList{"a.bmp"} << QStringList{"a.bmp"} << none << QStringList{""} << QStringList{} << "a.bmp.bmp";
        QTest::newRow("asked about a.bmp.bmp") << true << QStringList{"a.bmp.bmp"} << QStringList{"a.bmp"} << yes << QStringList{""} << QStringList{"a.bmp.bmp"} << "a.bmp.bmp";
        QTest::newRow("yes replaces") << true << QStringList{"x.bmp"} << QStringList{"x"} << yes << QStringList{""} << QStringList{"x.bmp"} << "x.bmp";
        // A "no" reopens the save dialog, which offers the refused name "x" without its extension.
        // The second answer "y" is free, so only one question is expected.
        QTest::newRow("no, then another name") << true << QStringList{"x.bmp"} << QStringList{"x", "y"} << no << QStringList{"", "x"} << QStringList{"x.bmp"} << "y.bmp";
        QTest::newRow("no, then cancel") << true << QStringList{"x.bmp"} << QStringList{"x", kCancel} << no << QStringList{"", "x"} << QStringList{"x.bmp"} << "";
        // With no answers left the fake returns NoButton, which ends the save; unlike "no", it
        // does not reopen the dialog, hence the single offered name.
        QTest::newRow("no answer") << true << QStringList{"x.bmp"} << QStringList{"x"} << none << QStringList{""} << QStringList{"x.bmp"} << "";
        QTest::newRow("cancel") << true << QStringList{} << QStringList{kCancel} << none << QStringList{""} << QStringList{} << "";
        QTest::newRow("no picture") << false << QStringList{} << QStringList{"a"} << none << QStringList{""} << QStringList{} << "";
        // The question comes before the check for a picture, so the user can agree to replace
        // x.bmp and the old file must still stay untouched.
        QTest::newRow("no picture even after yes") << false << QStringList{"x.bmp"} << QStringList{"x"} << yes << QStringList{""} << QStringList{"x.bmp"} << "";
        // clang-format on
    }

    void save() {
        QFETCH(bool, drawn);
        QFETCH(QStringList, existing);
        QFETCH(QStringList, names);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, offered);
        QFETCH(QStringList, askedAbout);
        QFETCH(QString, written);
        const QString folder = m_folder->path();
        // Larger than any picture, so that a file only partly replaced would show.
        const QByteArray old(200000, 'o');
        for (const QString& name : existing) {
            QVERIFY(writeFile(folder + '/' + name, old));
        }
        // Without typing, the number keeps its open places and there is no picture to save.
        if (drawn) {
            QTest::keyClicks(find<QLineEdit>("eOwn"), "123");
            QVERIFY(m_form->picture().has_value());
        }
        m_script.names = names;
        m_script.answers = answers;

        find<QAction>("bmp2")->trigger();

        QCOMPARE(m_script.offered, offered);
        QStringList questions;
        for (const QString& name : askedAbout) {
            // The fake joins title and text with "|", and the text names the file by its full
            // path, extension included.
            questions << QStringLiteral("Файл с таким именем уже существует!|Заменить файл ") +
                             folder + '/' + name + '?';
        }
        QCOMPARE(m_script.questions, questions);
        // The folder must hold the earlier files plus the written one, counted once if it replaced
        // an earlier file. Any leftover temporary file would break the comparison.
        QStringList files = existing;
        if (!written.isEmpty() && !files.contains(written)) {
            files << written;
        }
        // entryList returns its names sorted, so the expected list has to be sorted too.
        files.sort();
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), files);
        // Files that were not the target keep their old 200000 bytes; this also covers refused and
        // cancelled saves.
        for (const QString& name : existing) {
            if (name != written) {
                QCOMPARE(readAll(folder + '/' + name), old);
            }
        }
        if (!written.isEmpty()) {
            // The expected bytes are encoded from the window's current picture, so neither a
            // remainder of the old content nor a short write can pass.
            const std::vector<std::uint8_t> bmp = vagonum::encodeBmp(*m_form->picture());
            QCOMPARE(readAll(folder + '/' + written),
                     QByteArray(reinterpret_cast<const char*>(bmp.data()),
                                static_cast<qsizetype>(bmp.size())));
        }
        QVERIFY(m_shownErrors.isEmpty());
    }

    void saveKeepsTheLastName() {
        QTest::keyClicks(find<QLineEdit>("eOwn"), "123");
        m_script.names = QStringList{"first"};
        find<QAction>("bmp2")->trigger();
        m_script.names = QStringList{kCancel};
        find<QAction>("bmp2")->trigger();
        // The third dialog shows that cancelling the second one did not clear the remembered name.
        m_script.names = QStringList{kCancel};
        find<QAction>("bmp2")->trigger();
        // The first dialog has no earlier name to offer. Later ones offer "first" as it was typed,
        // not "first.bmp".
        QCOMPARE(m_script.offered, (QStringList{"", "first", "first"}));
    }

    void saveFailureIsShown_data() {
        QTest::addColumn<QString>("folderInside");
        QTest::addColumn<QString>("name");
        // clang-format off
        QTest::newRow("missing folder") << "" << "missing/a";
        // The name "d" becomes "d.bmp", which is already a folder, so the file cannot be created
        // there.
        QTest::newRow("folder of that name") << "d.bmp" << "d";
        // clang-format on
    }

    void saveFailureIsShown() {
        QFETCH(QString, folderInside);
        QFETCH(QString, name);
        const QString folder = m_folder->path();
        if (!folderInside.isEmpty()) {
            QVERIFY(QDir(folder).mkdir(folderInside));
        }
        QTest::keyClicks(find<QLineEdit>("eOwn"), "123");
        m_script.names = QStringList{name};

        // Chosen in the open menu, so that the exception leaves through the menu and the event
        // delivery as it does for the user.
        QMenu* menu = find<QMenu>("N1");
        menu->popup(m_form->mapToGlobal(QPoint(0, 0)));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        // The entry is made current first, because Return triggers the menu's active action.
        menu->setActiveAction(find<QAction>("bmp2"));
        QTest::keyClick(menu, Qt::Key_Return);
        QVERIFY(!menu->isVisible());

        // The message gives the full path with the added extension; for the first row it ends in
        // "missing/a.bmp.".
        QCOMPARE(m_shownErrors, QStringList{QCoreApplication::applicationName() +
                                            QStringLiteral("|Cannot create file ") + folder + '/' +
                                            name + QStringLiteral(".bmp.")});
        // A folder that bears the target name leads to the error, not to the overwrite question.
        QVERIFY(m_script.questions.isEmpty());
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 folderInside.isEmpty() ? QStringList{} : QStringList{folderInside});

        // The program goes on.
        QMetaObject::invokeMethod(find<QAction>("N3"), &QAction::trigger, Qt::QueuedConnection);
        // The queued trigger is delivered here, through the same event loop that has just carried
        // an exception.
        QCoreApplication::processEvents();
        // The start-up number 200***0 with serial 123 gives 2001230, and N3 has switched the
        // colours.
        QCOMPARE(shownPicture(), expectedPicture("2001230", true));
    }

    // A disk that fills up while the picture is written: the old file must survive whole.
    void saveFailingPartWayKeepsTheOldFile() {
        const QString folder = m_folder->path();
        const QByteArray old(200000, 'o');
        QVERIFY(writeFile(folder + QStringLiteral("/x.bmp"), old));
        QTest::keyClicks(find<QLineEdit>("eOwn"), "123");
        m_script.names = QStringList{"x"};
        m_script.answers = QList<int>{QMessageBox::Yes};

        // Root may write anywhere, so the failure comes from a file size limit instead; with
        // SIGXFSZ ignored a write past the limit fails with EFBIG.
        {
            // The limit object lives only within these braces, so the recorder, the file reads and
            // the later tests work without it. 4096 bytes is far below the 200000 of the old file.
            const vagonum::test::FileSizeLimit limit(4096);
            QVERIFY(limit.ok());
            find<QAction>("bmp2")->trigger();
        }

        QCOMPARE(m_shownErrors, QStringList{QCoreApplication::applicationName() +
                                            QStringLiteral("|Stream write error.")});
        // The content is intact although the user agreed to replace it, so the old file must not
        // be truncated before the new one is complete.
        QCOMPARE(readAll(folder + QStringLiteral("/x.bmp")), old);
        // The partly written data must not stay behind under another name either.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"x.bmp"});
    }

    void copyBeforeAnyPicture() {
        // Text is put there first so that a copy that did nothing would be noticed: the action has
        // to empty the clipboard even without a picture.
        QGuiApplication::clipboard()->setText(QStringLiteral("left over"));
        find<QAction>("N2")->trigger();
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data == nullptr || data->formats().isEmpty());
        QVERIFY(QGuiApplication::clipboard()->image().isNull());
    }

    void copyRoundTrip() {
        QTest::keyClicks(find<QLineEdit>("eOwn"), "123");
        find<QAction>("N3")->trigger();
        QGuiApplication::clipboard()->setText(QStringLiteral("left over"));
        find<QAction>("N2")->trigger();
        // QImage equality also compares formats, so the clipboard image is brought to RGB32, as
        // shownPicture does.
        const QImage copied =
            QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(copied, expectedPicture("2001230", true));
        // The copy replaces the whole clipboard content, so the earlier text must be gone.
        QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
        QCOMPARE(shownPicture(), copied);
    }
};

int main(int argc, char** argv) {
    // The application object has to outlive the test object's windows and clipboard calls, so it
    // is created first.
    vagonum::ui::Application app(argc, argv);
    SaveClipboardTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "save_clipboard_test.moc"
