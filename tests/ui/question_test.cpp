/*
 * Drives the overwrite question through a real modal message box and checks how it reacts to keys
 * and how it lays out long text. Each test hands whenModal a callback before calling askOverwrite,
 * since that call has to be answered from inside. The callback records what it sees in captured
 * locals and clicks a button to end the question; the assertions follow once askOverwrite has
 * returned.
 */
#include "application.h"
#include "dialogs/dialog_checks.h"
#include "prompts.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>

// The overwrite question as the user meets it: in a real message box.
class QuestionTest : public QObject {
    Q_OBJECT

private slots:
    void escapeDoesNotAnswer() {
        bool stillOpen = false;
        dialogtest::whenModal<QMessageBox>([&](QMessageBox& box) {
            QTest::keyClick(&box, Qt::Key_Escape);
            QTest::keyClick(box.button(QMessageBox::Yes), Qt::Key_Escape);
            QTest::keyClick(box.button(QMessageBox::No), Qt::Key_Escape);
            // Read before the click below, which closes the box itself.
            stillOpen = box.isVisible();
            box.button(QMessageBox::Yes)->click();
        });
        vagonum::ui::QtPrompts prompts;
        const auto answer = prompts.askOverwrite(nullptr, "Файл с таким именем уже существует!",
                                                 "Заменить файл /x/a.bmp?");
        QVERIFY(stillOpen);
        QCOMPARE(answer, QMessageBox::Yes);
    }

    void longNameIsShownWhole_data() {
        QTest::addColumn<QString>("name");
        // clang-format off
        QTest::newRow("no break points") << "/" + QString(250, 'x') + ".bmp";
        // 36 times 7 characters plus 6 gives a 258-character path, with slashes as natural places
        // to wrap.
        QTest::newRow("deep folders") << QString("/folder").repeated(36) + "/a.bmp";
        QTest::newRow("short") << "/x/220-1234.bmp";
        // clang-format on
    }

    void longNameIsShownWhole() {
        QFETCH(QString, name);
        const QString text = "Заменить файл " + name + "?";
        QString shown;
        bool fits = false;
        int width = 0;
        dialogtest::whenModal<QMessageBox>([&](QMessageBox& box) {
            // Qt's internal object name for the text label; if the lookup fails, fits stays false
            // and the test fails.
            auto* label = box.findChild<QLabel*>("qt_msgbox_label");
            if (label != nullptr) {
                shown = label->text();
                const QRect room = label->contentsRect();
                // The huge height leaves only width as a limit, so an unbreakable word shows up as
                // needed.width() exceeding room.width().
                const QRect needed = label->fontMetrics().boundingRect(
                    QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, label->text());
                fits = needed.width() <= room.width() && needed.height() <= room.height();
            }
            width = box.frameGeometry().width();
            box.button(QMessageBox::No)->click();
        });
        vagonum::ui::QtPrompts prompts;
        prompts.askOverwrite(nullptr, "Файл с таким именем уже существует!", text);
        // Only invisible break points are added.
        QCOMPARE(QString(shown).remove(QChar(0x200B)), text);
        QVERIFY2(fits, qPrintable(shown));
        QVERIFY(width <= QApplication::primaryScreen()->availableGeometry().width());
    }
};

int main(int argc, char** argv) {
    // Must exist before any widget is created.
    vagonum::ui::Application app(argc, argv);
    QuestionTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "question_test.moc"
