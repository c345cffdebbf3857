#include "../dialogs/dialog_checks.h"
#include "../file_contents.h"
#include "catalogue/number_list.h"
#include "export_dialog.h"
#include "file_size_limit.h"
#include "main_window.h"
#include "sheet_preview.h"
#include "text/text.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QShortcut>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

namespace vagonum::ui {
namespace {

using uitest::readAll;

QString qs(std::u16string_view text) {
    return QStringView(text.data(), static_cast<qsizetype>(text.size())).toString();
}

// Answers the save questions from a script, and keeps what was asked.
struct SaveScript {
    QString name;                 // answered to the name question; empty cancels
    bool replace = true;          // answered to the replace question
    QStringList replaceQuestions; // the names each replace question listed
};

class ScriptedPrompts : public ExportPrompts {
public:
    explicit ScriptedPrompts(SaveScript& script) : m_script(script) {}
    std::optional<QString> askFileName(QWidget*, const QString&) override {
        if (m_script.name.isEmpty()) {
            return std::nullopt;
        }
        return m_script.name;
    }
    bool askReplace(QWidget*, const QStringList& names) override {
        m_script.replaceQuestions.append(names.join(QLatin1Char('|')));
        return m_script.replace;
    }

private:
    SaveScript& m_script;
};

// Runs a program to its end; its exit code, or -1 when it did not run.
int runProgram(const QString& program, const QStringList& args, QByteArray* output = nullptr) {
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        return -1;
    }
    if (output != nullptr) {
        *output = process.readAllStandardOutput();
    }
    return process.exitCode();
}

// A page of a PDF as a grey image at `dpi`, rendered by poppler.
QImage renderPdfPage(const QString& pdf, int page, int dpi, const QString& folder) {
    const QString stem = QDir(folder).filePath(QStringLiteral("page"));
    const QStringList args = {QStringLiteral("-r"),
                              QString::number(dpi),
                              QStringLiteral("-gray"),
                              QStringLiteral("-f"),
                              QString::number(page),
                              QStringLiteral("-l"),
                              QString::number(page),
                              QStringLiteral("-singlefile"),
                              pdf,
                              stem};
    if (runProgram(QStringLiteral("pdftoppm"), args) != 0) {
        return {};
    }
    QImage image(stem + QStringLiteral(".pgm"));
    QFile::remove(stem + QStringLiteral(".pgm"));
    return image;
}

class ExportDialogTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_settings;
    QTemporaryDir m_folder;
    std::unique_ptr<MainWindow> m_window;
    SaveScript m_script;

    ExportDialog& dialog() { return m_window->exportDialog(); }
    template <typename T>
    T* control(const char* name) {
        T* found = dialog().findChild<T*>(QString::fromLatin1(name));
        if (found == nullptr) {
            qFatal("no control %s", name);
        }
        return found;
    }
    void setText(const char* name, const QString& text) {
        QLineEdit* edit = control<QLineEdit>(name);
        edit->setText(text);
    }
    QString path(const QString& name) const { return m_folder.filePath(name); }
    // Opens the dialog from the menu by its shortcut, with `serial` typed into the main window
    // first ("" leaves the number incomplete).
    void openWith(const QString& serial) {
        if (!serial.isEmpty()) {
            auto* own = m_window->findChild<QLineEdit*>(QStringLiteral("eOwn"));
            own->setText(serial);
        }
        QTest::keyClick(m_window.get(), Qt::Key_P, Qt::ControlModifier);
        QVERIFY(dialog().isVisible());
        QVERIFY(QTest::qWaitForWindowActive(&dialog()));
    }
    // A sheet of ten random numbers of the first template, 3 mm digits on A5 with labels.
    void chooseTenOnA5() {
        control<QRadioButton>("randomRadio")->setChecked(true);
        setText("countEdit", QStringLiteral("10"));
        setText("seedEdit", QStringLiteral("42"));
        control<QRadioButton>("heightRadio")->setChecked(true);
        setText("heightEdit", QStringLiteral("3"));
        auto* paper = control<QComboBox>("paperCombo");
        paper->setCurrentIndex(paper->findData(QStringLiteral("A5")));
        setText("marginEdit", QStringLiteral("8"));
        setText("gapEdit", QStringLiteral("1,5"));
        control<QCheckBox>("labelsCheck")->setChecked(true);
    }
    QStringList cliArgs() {
        QStringList args;
        for (const std::u16string& number : dialog().plan().numbers) {
            args << qs(number);
        }
        return args;
    }

private slots:
    void initTestCase() {
        QVERIFY(m_settings.isValid() && m_folder.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void init() {
        m_window = std::make_unique<MainWindow>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_script = {};
        dialog().setPrompts(std::make_unique<ScriptedPrompts>(m_script));
    }
    void cleanup() {
        m_window.reset();
        QSettings(QSettings::UserScope, QStringLiteral("VAGONUM"), QStringLiteral("VAGONUM"))
            .clear();
    }

    void opensFromTheMenuForTheWorkingNumber() {
        auto* item = m_window->findChild<QAction*>(QStringLiteral("printExport"));
        QVERIFY(item != nullptr);
        QCOMPARE(item->text(), QStringLiteral("Печать и экспорт…"));
        QCOMPARE(item->shortcut(), QKeySequence(QKeySequence::Print));

        // An incomplete number cannot be printed: the template's numbers are offered instead.
        openWith(QString());
        QVERIFY(control<QRadioButton>("randomRadio")->isChecked());
        QVERIFY(!control<QRadioButton>("currentRadio")->isEnabled());
        QCOMPARE(control<QLineEdit>("patternEdit")->text(), QStringLiteral("20****Т"));
        dialog().reject();

        openWith(QStringLiteral("123"));
        QVERIFY(control<QRadioButton>("currentRadio")->isChecked());
        QCOMPARE(dialog().plan().numbers, std::vector<std::u16string>{u"2001230"});
    }

    void choosesNumbersEachWay() {
        openWith(QStringLiteral("123"));
        const NumberPattern pattern = *parseNumberPattern(u"20****Т");
        const auto formatted = [](const std::vector<std::uint32_t>& numbers) {
            std::vector<std::u16string> out;
            for (const std::uint32_t number : numbers) {
                out.push_back(formatNumber(number));
            }
            return out;
        };
        setText("countEdit", QStringLiteral("5"));
        setText("seedEdit", QStringLiteral("2024"));
        control<QRadioButton>("randomRadio")->setChecked(true);
        const std::vector<std::u16string> random = dialog().plan().numbers;
        QCOMPARE(random, formatted(*builtInValidNumbers().choose(pattern, 5, 2024).numbers));
        QTest::mouseClick(control<QPushButton>("newSeedButton"), Qt::LeftButton);
        QVERIFY(dialog().plan().numbers != random);
        setText("seedEdit", QStringLiteral("2024"));
        QCOMPARE(dialog().plan().numbers, random);

        // Typing a starting number chooses counting on from it.
        QLineEdit* start = control<QLineEdit>("startEdit");
        start->selectAll();
        QTest::keyClicks(start, QStringLiteral("200-5000"));
        QVERIFY(control<QRadioButton>("countOnRadio")->isChecked());
        QCOMPARE(dialog().plan().numbers,
                 formatted(*builtInValidNumbers().from(pattern, 5, 2005000).numbers));

        control<QRadioButton>("listRadio")->setChecked(true);
        control<QPlainTextEdit>("listEdit")
            ->setPlainText(QStringLiteral("220-1234\nабв\n\n9999999\n"));
        QVERIFY(!dialog().plan().sheet);
        QCOMPARE(control<QPlainTextEdit>("listEdit")->extraSelections().size(), 2);
        QVERIFY(control<QLabel>("messageLabel")->text().contains(QStringLiteral("Строка 2")));
        control<QPlainTextEdit>("listEdit")->setPlainText(QStringLiteral("220-1234\n9999999"));
        QCOMPARE(dialog().plan().numbers, (std::vector<std::u16string>{u"2201234", u"9999999"}));
        QCOMPARE(control<QPlainTextEdit>("listEdit")->extraSelections().size(), 1);
    }

    void showsTheSizeAsTyped() {
        openWith(QStringLiteral("123"));
        control<QRadioButton>("scaleRadio")->setChecked(true);
        control<QComboBox>("scaleCombo")->setCurrentText(QStringLiteral("H0"));
        setText("prototypeEdit", QStringLiteral("200"));
        control<QSpinBox>("dpiSpin")->setValue(1200);
        // 200 / 87 = 2.2989 mm, 108.6 dots at 1200 dpi.
        QCOMPARE(control<QLabel>("sizeLabel")->text(),
                 QStringLiteral("Высота цифр: 2,3 мм (1:87), при 1200 dpi — 109 точек"));
        control<QComboBox>("scaleCombo")->setCurrentText(QStringLiteral("1:43,5"));
        QVERIFY(control<QLabel>("sizeLabel")
                    ->text()
                    .startsWith(QStringLiteral("Высота цифр: 4,6 мм (1:43,5)")));
    }

    void previewFollowsEverySetting() {
        openWith(QStringLiteral("123"));
        chooseTenOnA5();
        auto* preview = control<SheetPreview>("preview");
        QImage last = preview->pageImage();
        QVERIFY(!last.isNull());
        const std::function<void()> changes[] = {
            [&] { control<QCheckBox>("mirrorCheck")->setChecked(true); },
            [&] { control<QCheckBox>("knockOutCheck")->setChecked(true); },
            [&] { setText("heightEdit", QStringLiteral("4")); },
            [&] { setText("marginEdit", QStringLiteral("15")); },
            [&] { control<QCheckBox>("labelsCheck")->setChecked(false); },
            [&] { setText("seedEdit", QStringLiteral("43")); },
        };
        for (const auto& change : changes) {
            change();
            const QImage now = preview->pageImage();
            QVERIFY(!now.isNull());
            QVERIFY(now != last);
            last = now;
        }
        QVERIFY(control<QLabel>("pagesLabel")->text().startsWith(QStringLiteral("Наклеек: 10")));

        // Impossible settings show why in place of the page, and nothing can be saved.
        setText("heightEdit", QStringLiteral("80"));
        QVERIFY(preview->pageImage().isNull());
        QVERIFY(preview->reason().startsWith(QStringLiteral("Наклейка номера")));
        QCOMPARE(control<QLabel>("messageLabel")->text(), preview->reason());
        QVERIFY(!control<QPushButton>("saveButton")->isEnabled());
        QVERIFY(!control<QPushButton>("printButton")->isEnabled());
        setText("countEdit", QStringLiteral("100000"));
        QVERIFY(preview->reason().startsWith(QStringLiteral("Шаблону 20****Т подходят только")));
        setText("countEdit", QStringLiteral("10"));
        setText("heightEdit", QStringLiteral("4"));
        QVERIFY(!preview->pageImage().isNull());
        QVERIFY(control<QPushButton>("saveButton")->isEnabled());
    }

    // The files are those the command line writes for the same values: byte for byte, and the
    // PDF page for page, since it records when it was made.
    void savesWhatTheCommandLineExports_data() {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("SVG") << "svg";
        QTest::newRow("PNG") << "png";
        QTest::newRow("PDF") << "pdf";
    }
    void savesWhatTheCommandLineExports() {
        QFETCH(QString, suffix);
        const QString name = QStringLiteral("sheet.") + suffix;
        openWith(QStringLiteral("123"));
        chooseTenOnA5();
        // Enough for two pages.
        setText("countEdit", QStringLiteral("40"));
        setText("heightEdit", QStringLiteral("9"));
        control<QCheckBox>("mirrorCheck")->setChecked(true);
        control<QSpinBox>("dpiSpin")->setValue(300);
        const int pages = static_cast<int>(dialog().plan().sheet->pages.size());
        QVERIFY(pages > 1);
        // A PDF holds every page; every other format takes a file for each.
        QStringList files{name};
        if (suffix != QLatin1String("pdf")) {
            files.clear();
            for (int page = 1; page <= pages; ++page) {
                files << QStringLiteral("sheet-%1.%2").arg(page).arg(suffix);
            }
        }

        const QDir out(m_folder.filePath(QStringLiteral("dialog")));
        const QDir cli(m_folder.filePath(QStringLiteral("cli")));
        QVERIFY(QDir().mkpath(out.path()) && QDir().mkpath(cli.path()));
        m_script.name = out.filePath(name);
        QTest::mouseClick(control<QPushButton>("saveButton"), Qt::LeftButton);
        QVERIFY2(control<QLabel>("messageLabel")->text().startsWith(QStringLiteral("Сохранено")),
                 qPrintable(control<QLabel>("messageLabel")->text()));

        QStringList args =
            cliArgs() + QStringList{"--height", "9",        "--paper", "A5",
                                    "--margin", "8",        "--gap",   "1,5",
                                    "--labels", "--mirror", "-o",      cli.filePath(name)};
        // The command line takes a resolution for PNG alone.
        if (suffix == QLatin1String("png")) {
            args << "--dpi"
                 << "300";
        }
        QCOMPARE(runProgram(QStringLiteral(VAGONUM_CLI), QStringList{"export"} + args), 0);
        for (const QString& file : files) {
            const QByteArray ours = readAll(out.filePath(file));
            const QByteArray theirs = readAll(cli.filePath(file));
            QVERIFY2(!ours.isEmpty(), qPrintable(file));
            if (suffix != QLatin1String("pdf")) {
                QVERIFY2(ours == theirs, qPrintable(file));
                continue;
            }
            for (int page = 1; page <= pages; ++page) {
                const QImage a = renderPdfPage(out.filePath(file), page, 100, out.path());
                const QImage b = renderPdfPage(cli.filePath(file), page, 100, cli.path());
                QVERIFY(!a.isNull());
                QVERIFY2(a == b, qPrintable(QStringLiteral("page %1").arg(page)));
            }
        }
    }

    void asksBeforeReplacingAndKeepsTheOldFileOnFailure() {
        openWith(QStringLiteral("123"));
        const QString name = path(QStringLiteral("old.svg"));
        QFile old(name);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        old.close();

        m_script.name = name;
        m_script.replace = false;
        dialog().save();
        QCOMPARE(m_script.replaceQuestions, QStringList{name});
        QCOMPARE(readAll(name), QByteArray("old"));

        // Writing stops at the file size limit: the old file stays whole and nothing is left
        // beside it.
        bool saved = false;
        {
            const vagonum::test::FileSizeLimit limit(100);
            QVERIFY(limit.ok());
            m_script.replace = true;
            saved = dialog().saveAs(name);
        }
        QVERIFY(!saved);
        QCOMPARE(readAll(name), QByteArray("old"));
        QVERIFY(control<QLabel>("messageLabel")
                    ->text()
                    .startsWith(QStringLiteral("Не удалось записать файл")));
        QCOMPARE(QDir(m_folder.path()).entryList(QDir::Files), QStringList{"old.svg"});

        QVERIFY(!dialog().saveAs(path(QStringLiteral("sheet.txt"))));
        QVERIFY(control<QLabel>("messageLabel")->text().contains(QStringLiteral(".pdf")));
    }

    // A printed page has the digits as high as asked: 7 mm digits are 70 pixels at 254 dpi.
    void printsAtTrueSize() {
        openWith(QStringLiteral("123"));
        control<QRadioButton>("heightRadio")->setChecked(true);
        setText("heightEdit", QStringLiteral("7"));
        auto* paper = control<QComboBox>("paperCombo");
        paper->setCurrentIndex(paper->findData(QStringLiteral("A4")));
        setText("marginEdit", QStringLiteral("10"));

        const QString pdf = path(QStringLiteral("printed.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        QVERIFY(dialog().printTo(printer));

        const QImage page = renderPdfPage(pdf, 1, 254, m_folder.path());
        // A4 is 842 points high, which poppler renders as a part pixel more than 2970.
        QCOMPARE(page.width(), 2100);
        QVERIFY(qAbs(page.height() - 2970) <= 1);
        // The decal stands in the top-left corner of the area inside the 10 mm margins; its
        // digits fill rows 6 to 75 of its box.
        int top = -1;
        int bottom = -1;
        for (int y = 0; y < 400; ++y) {
            const uchar* row = page.constScanLine(y);
            bool ink = false;
            for (int x = 0; x < 600 && !ink; ++x) {
                ink = row[x] < 128;
            }
            if (ink) {
                top = top < 0 ? y : top;
                bottom = y;
            }
        }
        QCOMPARE(top, 100 + 6);
        QCOMPARE(bottom - top + 1, 70);
    }

    void remembersItsSettings() {
        openWith(QStringLiteral("123"));
        chooseTenOnA5();
        control<QCheckBox>("knockOutCheck")->setChecked(true);
        control<QSpinBox>("dpiSpin")->setValue(600);
        dialog().reject();

        m_window = std::make_unique<MainWindow>();
        dialog().setPrompts(std::make_unique<ScriptedPrompts>(m_script));
        QCOMPARE(control<QLineEdit>("seedEdit")->text(), QStringLiteral("42"));
        QCOMPARE(control<QLineEdit>("heightEdit")->text(), QStringLiteral("3"));
        QVERIFY(control<QRadioButton>("heightRadio")->isChecked());
        QCOMPARE(control<QComboBox>("paperCombo")->currentData().toString(), QStringLiteral("A5"));
        QCOMPARE(control<QLineEdit>("gapEdit")->text(), QStringLiteral("1,5"));
        QVERIFY(control<QCheckBox>("labelsCheck")->isChecked());
        QVERIFY(control<QCheckBox>("knockOutCheck")->isChecked());
        QCOMPARE(control<QSpinBox>("dpiSpin")->value(), 600);
    }

    // Every control is reached by Tab, and no two mnemonics share a letter.
    void isUsableByKeyboard() {
        openWith(QStringLiteral("123"));
        QSet<QChar> letters;
        const QRegularExpression mnemonic(QStringLiteral("&([^&])"));
        for (const QWidget* widget : dialog().findChildren<QWidget*>()) {
            QString text;
            if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
                text = button->text();
            } else if (const auto* label = qobject_cast<const QLabel*>(widget)) {
                text = label->text();
            }
            const QRegularExpressionMatch match = mnemonic.match(text);
            if (match.hasMatch()) {
                const QChar letter = match.captured(1).at(0).toLower();
                QVERIFY2(!letters.contains(letter), qPrintable(text));
                letters.insert(letter);
            }
        }
        QSet<QString> reached;
        control<QRadioButton>("randomRadio")->setChecked(true);
        QApplication::setActiveWindow(&dialog());
        control<QRadioButton>("randomRadio")->setFocus();
        QCOMPARE(QApplication::focusWidget(), control<QRadioButton>("randomRadio"));
        for (int i = 0; i < 60; ++i) {
            if (QWidget* focused = QApplication::focusWidget()) {
                reached.insert(focused->objectName());
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        for (const char* name :
             {"patternEdit", "countEdit", "listEdit", "heightEdit", "scaleCombo", "prototypeEdit",
              "knockOutCheck", "mirrorCheck", "paperCombo", "marginEdit", "gapEdit", "labelsCheck",
              "dpiSpin", "saveButton", "printButton", "previewButton", "closeButton"}) {
            QVERIFY2(reached.contains(QString::fromLatin1(name)), name);
        }
    }

    void textsFit_data() { dialogtest::FaceForTest::addRows(); }
    void textsFit() {
        QFETCH(QString, family);
        const dialogtest::FaceForTest face(family);
        m_window = std::make_unique<MainWindow>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        openWith(QStringLiteral("123"));
        control<QComboBox>("paperCombo")->setCurrentIndex(3);
        dialog().adjustSize();
        dialogtest::checkTextsFit(dialog());
        QVERIFY(dialog().frameGeometry().height() <=
                dialog().screen()->availableGeometry().height());
    }
};

} // namespace
} // namespace vagonum::ui

QTEST_MAIN(vagonum::ui::ExportDialogTest)
#include "export_dialog_test.moc"
