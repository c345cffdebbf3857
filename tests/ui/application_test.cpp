/*
 * Builds Qt's own widgets under the program's `Application` object and reads back the texts they
 * show, expecting Russian ones. Each test makes its widget afresh and shares nothing with the
 * others but that object, which `main` constructs first. Texts are gathered into a list, so a
 * failed check prints everything the widget offered.
 */
#include "application.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// Qt's own texts come out in Russian, as the rest of the program does, whatever the locale the
// tests run in.
class ApplicationTest : public QObject {
    Q_OBJECT

private slots:
    void questionButtonsAreRussian() {
        QMessageBox box(QMessageBox::Warning, "title", "text", QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.button(QMessageBox::Yes)->text(), QString("&Да"));
        QCOMPARE(box.button(QMessageBox::No)->text(), QString("&Нет"));
    }

    void saveDialogIsRussian() {
        QFileDialog dialog;
        // A native dialog would leave no child labels and buttons for `findChildren` to read.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        QStringList texts;
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            texts << label->text();
        }
        for (const QPushButton* button : dialog.findChildren<QPushButton*>()) {
            texts << button->text();
        }
        QVERIFY2(texts.contains("&Имя файла:"), qPrintable(texts.join(" | ")));
        QVERIFY2(texts.contains("Отмена"), qPrintable(texts.join(" | ")));
        QVERIFY2(!texts.contains("Cancel"), qPrintable(texts.join(" | ")));
    }

    // The file list of a save dialog says what each entry is in Russian too.
    void fileKindsAreRussian() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QVERIFY(QDir(folder.path()).mkdir("pictures"));
        const QFileIconProvider kinds;
        // The folder has to exist on disk, since the kind is told from what the path really is.
        QCOMPARE(kinds.type(QFileInfo(folder.filePath("pictures"))), QStringLiteral("Папка"));
    }

    void editMenuIsRussian() {
        QLineEdit edit;
        // The caller owns the menu that `createStandardContextMenu` returns, hence the
        // `unique_ptr`.
        const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QStringList texts;
        // An action text such as "Name\tCtrl+Z" is cut to "Name"; the ampersand that marks the
        // mnemonic stays and is part of the comparison.
        for (const QAction* action : menu->actions()) {
            // The shortcut follows a tab.
            texts << action->text().section(QLatin1Char('\t'), 0, 0);
        }
        QVERIFY2(texts.contains("&Отменить действие"), qPrintable(texts.join(" | ")));
        QVERIFY2(!texts.contains("&Undo"), qPrintable(texts.join(" | ")));
    }
};

int main(int argc, char** argv) {
    vagonum::ui::Application app(argc, argv);
    ApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "application_test.moc"
