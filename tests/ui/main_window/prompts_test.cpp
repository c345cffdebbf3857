// The exception display and the real save dialog, overwrite question and message box.
#include "main_window_fixture.h"

using namespace mainwindowtest;

// Exercises the exception display and the real Qt prompts, which the fixture otherwise replaces
// with scripted ones. A call that opens a modal box returns only once the box is closed, so each
// such test registers a whenModal handler first. The handler copies what the box shows into locals
// and closes it, and the comparisons follow after the call returns. initTestCase installs the
// error recorder once for all tests, so a test that removes it has to put it back.
class PromptsTest : public MainWindowFixture {
    Q_OBJECT

private slots:
    void initTestCase() { recordShownErrors(); }
    void init() { openWindow(); }
    void cleanup() { closeWindow(); }

    void exceptionFromAnEventIsShown() {
        Thrower thrower;
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        // Queued behind the throwing event before the loop runs, so a count of 1 shows that
        // delivery carries on after the exception.
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::Type(QEvent::User + 1)));
        QCoreApplication::processEvents();
        // The title is the application name, and the display adds the final full stop: the error
        // was thrown as "Stream write error".
        QCOMPARE(m_shownErrors, QStringList{QCoreApplication::applicationName() +
                                            QStringLiteral("|Stream write error.")});
        QCOMPARE(thrower.handled, 1);
    }

    void exceptionDisplayDefaultBox() {
        auto& app = application();
        // An empty function takes the recorder away, so that showException opens its own message
        // box.
        app.setExceptionDisplay({});
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        whenModal<QMessageBox>([&](QMessageBox& box) {
            title = box.windowTitle();
            text = box.text();
            icon = box.icon();
            buttons = box.standardButtons();
            box.button(QMessageBox::Ok)->click();
        });
        app.showException(vagonum::ui::FileError(QStringLiteral("Cannot create file /x/<b>y.bmp")));
        // Later tests compare m_shownErrors, and initTestCase will not run again to reinstall the
        // recorder.
        recordShownErrors();
        QCOMPARE(title, QCoreApplication::applicationName());
        // The "<b>" in the path has to reach the box as typed, neither escaped nor dropped.
        QCOMPARE(text, QStringLiteral("Cannot create file /x/<b>y.bmp."));
        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    void defaultOverwriteQuestion_data() {
        QTest::addColumn<int>("answer");
        // clang-format off
        QTest::newRow("yes") << int(QMessageBox::Yes);
        QTest::newRow("no") << int(QMessageBox::No);
        // clang-format on
    }

    void defaultOverwriteQuestion() {
        QFETCH(int, answer);
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        // Both button pointers are compared as addresses after the box has closed and are not
        // dereferenced there.
        QAbstractButton* defaultButton = nullptr;
        QAbstractButton* yesButton = nullptr;
        whenModal<QMessageBox>([&](QMessageBox& box) {
            icon = box.icon();
            buttons = box.standardButtons();
            defaultButton = box.defaultButton();
            yesButton = box.button(QMessageBox::Yes);
            box.button(static_cast<QMessageBox::StandardButton>(answer))->click();
        });
        vagonum::ui::QtPrompts prompts;
        const auto result = prompts.askOverwrite(m_form, "title", "text");
        QCOMPARE(int(result), answer);
        QCOMPARE(icon, QMessageBox::Warning);
        QCOMPARE(buttons, QMessageBox::Yes | QMessageBox::No);
        QVERIFY(defaultButton != nullptr);
        QCOMPARE(defaultButton, yesButton);
    }

    void defaultMessage() {
        QString title;
        QMessageBox::StandardButtons buttons;
        whenModal<QMessageBox>([&](QMessageBox& box) {
            title = box.windowTitle();
            buttons = box.standardButtons();
            box.button(QMessageBox::Ok)->click();
        });
        vagonum::ui::QtPrompts prompts;
        prompts.showMessage(m_form, "message");
        QCOMPARE(title, QCoreApplication::applicationName());
        QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    void defaultSaveDialog() {
        const QString folder = m_folder->path();
        QStringList filters;
        // This value and the true below are the opposite of what is expected, so a handler that
        // did not run makes the checks fail.
        QString suffix = "unset";
        bool confirms = true;
        QString offered;
        whenModal<QFileDialog>([&](QFileDialog& dialog) {
            filters = dialog.nameFilters();
            suffix = dialog.defaultSuffix();
            confirms = !dialog.testOption(QFileDialog::DontConfirmOverwrite);
            offered = dialog.selectedFiles().value(0);
            dialog.selectFile(folder + "/picture");
            // accept() is protected in QFileDialog, so it is called by name through the
            // meta-object system.
            QMetaObject::invokeMethod(&dialog, "accept");
        });
        vagonum::ui::QtPrompts prompts;
        const std::optional<QString> chosen = prompts.askSaveName(m_form, folder + "/last");
        QCOMPARE(filters, QStringList{"Windows Bitmap (*.bmp)"});
        QVERIFY(suffix.isEmpty());
        QVERIFY(!confirms);
        QCOMPARE(offered, folder + "/last");
        QVERIFY(chosen.has_value());
        // The name comes back as chosen, without ".bmp"; the empty default suffix keeps the dialog
        // from adding one.
        QCOMPARE(*chosen, folder + "/picture");

        // A rejected dialog has to give no value rather than an empty name.
        whenModal<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
        QVERIFY(!prompts.askSaveName(m_form, QString()).has_value());
    }
};

int main(int argc, char** argv) {
    // The fixture casts the application instance to this class, so it must exist before the tests
    // run.
    vagonum::ui::Application app(argc, argv);
    PromptsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "prompts_test.moc"
