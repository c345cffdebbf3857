/*
 * Drives NumberDialog with simulated keys, clicks and close events, and checks its texts, its
 * focus, what closes it, what askNumber() returns and how it is laid out. The dialog's controls
 * are found by object name: the field "eInn" and the button "Button1". Where a modal loop is
 * involved, the input is queued before the loop starts, because exec() and askNumber() return only
 * once the dialog is closed. The field is then read after the loop has ended. closeBy() turns a
 * Way into events for the two tests that compare ways of closing.
 */
#include "dialog_checks.h"
#include "number_dialog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using vagonum::ui::NumberDialog;

namespace {

// The last two values press the button from the keyboard, after the focus has been moved there
// from the field.
enum class Way { Button, CloseBox, Enter, EnterOnButton, SpaceOnButton };

} // namespace

// The macro has to stand at global scope, so the unnamed namespace is closed before it and opened
// again after it. The data tables hold Way values as a metatype.
Q_DECLARE_METATYPE(Way)

namespace {

// Sends the events of one way of closing; it does not check that the dialog closed. Callers run it
// inside the modal loop and look at the dialog's visibility afterwards.
void closeBy(Way way, NumberDialog& dialog, QLineEdit* eInn, QPushButton* button) {
    switch (way) {
    case Way::Button:
        QTest::mouseClick(button, Qt::LeftButton);
        break;
    case Way::CloseBox:
        dialogtest::pressCloseBox(dialog);
        break;
    case Way::Enter:
        QTest::keyClick(eInn, Qt::Key_Return);
        break;
    case Way::EnterOnButton:
    case Way::SpaceOnButton:
        // The keyboard's way to the button: Tab from the field.
        QTest::keyClick(eInn, Qt::Key_Tab);
        // A failed comparison returns from closeBy() only, with the dialog still open. The callers
        // then end it with done(-1), so the test fails instead of hanging in the modal loop.
        QCOMPARE(dialog.focusWidget(), button);
        QTest::keyClick(button, way == Way::EnterOnButton ? Qt::Key_Return : Qt::Key_Space);
        break;
    }
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for the
// slot it is named after, which then runs once per row. The tests build their own dialog, so no
// row inherits another's text or focus.
class NumberDialogTest : public QObject {
    Q_OBJECT

private slots:
    void texts_data();
    void texts();
    void everyShowStartsEmptyWithFocus();
    void keys_data();
    void keys();
    void pasteKeepsEveryCharacter();
    void everyWayClosesAlike_data();
    void everyWayClosesAlike();
    void askNumberReturnsTheField_data();
    void askNumberReturnsTheField();
    void textsFit_data();
    void textsFit();
    void centredOnScreen();
};

// "frmInNum" has to be the dialog's own object name, since shownText() gives the window title only
// for that name. A name that matches nothing yields a null text, which fails the comparison.
void NumberDialogTest::texts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    // clang-format off
    QTest::newRow("caption") << "frmInNum" << "Ввод номера вагона";
    QTest::newRow("prompt") << "Label1" << "Введите 7-значный номер вагона (пробел можно опустить) :";
    QTest::newRow("button") << "Button1" << "ОК !";
    // clang-format on
}

void NumberDialogTest::texts() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    const NumberDialog dialog;
    QCOMPARE(dialogtest::shownText(dialog, name), text);
}

void NumberDialogTest::everyShowStartsEmptyWithFocus() {
    NumberDialog dialog;
    auto* eInn = dialog.findChild<QLineEdit*>("eInn");
    auto* button = dialog.findChild<QPushButton*>("Button1");
    QVERIFY(eInn && button);
    // Text set before the first show makes the first pass prove the clearing as well, not just the
    // later ones.
    eInn->setText("1234567");
    for (int show = 1; show <= 3; ++show) {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(eInn->text(), QString());
        // The window that gets activated hands its keys to its focus child.
        QCOMPARE(dialog.focusWidget(), eInn);
        // Leaves the text and the focus wrong on purpose, so that the next pass fails unless
        // showing the dialog resets both.
        QTest::keyClicks(eInn, "7654321");
        button->setFocus();
        dialog.hide();
        // Hiding must keep the text: the field is emptied on show, not on close, so the entry can
        // still be read once the dialog is gone.
        QCOMPARE(eInn->text(), QString("7654321"));
    }
}

// Enter in the field closes the dialog with seven characters there, and only then; no other key
// closes it.
void NumberDialogTest::keys_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("left");
    // clang-format off
    QTest::newRow("empty") << "eInn" << "" << int(Qt::Key_Return) << false << "";
    QTest::newRow("six digits") << "eInn" << "123456" << int(Qt::Key_Return) << false << "123456";
    QTest::newRow("six digits, keypad") << "eInn" << "123456" << int(Qt::Key_Enter) << false << "123456";
    QTest::newRow("seven digits") << "eInn" << "2201234" << int(Qt::Key_Return) << true << "2201234";
    QTest::newRow("seven digits, keypad") << "eInn" << "2201234" << int(Qt::Key_Enter) << true << "2201234";
    // Characters are counted, not digits: "220 123" holds six digits but seven characters, so
    // Enter closes the dialog. "220 1234" and "55650139" have eight and close it too, and come
    // back uncut.
    QTest::newRow("seven with a letter") << "eInn" << "22A1234" << int(Qt::Key_Return) << true << "22A1234";
    QTest::newRow("seven with a space") << "eInn" << "220 123" << int(Qt::Key_Return) << true << "220 123";
    QTest::newRow("seven with a space inside") << "eInn" << "220 1234" << int(Qt::Key_Return) << true << "220 1234";
    QTest::newRow("eight digits") << "eInn" << "55650139" << int(Qt::Key_Return) << true << "55650139";
    QTest::newRow("Escape in the field") << "eInn" << "2201234" << int(Qt::Key_Escape) << false << "2201234";
    QTest::newRow("Escape on the button") << "Button1" << "" << int(Qt::Key_Escape) << false << "";
    QTest::newRow("Escape on the dialog") << "frmInNum" << "" << int(Qt::Key_Escape) << false << "";
    QTest::newRow("Enter on the dialog, six digits") << "frmInNum" << "123456" << int(Qt::Key_Return) << false << "123456";
    // clang-format on
}

void NumberDialogTest::keys() {
    QFETCH(QString, target);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(bool, closes);
    QFETCH(QString, left);
    NumberDialog dialog;
    auto* eInn = dialog.findChild<QLineEdit*>("eInn");
    // findChild() searches below the dialog and never returns the dialog itself, so its own name
    // is handled first.
    QWidget* widget = target == dialog.objectName() ? &dialog : dialog.findChild<QWidget*>(target);
    QVERIFY(eInn && widget);
    const auto run = dialogtest::runModal(dialog, [&] {
        QTest::keyClicks(eInn, typed);
        QTest::keyClick(widget, Qt::Key(key));
    });
    // When the key did not close the dialog, runModal() has ended it with -1 by now, and the field
    // can be read in either case.
    QCOMPARE(run.stillOpen, !closes);
    QCOMPARE(eInn->text(), left);
}

// A pasted 8-digit number would be another wagon's number if the field cut it to seven.
void NumberDialogTest::pasteKeepsEveryCharacter() {
    NumberDialog dialog;
    auto* eInn = dialog.findChild<QLineEdit*>("eInn");
    QVERIFY(eInn);
    QGuiApplication::clipboard()->setText(QStringLiteral("55650139"));
    const auto run = dialogtest::runModal(dialog, [&] {
        // Pasting goes through the field's own shortcut, because setText() would bypass the path a
        // user takes. Enter then shows that eight pasted characters are accepted.
        QTest::keyClick(eInn, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(eInn, Qt::Key_Return);
    });
    QVERIFY(!run.stillOpen);
    QCOMPARE(eInn->text(), QStringLiteral("55650139"));
}

// The button and the close box work with an empty or short field, while Enter in the field has
// only a seven-digit row, since it does nothing with six characters.
void NumberDialogTest::everyWayClosesAlike_data() {
    QTest::addColumn<Way>("way");
    QTest::addColumn<QString>("typed");
    // clang-format off
    QTest::newRow("button, empty field") << Way::Button << "";
    QTest::newRow("button, four digits") << Way::Button << "1234";
    QTest::newRow("button, seven digits") << Way::Button << "2201234";
    QTest::newRow("close box, empty field") << Way::CloseBox << "";
    QTest::newRow("close box, seven digits") << Way::CloseBox << "2201234";
    QTest::newRow("Enter, seven digits") << Way::Enter << "2201234";
    QTest::newRow("Enter on the focused button, empty field") << Way::EnterOnButton << "";
    QTest::newRow("Space on the focused button, four digits") << Way::SpaceOnButton << "1234";
    // clang-format on
}

void NumberDialogTest::everyWayClosesAlike() {
    QFETCH(Way, way);
    QFETCH(QString, typed);
    NumberDialog dialog;
    auto* eInn = dialog.findChild<QLineEdit*>("eInn");
    auto* button = dialog.findChild<QPushButton*>("Button1");
    QVERIFY(eInn && button);
    const auto run = dialogtest::runModal(dialog, [&] {
        QTest::keyClicks(eInn, typed);
        closeBy(way, dialog, eInn, button);
    });
    QVERIFY(!run.stillOpen);
    // The result is the same for each way, so a caller cannot learn from it how the dialog was
    // closed; the field's text is what counts. A dialog that had to be forced shut would give -1
    // here.
    QCOMPARE(run.result, int(QDialog::Rejected));
    QCOMPARE(eInn->text(), typed);
}

void NumberDialogTest::askNumberReturnsTheField_data() {
    QTest::addColumn<Way>("way");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("returned");
    // clang-format off
    QTest::newRow("Enter, seven digits") << Way::Enter << "2201234" << "2201234";
    QTest::newRow("Enter, eight typed") << Way::Enter << "22012345" << "22012345";
    QTest::newRow("button, a letter") << Way::Button << "22A1" << "22A1";
    QTest::newRow("close box, nothing typed") << Way::CloseBox << "" << "";
    // clang-format on
}

void NumberDialogTest::askNumberReturnsTheField() {
    QFETCH(Way, way);
    QFETCH(QString, typed);
    QFETCH(QString, returned);
    NumberDialog dialog;
    auto* eInn = dialog.findChild<QLineEdit*>("eInn");
    auto* button = dialog.findChild<QPushButton*>("Button1");
    QVERIFY(eInn && button);
    // Left over from an earlier use: every ask starts empty.
    eInn->setText("9999999");
    bool wasOpen = false;
    // askNumber() runs the modal loop itself, so runModal() cannot be used and its steps are
    // repeated here. The timer must be set before the call, which blocks until the dialog closes.
    QTimer::singleShot(0, &dialog, [&] {
        wasOpen = dialog.isVisible();
        QTest::keyClicks(eInn, typed);
        closeBy(way, dialog, eInn, button);
        if (dialog.isVisible()) {
            dialog.done(-1);
        }
    });
    // Without the clearing, typing "22A1" after the leftover text would return "999999922A1".
    QCOMPARE(dialog.askNumber(), returned);
    // Fails if askNumber() returned without having shown the dialog, which an empty expected text
    // alone would not reveal.
    QVERIFY(wasOpen);
    QVERIFY(!dialog.isVisible());
}

void NumberDialogTest::textsFit_data() {
    dialogtest::FaceForTest::addRows();
}

void NumberDialogTest::textsFit() {
    QFETCH(QString, family);
    // The face is set before the dialog is built, so the dialog is laid out in it. Being destroyed
    // in reverse order, the dialog goes first and the saved font is restored last.
    const dialogtest::FaceForTest face(family);
    NumberDialog dialog;
    dialogtest::checkFixedSizeFits(dialog);
    // A failed check inside the helper returns from the helper only, so the test has to stop here
    // by itself.
    if (QTest::currentTestFailed()) {
        return;
    }
    auto* eInn = dialog.findChild<QLineEdit*>("eInn");
    QVERIFY(eInn);
    // Seven of the widest digit must show without scrolling.
    QVERIFY(eInn->fontMetrics().horizontalAdvance("0000000") + 8 <= eInn->width());
}

void NumberDialogTest::centredOnScreen() {
    // Declared before the dialog so that it is destroyed after it; a parent widget deletes the
    // children it still has, and this dialog lives on the stack.
    QWidget owner;
    NumberDialog dialog(&owner);
    dialogtest::checkCentredOnScreen(dialog, owner);
}

// Builds the QApplication that widgets need and runs the slots. The .moc file is included below
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(NumberDialogTest)
#include "number_dialog_test.moc"
