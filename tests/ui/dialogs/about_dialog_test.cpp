/*
 * Drives the about dialog as a user would and checks its texts, its ways of closing, its fit and
 * its place on the screen. Tests that press keys or buttons hand an action to
 * `dialogtest::runModal`, then judge by whether the dialog was still open and by its result code.
 * Widgets are looked up by object name, so renaming one in the dialog breaks the rows that mention
 * it. Tests with a `_data` partner run once for each row it adds.
 */
#include "about_dialog.h"
#include "dialog_checks.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using vagonum::ui::AboutDialog;

class AboutDialogTest : public QObject {
    Q_OBJECT

private slots:
    void texts_data();
    void texts();
    void speaksOfAllItDoes_data();
    void speaksOfAllItDoes();
    void noticeSignOnceAfterSeveralShows();
    void enterClosesWhereverTheFocusIs_data();
    void enterClosesWhereverTheFocusIs();
    void escapeKeepsItOpen_data();
    void escapeKeepsItOpen();
    void buttonAndCloseBoxClose();
    void textsFit_data();
    void textsFit();
    void centredOnScreen();

private:
    // `findChild` searches only below the dialog, so the dialog's own name is handled apart; an
    // unknown name gives nullptr, which callers check.
    static QWidget* widgetNamed(AboutDialog& dialog, const QString& name) {
        return name == dialog.objectName() ? &dialog : dialog.findChild<QWidget*>(name);
    }
    static void addTargets();
};

void AboutDialogTest::texts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("caption") << "AboutBox"
                             << "О программе VAGONUM";
    QTest::newRow("title")
        << "ProductName"
        << "VAGONUM - Программа для составления 7-значного номера вагона грузового парка";
    QTest::newRow("description")
        << "Label4"
        << "Программа предназначена для моделистов, строящих модели подвижного состава. "
           "Позволяет определить номер вагона по характеристикам, формирует битовую матрицу, "
           "начертание цифр номера соответствует реально применяемому трафарету.";
    QTest::newRow("button") << "OKButton"
                            << "Закрыть";
}

// The row named "AboutBox" expects the window caption, the others the text of a widget inside the
// dialog.
void AboutDialogTest::texts() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    const AboutDialog dialog;
    QCOMPARE(dialogtest::shownText(dialog, name), text);
}

void AboutDialogTest::speaksOfAllItDoes_data() {
    QTest::addColumn<QString>("pattern");
    QTest::newRow("the 7-digit numbering") << "7-значн";
    QTest::newRow("the 8-digit numbering") << "8-значн";
    // The character class lets the word take any Russian ending; the doubled backslashes reach the
    // expression as single ones and make the brackets literal.
    QTest::newRow("its check digit") << "контрольн[а-я]* \\(8-ю\\) цифр";
    QTest::newRow("the 2005 table") << "справочник[а-я]* 2005 г\\.";
    QTest::newRow("the decals") << "наклейк";
    QTest::newRow("their files") << "SVG, PDF или PNG";
    QTest::newRow("the page") << "веб-страниц";
    QTest::newRow("the version") << "^Версия \\d+\\.\\d+\\.\\d+$";
}

// Every text the dialog shows, taken together, tells of each thing the program does.
void AboutDialogTest::speaksOfAllItDoes() {
    QFETCH(QString, pattern);
    const AboutDialog dialog;
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        texts << label->text();
    }
    // The texts are joined by line breaks, and `MultilineOption` lets ^ and $ match at each of
    // them. The version pattern therefore needs a line of its own, such as "Версия 1.2.3",
    // wherever it falls among the labels.
    const QRegularExpression wanted(pattern, QRegularExpression::MultilineOption);
    QVERIFY2(wanted.match(texts.join('\n')).hasMatch(), qPrintable(texts.join(" | ")));
}

// The same dialog is shown three times with an empty action; were the sign put in front at every
// show, the count would come to 3 instead of 1.
void AboutDialogTest::noticeSignOnceAfterSeveralShows() {
    AboutDialog dialog;
    const auto* notice = dialog.findChild<QLabel*>("Label6");
    QVERIFY(notice);
    for (int show = 1; show <= 3; ++show) {
        const auto run = dialogtest::runModal(dialog, [] {});
        QVERIFY(run.stillOpen);
    }
    QCOMPARE(notice->text().count(QChar(0x00A9)), 1);
    QVERIFY(notice->text().startsWith(QStringLiteral("© ")));
    // The sign and the space are two characters, so a longer text proves that a notice follows
    // them.
    QVERIFY(notice->text().size() > 2);
}

void AboutDialogTest::addTargets() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("key");
    const QList<QString> targets{"OKButton", "Panel1", "ProductName", "Label4", "AboutBox"};
    // Five targets with two keys each give ten rows. Qt reports Return and the keypad's Enter as
    // different keys, so both are tried.
    for (const QString& target : targets) {
        QTest::addRow("%s, Return", qPrintable(target)) << target << int(Qt::Key_Return);
        QTest::addRow("%s, keypad Enter", qPrintable(target)) << target << int(Qt::Key_Enter);
    }
}

void AboutDialogTest::enterClosesWhereverTheFocusIs_data() {
    addTargets();
}

void AboutDialogTest::enterClosesWhereverTheFocusIs() {
    QFETCH(QString, target);
    QFETCH(int, key);
    AboutDialog dialog;
    QWidget* widget = widgetNamed(dialog, target);
    QVERIFY(widget);
    // The key is sent straight to the named widget; a widget that does not use it passes it on to
    // its parent, and so up to the dialog.
    const auto run = dialogtest::runModal(dialog, [&] { QTest::keyClick(widget, Qt::Key(key)); });
    QVERIFY(!run.stillOpen);
    QCOMPARE(run.result, int(QDialog::Accepted));
}

void AboutDialogTest::escapeKeepsItOpen_data() {
    QTest::addColumn<QString>("target");
    for (const char* target : {"OKButton", "Panel1", "Label4", "AboutBox"}) {
        QTest::newRow(target) << QString::fromLatin1(target);
    }
}

// A plain `QDialog` rejects itself on Escape, so staying open is behaviour this dialog has to add.
void AboutDialogTest::escapeKeepsItOpen() {
    QFETCH(QString, target);
    AboutDialog dialog;
    QWidget* widget = widgetNamed(dialog, target);
    QVERIFY(widget);
    const auto run = dialogtest::runModal(dialog, [&] { QTest::keyClick(widget, Qt::Key_Escape); });
    QVERIFY(run.stillOpen);
}

void AboutDialogTest::buttonAndCloseBoxClose() {
    AboutDialog dialog;
    auto* button = dialog.findChild<QPushButton*>("OKButton");
    QVERIFY(button);
    auto run = dialogtest::runModal(dialog, [&] { QTest::mouseClick(button, Qt::LeftButton); });
    QVERIFY(!run.stillOpen);
    QCOMPARE(run.result, int(QDialog::Accepted));
    // The same dialog runs again after being accepted, and the close box must now give `Rejected`,
    // so a result left from the first run would be noticed.
    run = dialogtest::runModal(dialog, [&] { dialogtest::pressCloseBox(dialog); });
    QVERIFY(!run.stillOpen);
    QCOMPARE(run.result, int(QDialog::Rejected));
}

void AboutDialogTest::textsFit_data() {
    dialogtest::FaceForTest::addRows();
}

void AboutDialogTest::textsFit() {
    QFETCH(QString, family);
    // The face is set up before the dialog is built and, being declared first, is destroyed after
    // it.
    const dialogtest::FaceForTest face(family);
    AboutDialog dialog;
    dialogtest::checkFixedSizeFits(dialog);
    // A failed check inside a helper returns only from that helper, so the test has to ask before
    // it goes on.
    if (QTest::currentTestFailed()) {
        return;
    }
    // The title stands above the first line.
    const auto* title = dialog.findChild<QLabel*>("ProductName");
    const auto* line = dialog.findChild<QFrame*>("Bevel1");
    QVERIFY(title && line);
    // `heightForWidth` gives the height the wrapped title needs at its present width, which may be
    // more than the label was given; its bottom must not pass the line.
    QVERIFY(title->y() + title->heightForWidth(title->width()) <= line->y());
}

void AboutDialogTest::centredOnScreen() {
    // The owner is never shown here; the dialog is to be centred on the screen although it has a
    // parent.
    QWidget owner;
    AboutDialog dialog(&owner);
    dialogtest::checkCentredOnScreen(dialog, owner);
}

// `QTEST_MAIN` supplies the application object that the widgets need, then runs the slots.
QTEST_MAIN(AboutDialogTest)
#include "about_dialog_test.moc"
