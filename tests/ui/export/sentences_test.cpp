#include "export_dialog.h"
#include "main_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace vagonum::ui {
namespace {

// The settings' texts the page says too, typed into the dialog as a user types them: the table
// under tests/data that the page's browser tests type into the page as well.
class SentencesTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_settings;
    std::unique_ptr<MainWindow> m_window;

    ExportDialog& dialog() { return m_window->exportDialog(); }
    QWidget* control(const QString& name) {
        auto* found = dialog().findChild<QWidget*>(name);
        if (found == nullptr) {
            qFatal("no control %s", qPrintable(name));
        }
        return found;
    }
    static bool isMarked(const QWidget& field) {
        return field.palette().color(QPalette::Base) == QColor(0xff, 0xdd, 0xdd);
    }

    // Replaces what `field` holds by `text`, key by key, as typed into it with its focus.
    void type(QWidget* field, const QString& text) {
        field->setFocus();
        if (auto* combo = qobject_cast<QComboBox*>(field);
            combo != nullptr && !combo->isEditable()) {
            // A pick from the list, by the entry's text.
            const int entry = combo->findText(text);
            QVERIFY2(entry >= 0, qPrintable(text));
            combo->setCurrentIndex(entry);
            return;
        }
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Delete);
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0) {
                QTest::keyClick(field, Qt::Key_Return);
            }
            for (const QChar c : lines[i]) {
                // QTest's clicks know the Latin keys alone; a key of another layout brings its
                // letter as text, as a keyboard's does.
                for (const QEvent::Type kind : {QEvent::KeyPress, QEvent::KeyRelease}) {
                    QKeyEvent key(kind, Qt::Key_unknown, Qt::NoModifier, QString(c));
                    QApplication::sendEvent(field, &key);
                }
            }
        }
    }

private slots:
    void initTestCase() {
        QVERIFY(m_settings.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void cleanup() {
        m_window.reset();
        QSettings(QSettings::UserScope, QStringLiteral("VAGONUM"), QStringLiteral("VAGONUM"))
            .clear();
    }

    void saysWhatTheTableSays_data() {
        QFile file(QStringLiteral(VAGONUM_TEST_DATA "/decal-form-sentences.tsv"));
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        lines.removeIf([](const QString& line) {
            return line.isEmpty() || line.startsWith(QLatin1Char('#'));
        });
        QVERIFY(!lines.isEmpty());
        const QStringList head = lines.takeFirst().split(QLatin1Char('\t'));
        QTest::addColumn<QStringList>("head");
        QTest::addColumn<QStringList>("cells");
        for (const QString& line : lines) {
            QStringList cells = line.split(QLatin1Char('\t'));
            QVERIFY2(cells.size() == head.size(), qPrintable(line));
            for (QString& cell : cells) {
                cell.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
            }
            QTest::newRow(qPrintable(cells.front())) << head << cells;
        }
    }

    void saysWhatTheTableSays() {
        QFETCH(QStringList, head);
        QFETCH(QStringList, cells);
        m_window = std::make_unique<MainWindow>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // The working number 200-1230, whose series and template the settings follow.
        m_window->findChild<QLineEdit*>(QStringLiteral("eOwn"))->setText(QStringLiteral("123"));
        QTest::keyClick(m_window.get(), Qt::Key_P, Qt::ControlModifier);
        QVERIFY(dialog().isVisible());
        QApplication::setActiveWindow(&dialog());

        const QStringList expected = {QStringLiteral("sizeLabel"), QStringLiteral("pagesLabel"),
                                      QStringLiteral("marked"), QStringLiteral("reason"),
                                      QStringLiteral("messageLabel")};
        // The settings in the table's order: the choice of the numbers and of the size first,
        // each a button clicked, then the fields typed into; an empty cell is left alone.
        for (qsizetype i = 1; i < head.size(); ++i) {
            if (cells[i].isEmpty() || expected.contains(head[i])) {
                continue;
            }
            if (head[i] == QLatin1String("source") || head[i] == QLatin1String("size")) {
                auto* button = qobject_cast<QAbstractButton*>(control(cells[i]));
                QVERIFY(button != nullptr);
                QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
                QVERIFY2(button->isChecked(), qPrintable(cells[i]));
                continue;
            }
            QWidget* field = control(head[i]);
            if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->isEditable()) {
                field = combo->lineEdit();
            }
            type(field, cells[i]);
            if (QTest::currentTestFailed()) {
                return;
            }
        }
        // Typing is over: the status no longer tells of the list's line being edited.
        control(QStringLiteral("closeButton"))->setFocus();
        QCoreApplication::processEvents();

        const auto cell = [&](const QString& column) { return cells[head.indexOf(column)]; };
        QCOMPARE(qobject_cast<QLabel*>(control(QStringLiteral("sizeLabel")))->text(),
                 cell(QStringLiteral("sizeLabel")));
        QCOMPARE(qobject_cast<QLabel*>(control(QStringLiteral("pagesLabel")))->text(),
                 cell(QStringLiteral("pagesLabel")));
        QStringList marked;
        QString reason;
        for (QWidget* field : dialog().findChildren<QWidget*>()) {
            // A list's or a spin box's own edit takes the mark of the control it is part of.
            QWidget* owner = field->parentWidget();
            if (qobject_cast<QComboBox*>(owner) || qobject_cast<QAbstractSpinBox*>(owner)) {
                continue;
            }
            const bool input = qobject_cast<QLineEdit*>(field) || qobject_cast<QComboBox*>(field) ||
                               qobject_cast<QPlainTextEdit*>(field) ||
                               qobject_cast<QAbstractSpinBox*>(field);
            if (input && isMarked(*field)) {
                marked.append(field->objectName());
                // The reason is said with the field, after any help of its own.
                reason = field->toolTip().section(QStringLiteral("\n\n"), -1);
            }
        }
        QCOMPARE(marked.join(QLatin1Char(' ')), cell(QStringLiteral("marked")));
        QCOMPARE(reason, cell(QStringLiteral("reason")));
        QCOMPARE(qobject_cast<QLabel*>(control(QStringLiteral("messageLabel")))->text(),
                 cell(QStringLiteral("messageLabel")));
    }
};

} // namespace
} // namespace vagonum::ui

QTEST_MAIN(vagonum::ui::SentencesTest)
#include "sentences_test.moc"
