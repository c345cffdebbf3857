#include "../dialogs/dialog_checks.h"
#include "../file_contents.h"
#include "catalogue/number_list.h"
#include "eight/check_digit.h"
#include "eight/numbers.h"
#include "eight_window.h"
#include "export/preview.h"
#include "export_dialog.h"
#include "file_size_limit.h"
#include "main_window.h"
#include "sheet/decal.h"
#include "sheet/dxf.h"
#include "sheet/svg.h"
#include "sheet_preview.h"
#include "text/text.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QShortcut>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>
#include <QToolTip>
#include <cmath>
#include <functional>
#include <set>

namespace vagonum::ui {
namespace {

using uitest::readAll;

// Makes a copy, so the result does not depend on how long the viewed text lives. The cast is there
// because Qt counts in a signed type.
QString qs(std::u16string_view text) {
    return QStringView(text.data(), static_cast<qsizetype>(text.size())).toString();
}

// Answers the save questions from a script, and keeps what was asked.
struct SaveScript {
    QString name;                 // answered to the name question; empty cancels
    bool replace = true;          // answered to the replace question
    QStringList replaceQuestions; // the names each replace question listed
    QStringList removeQuestions;  // the earlier pages each replace question said it removes
    QStringList offered;          // the name each name question offered
    std::optional<QColor> colour; // answered to the colour question; nothing cancels
    bool goOn = true;             // answered to the question before a large export
    QStringList largeQuestions;   // each question asked before a large export
};

class ScriptedPrompts : public ExportPrompts {
public:
    explicit ScriptedPrompts(SaveScript& script) : m_script(script) {}
    std::optional<QString> askFileName(QWidget*, const QString& suggested) override {
        m_script.offered.append(suggested);
        if (m_script.name.isEmpty()) {
            return std::nullopt;
        }
        return m_script.name;
    }
    bool askReplace(QWidget*, const QStringList& names, const QStringList& removed) override {
        m_script.replaceQuestions.append(names.join(QLatin1Char('|')));
        m_script.removeQuestions.append(removed.join(QLatin1Char('|')));
        return m_script.replace;
    }
    bool askLargeOutput(QWidget*, const QString& question) override {
        m_script.largeQuestions.append(question);
        return m_script.goOn;
    }
    std::optional<QColor> askColour(QWidget*, const QColor&) override { return m_script.colour; }

private:
    SaveScript& m_script;
};

// Runs a program to its end; its exit code, or -1 when it did not run.
int runProgram(const QString& program, const QStringList& args, QByteArray* output = nullptr) {
    QProcess process;
    process.start(program, args);
    // Waits a minute at most. A program that did not start, hung or crashed gives -1, which cannot
    // be taken for success by a caller that wants 0.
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
    // With -singlefile pdftoppm adds no page number, so the picture is page.pgm in `folder`. Two
    // renderings into one folder at the same time would overwrite each other.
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
    // A failed run gives a null image, so callers check for null before they compare: two null
    // images would count as equal.
    if (runProgram(QStringLiteral("pdftoppm"), args) != 0) {
        return {};
    }
    QImage image(stem + QStringLiteral(".pgm"));
    // The image has been read into memory by now; removing the file keeps an old page from being
    // taken for the next one.
    QFile::remove(stem + QStringLiteral(".pgm"));
    return image;
}

class ExportDialogTest : public QObject {
    Q_OBJECT

private:
    // Takes the place of the user's settings folder for the whole run.
    QTemporaryDir m_settings;
    // Shared by the slots of the run. One of them expects old.svg to be the sole file directly in
    // it, so the slots before that one write into subfolders.
    QTemporaryDir m_folder;
    std::unique_ptr<MainWindow> m_window;
    // Outlives the prompts that refer to it and is emptied before each slot.
    SaveScript m_script;

    // Looked up anew at each call, so it follows m_window when a slot starts a second run.
    ExportDialog& dialog() { return m_window->exportDialog(); }
    template <typename T>
    T* control(const char* name) {
        // Ends the test program when the name is wrong, so callers do not check for null.
        T* found = dialog().findChild<T*>(QString::fromLatin1(name));
        if (found == nullptr) {
            qFatal("no control %s", name);
        }
        return found;
    }
    void setText(const char* name, const QString& text) {
        QLineEdit* edit = control<QLineEdit>(name);
        // Set by program, a line edit reports a changed text but not an edited one. Slots in which
        // typing itself has an effect, such as choosing a way to number, send keys instead.
        edit->setText(text);
    }
    QString path(const QString& name) const { return m_folder.filePath(name); }
    // Opens the dialog from the menu by its shortcut, with `serial` typed into the main window
    // first ("" leaves the number incomplete).
    void openWith(const QString& serial) {
        // The serial goes into the main window before the dialog is opened, because the dialog
        // takes its number and its first choice from there. Serial 123 gives the number 2001230.
        if (!serial.isEmpty()) {
            auto* own = m_window->findChild<QLineEdit*>(QStringLiteral("eOwn"));
            own->setText(serial);
        }
        QTest::keyClick(m_window.get(), Qt::Key_P, Qt::ControlModifier);
        QVERIFY(dialog().isVisible());
        // Many slots go on with keys and focus, which need the dialog to be the active window.
        QVERIFY(QTest::qWaitForWindowActive(&dialog()));
    }
    // A sheet of ten random numbers of the first template, 3 mm digits on A5 with labels.
    void chooseTenOnA5() {
        // A fixed seed and count make the ten numbers the same at each run, so changes of the
        // sheet come from the setting a slot alters.
        control<QRadioButton>("randomRadio")->setChecked(true);
        setText("patternEdit", QString::fromStdU16String(std::u16string(kTemplate)));
        setText("countEdit", QStringLiteral("10"));
        setText("seedEdit", QStringLiteral("42"));
        control<QRadioButton>("heightRadio")->setChecked(true);
        setText("heightEdit", QStringLiteral("3"));
        auto* paper = control<QComboBox>("paperCombo");
        // Found by the entry's stored key, not by the text shown in the list.
        paper->setCurrentIndex(paper->findData(QStringLiteral("A5")));
        setText("marginEdit", QStringLiteral("8"));
        // The fields take a comma as the decimal sign: 1,5 is one and a half millimetres.
        setText("gapEdit", QStringLiteral("1,5"));
        control<QCheckBox>("labelsCheck")->setChecked(true);
    }
    // The working number and template after typing "123": the first template's number.
    static constexpr std::u16string_view kNumber = u"2001230";
    // Seven places: 2 and 0 are fixed, a star admits a digit, and the letter stands for the brake
    // digit. 2001230 fits it with 0123 in the starred places and 0 at the end.
    static constexpr std::u16string_view kTemplate = u"20****Т";
    bool isMarked(QWidget* field) const {
        // A faulty field is told by its background colour, so this has to be the exact colour the
        // dialog paints.
        return field->palette().color(QPalette::Base) == QColor(0xff, 0xdd, 0xdd);
    }
    // Moves the list's text cursor to the start of line `line` (from 1), with the list focused.
    void putCursorOnLine(int line) {
        auto* list = control<QPlainTextEdit>("listEdit");
        // The message line follows the cursor of the list in use, so the dialog is made active
        // before the list gets the focus.
        QApplication::setActiveWindow(&dialog());
        list->setFocus();
        // Blocks are counted from 0 and lines from 1. The two go together as long as no paragraph
        // holds a line separator.
        QTextCursor cursor(list->document()->findBlockByNumber(line - 1));
        list->setTextCursor(cursor);
    }
    QStringList cliArgs() {
        QStringList args;
        // The numbers themselves are handed over, not the pattern and seed, so both programs lay
        // out the same list in the same order.
        for (const std::u16string& number : dialog().plan().numbers) {
            args << qs(number);
        }
        return args;
    }

    // The preview shows the page a fresh preview shows of the sheet the core lays out for the
    // settings; and each setting reaches that sheet.
    void checkPreviewShowsThePlan(const char* after) {
        auto* preview = control<SheetPreview>("preview");
        // Checked first because the sheet is dereferenced below; a failure returns from this
        // helper alone and is noticed by the caller through currentTestFailed().
        QVERIFY2(dialog().plan().sheet, after);
        QImage shown = preview->pageImage();
        QVERIFY2(!shown.isNull(), after);
        // What is in view, drawn afresh from the planned sheet at the magnification shown.
        const QImage planned = exporting::sheetPagePreview(
            *dialog().plan().sheet, 0, preview->pixelsPerMm() * preview->devicePixelRatioF(),
            preview->pageImageRect());
        shown.setDevicePixelRatio(1);
        QVERIFY2(shown == planned, after);
    }
    using SheetCheck = std::function<bool(const Sheet&)>;
    // `change` works the controls, `check` looks for the result in the sheet planned afterwards,
    // and `what` names the step in a failure.
    struct SettingChange {
        const char* what;
        std::function<void()> change;
        SheetCheck check;
    };
    // The changes pile up: each is made on top of those before it, so their order counts and a
    // check may rely on earlier ones.
    void runChanges(const std::vector<SettingChange>& changes) {
        QImage last = control<SheetPreview>("preview")->pageImage();
        for (const SettingChange& change : changes) {
            change.change();
            // The sheet is tested before it is dereferenced, as a change that made the settings
            // impossible would leave none.
            QVERIFY2(dialog().plan().sheet && change.check(*dialog().plan().sheet), change.what);
            checkPreviewShowsThePlan(change.what);
            // A failed check inside the helper does not end this function, so the loop asks for it
            // and stops at the first broken step.
            if (QTest::currentTestFailed()) {
                return;
            }
            const QImage now = control<SheetPreview>("preview")->pageImage();
            // Compared with the picture of the step before, so a setting that reaches the sheet
            // but not the preview fails here.
            QVERIFY2(now != last, change.what);
            last = now;
        }
    }

private slots:
    void initTestCase() {
        QVERIFY(m_settings.isValid() && m_folder.isValid());
        // Has to come before the first main window, so that nothing is read from or written to the
        // user's own settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void init() {
        m_window = std::make_unique<MainWindow>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // Emptied before the prompts are made, so no answer or recorded question of the last slot
        // is left. An empty name then cancels a save unless the slot sets one.
        m_script = {};
        dialog().setPrompts(std::make_unique<ScriptedPrompts>(m_script));
    }
    void cleanup() {
        // The window goes first, because closing it may still store the dialog's settings. Cleared
        // in the other order, they would come back for the next slot.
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
        // With no complete number the choices that start from one are disabled, so the dialog has
        // to fall back to random numbers of the template.
        QVERIFY(control<QRadioButton>("randomRadio")->isChecked());
        QVERIFY(!control<QRadioButton>("currentRadio")->isEnabled());
        QVERIFY(!control<QRadioButton>("seriesRadio")->isEnabled());
        QVERIFY(!control<QPushButton>("addCurrentButton")->isEnabled());
        QCOMPARE(control<QLineEdit>("patternEdit")->text(), QStringLiteral("20****Т"));
        // Closed again so that the second opening goes through the whole choice of defaults, this
        // time with a number.
        dialog().reject();

        // A complete number: more numbers of this wagon, its series, by default; the other
        // patterns start from the series too.
        openWith(QStringLiteral("123"));
        QCOMPARE(control<QRadioButton>("currentRadio")->text(),
                 QStringLiteral("&Текущий номер: 200-1230"));
        const QString series = qs(dashed(seriesPattern(kNumber, kTemplate)));
        QCOMPARE(series, QStringLiteral("200-???0"));
        QVERIFY(control<QRadioButton>("seriesRadio")->isChecked());
        QCOMPARE(control<QRadioButton>("seriesRadio")->text(),
                 QStringLiteral("Серия &этого вагона: ") + series);
        QCOMPARE(control<QLineEdit>("patternEdit")->text(), series);
        QCOMPARE(control<QLabel>("patternHelp")->text(),
                 QStringLiteral("0–9 — эта цифра, * или ? — любая, Т — цифра тормоза;\n8-значный "
                                "шаблон — восемь цифр или ?, например 6001??3?"));
        control<QRadioButton>("currentRadio")->setChecked(true);
        // Seven digits without the dash: the plan holds plain numbers, and the dash is added for
        // display.
        QCOMPARE(dialog().plan().numbers, std::vector<std::u16string>{u"2001230"});
    }

    // The dialog is no modal one: the main window is used beside it, and the dialog's current
    // number is the one its picture shows, a typed number drawn included.
    void followsTheMainWindow() {
        // The main window is used while the dialog stays open, which a modal dialog would block;
        // the next two checks make sure of that first.
        openWith(QStringLiteral("123"));
        QVERIFY(!dialog().isModal());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        control<QRadioButton>("currentRadio")->setChecked(true);
        auto* own = m_window->findChild<QLineEdit*>(QStringLiteral("eOwn"));
        // "\b" is sent as the Backspace key: 123 loses its last digit and gets a 4, so the number
        // becomes 2001240.
        QTest::keyClicks(own, QStringLiteral("\b4"));
        QCOMPARE(own->text(), QStringLiteral("124"));
        QCOMPARE(control<QRadioButton>("currentRadio")->text(),
                 QStringLiteral("&Текущий номер: 200-1240"));
        QCOMPARE(dialog().plan().numbers, std::vector<std::u16string>{u"2001240"});
        // Read now, while the number is still one of the series, and compared further down; by
        // then another number has been drawn.
        const QString followed = control<QLineEdit>("patternEdit")->text();

        // A number typed into the number dialog and drawn is the one the picture shows.
        auto* numberDialog = m_window->findChild<QDialog*>(QStringLiteral("frmInNum"));
        // The number dialog exists before it is opened, so it can be found here and used in the
        // callback.
        QVERIFY(numberDialog != nullptr);
        // Set up before the action is triggered, because that opens a modal dialog and comes back
        // only after it has closed. The callback types the number and closes it.
        dialogtest::whenModal<QDialog>([numberDialog](QDialog&) {
            QTest::keyClicks(numberDialog->findChild<QLineEdit*>(QStringLiteral("eInn")),
                             QStringLiteral("5551234"));
            numberDialog->close();
        });
        m_window->findChild<QAction*>(QStringLiteral("N7"))->trigger();
        // 5551234 was typed and not composed from the lists, so the export dialog has to follow
        // the picture and not the lists.
        QCOMPARE(control<QRadioButton>("currentRadio")->text(),
                 QStringLiteral("&Текущий номер: 555-1234"));
        QCOMPARE(dialog().plan().numbers, std::vector<std::u16string>{u"5551234"});

        // Opening it again from the menu keeps what the user chose.
        QTest::keyClick(m_window.get(), Qt::Key_P, Qt::ControlModifier);
        QVERIFY(control<QRadioButton>("currentRadio")->isChecked());

        // The pattern the dialog filled in followed the series; one the user typed stays.
        QCOMPARE(followed, QStringLiteral("200-???0"));
        // The text now differs from what the dialog filled in, so it counts as the user's own. The
        // serial changes to 125 next, and the pattern must not follow it.
        setText("patternEdit", QStringLiteral("22*****"));
        QTest::keyClicks(own, QStringLiteral("\b5"));
        QCOMPARE(control<QLineEdit>("patternEdit")->text(), QStringLiteral("22*****"));
    }

    // Once the 8-digit window it followed is closed, the dialog takes the main window's number
    // again, follows it, and says so; closing that window otherwise changes nothing.
    void followsTheMainWindowOnceTheEightDigitWindowCloses() {
        EightWindow& eight = m_window->eightWindow();
        eight.show();
        QVERIFY(QTest::qWaitForWindowExposed(&eight));
        eight.showNumber(u"55650139");
        QCOMPARE(eight.shownNumber(), std::u16string(u"55650139"));
        auto* own = m_window->findChild<QLineEdit*>(QStringLiteral("eOwn"));
        own->setText(QStringLiteral("123"));
        eight.findChild<QAction*>(QStringLiteral("printExport"))->trigger();
        QVERIFY(dialog().isVisible());
        auto* current = control<QRadioButton>("currentRadio");
        current->setChecked(true);
        QCOMPARE(current->text(), QStringLiteral("&Текущий номер: 5565013-9"));

        QVERIFY(eight.close());
        QCOMPARE(current->text(), QStringLiteral("&Текущий номер: 200-1230"));
        QCOMPARE(dialog().plan().numbers, std::vector<std::u16string>{u"2001230"});
        QCOMPARE(control<QLabel>("messageLabel")->text(),
                 QStringLiteral("Окно 8-значных номеров закрыто: текущим снова стал номер главного "
                                "окна (200-1230)."));
        own->setText(QStringLiteral("124"));
        QCOMPARE(current->text(), QStringLiteral("&Текущий номер: 200-1240"));
        QCOMPARE(control<QLabel>("messageLabel")->text(), QString());

        // Following the main window already, the dialog has nothing to say.
        eight.show();
        QVERIFY(QTest::qWaitForWindowExposed(&eight));
        QVERIFY(eight.close());
        QCOMPARE(current->text(), QStringLiteral("&Текущий номер: 200-1240"));
        QCOMPARE(control<QLabel>("messageLabel")->text(), QString());
    }

    void addsTheCurrentNumberToTheList() {
        openWith(QStringLiteral("123"));
        auto* list = control<QPlainTextEdit>("listEdit");
        list->setPlainText(QStringLiteral("220-1234"));
        // Another way is chosen first, so that the button has to switch to the list by itself.
        control<QRadioButton>("seriesRadio")->setChecked(true);
        QTest::mouseClick(control<QPushButton>("addCurrentButton"), Qt::LeftButton);
        // The number goes on a line of its own although the text before it had no line end.
        QCOMPARE(list->toPlainText(), QStringLiteral("220-1234\n200-1230"));
        QVERIFY(control<QRadioButton>("listRadio")->isChecked());
        QCOMPARE(dialog().plan().numbers, (std::vector<std::u16string>{u"2201234", u"2001230"}));
        auto* own = m_window->findChild<QLineEdit*>(QStringLiteral("eOwn"));
        // The serial becomes 129, so the button has to add the number of this moment, 2001290, and
        // not the one the dialog was opened with.
        QTest::keyClicks(own, QStringLiteral("\b9"));
        QTest::mouseClick(control<QPushButton>("addCurrentButton"), Qt::LeftButton);
        QCOMPARE(list->toPlainText(), QStringLiteral("220-1234\n200-1230\n200-1290"));
        // An empty list gets no blank line before the number.
        list->clear();
        QTest::mouseClick(control<QPushButton>("addCurrentButton"), Qt::LeftButton);
        QCOMPARE(list->toPlainText(), QStringLiteral("200-1290"));
    }

    // On the first opening of a run the knock-out follows the main window's colours; later
    // the user's choice stays.
    void knockOutFollowsTheInvertedPictureOnFirstOpening() {
        // Done before the first opening, since that is when the dialog looks at the main window's
        // colours.
        m_window->invertColours();
        openWith(QStringLiteral("123"));
        auto* knockOut = control<QCheckBox>("knockOutCheck");
        QVERIFY(knockOut->isChecked());
        QVERIFY(dialog().plan().sheet->style.knockOut);
        knockOut->setChecked(false);
        dialog().reject();
        // The picture is still inverted, so an opening that copied its colours again would tick
        // the box.
        QTest::keyClick(m_window.get(), Qt::Key_P, Qt::ControlModifier);
        QVERIFY(!knockOut->isChecked());
        dialog().reject();

        // A new run with the colours plain starts plain, whatever the last run kept.
        knockOut->setChecked(true);
        dialog().reject();
        // A second main window in one process stands for a new run. `knockOut` belonged to the old
        // dialog and must not be used from here on; the box is looked up again below.
        m_window = std::make_unique<MainWindow>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // The prompts went with the old dialog, so the new one gets its own.
        dialog().setPrompts(std::make_unique<ScriptedPrompts>(m_script));
        QTest::keyClick(m_window.get(), Qt::Key_P, Qt::ControlModifier);
        QVERIFY(!control<QCheckBox>("knockOutCheck")->isChecked());
    }

    void choosesNumbersEachWay() {
        openWith(QStringLiteral("123"));
        const NumberPattern pattern = *parseNumberPattern(u"20****Т");
        // Turns the core's plain integers into the strings the plan holds, so that the two lists
        // can be compared.
        const auto formatted = [](const std::vector<std::uint32_t>& numbers) {
            std::vector<std::u16string> out;
            for (const std::uint32_t number : numbers) {
                out.push_back(formatNumber(number));
            }
            return out;
        };
        setText("patternEdit", QStringLiteral("20****Т"));
        setText("countEdit", QStringLiteral("5"));
        setText("seedEdit", QStringLiteral("2024"));
        control<QRadioButton>("randomRadio")->setChecked(true);
        const std::vector<std::u16string> random = dialog().plan().numbers;
        // The same pattern, count and seed asked straight from the core must give the same numbers
        // in the same order.
        QCOMPARE(random, formatted(*builtInValidNumbers().choose(pattern, 5, 2024).numbers));
        QTest::mouseClick(control<QPushButton>("newSeedButton"), Qt::LeftButton);
        QVERIFY(dialog().plan().numbers != random);
        setText("seedEdit", QStringLiteral("2024"));
        // Typing the old seed brings back the old numbers, so the choice depends on the seed and
        // on no hidden state.
        QCOMPARE(dialog().plan().numbers, random);

        // Typing a starting number chooses counting on from it.
        QLineEdit* start = control<QLineEdit>("startEdit");
        // With the text selected, the first key replaces it. The keys matter here, since it is
        // typing that switches to counting on.
        start->selectAll();
        QTest::keyClicks(start, QStringLiteral("200-5000"));
        QVERIFY(control<QRadioButton>("countOnRadio")->isChecked());
        // The dash typed for reading is dropped: 200-5000 is the number 2005000.
        QCOMPARE(dialog().plan().numbers,
                 formatted(*builtInValidNumbers().from(pattern, 5, 2005000).numbers));

        control<QRadioButton>("listRadio")->setChecked(true);
        // One good number, a word, an empty line and a number no template has. The second and
        // fourth lines are marked and the empty one is not.
        control<QPlainTextEdit>("listEdit")
            ->setPlainText(QStringLiteral("220-1234\nабв\n\n9999999\n"));
        // The word alone prevents the sheet. Without it, the next text keeps its mark on 9999999
        // and is planned all the same.
        QVERIFY(!dialog().plan().sheet);
        QCOMPARE(control<QPlainTextEdit>("listEdit")->extraSelections().size(), 2);
        QVERIFY(control<QLabel>("messageLabel")->text().contains(QStringLiteral("Строка 2")));
        control<QPlainTextEdit>("listEdit")->setPlainText(QStringLiteral("220-1234\n9999999"));
        QCOMPARE(dialog().plan().numbers, (std::vector<std::u16string>{u"2201234", u"9999999"}));
        QCOMPARE(control<QPlainTextEdit>("listEdit")->extraSelections().size(), 1);
    }

    // The 8-digit window's number, given without a template: shown with its check digit apart,
    // its series by its row of the 2005 table, check digits set, and added to the list as shown.
    void takesAnEightDigitNumberAndItsSeries() {
        dialog().setPrompts(std::make_unique<ScriptedPrompts>(m_script));
        // An 8-digit number has no template, so an empty one is given, and the series has to come
        // from the 2005 table instead.
        dialog().openFor(u"55650139", u"", false);
        QVERIFY(dialog().isVisible());
        QCOMPARE(control<QRadioButton>("currentRadio")->text(),
                 QStringLiteral("&Текущий номер: 5565013-9"));
        QVERIFY(control<QRadioButton>("currentRadio")->isEnabled());
        QVERIFY(control<QRadioButton>("seriesRadio")->isChecked());
        const QString series = qs(eightSeriesPattern(u"55650139"));
        // The escapes stand for plain question marks; written bare, two of them before the dash
        // would form a trigraph.
        QCOMPARE(series, QStringLiteral("556?\?\?\?-?"));
        QCOMPARE(control<QRadioButton>("seriesRadio")->text(),
                 QStringLiteral("Серия &этого вагона: ") + series);
        QCOMPARE(control<QLineEdit>("patternEdit")->text(), series);

        const eight::EightPattern pattern = *eight::seriesOf(u"55650139");
        // Like the helper for 7 digits, but with the 8-digit format, so that the number has its
        // full width with the check digit.
        const auto formatted = [](const std::vector<std::uint32_t>& numbers) {
            std::vector<std::u16string> out;
            for (const std::uint32_t number : numbers) {
                out.push_back(eight::formatEightDigit(number));
            }
            return out;
        };
        setText("countEdit", QStringLiteral("6"));
        setText("seedEdit", QStringLiteral("77"));
        control<QRadioButton>("seriesRandomRadio")->setChecked(true);
        // Each number drawn has its check digit in it, so whole 8-digit numbers are compared.
        QCOMPARE(dialog().plan().numbers,
                 formatted(*eight::eightNumbers().choose(pattern, 6, 77).numbers));
        control<QRadioButton>("seriesCountOnRadio")->setChecked(true);
        const std::vector<std::u16string> counted = dialog().plan().numbers;
        QCOMPARE(counted, formatted(*eight::eightNumbers().from(pattern, 6, 55650139).numbers));
        // Counting starts with the current number itself and not with the one after it.
        QCOMPARE(counted.front(), std::u16string(u"55650139"));
        QVERIFY(std::all_of(counted.begin(), counted.end(), [](const std::u16string& number) {
            return eight::hasRightCheckDigit(number);
        }));
        QVERIFY(dialog().plan().sheet);
        // The decal has to hold all eight digits, not the seven without the check digit.
        QCOMPARE(dialog().plan().sheet->pages.front().decals.front().number,
                 std::u16string(u"55650139"));

        control<QRadioButton>("currentRadio")->setChecked(true);
        QCOMPARE(dialog().plan().numbers, std::vector<std::u16string>{u"55650139"});

        // The number the 8-digit window shows next is followed, and so is the series it fills in.
        dialog().followNumber(u"60012937", u"");
        QCOMPARE(control<QRadioButton>("currentRadio")->text(),
                 QStringLiteral("&Текущий номер: 6001293-7"));
        QCOMPARE(dialog().plan().numbers, std::vector<std::u16string>{u"60012937"});
        QCOMPARE(control<QLineEdit>("patternEdit")->text(), QStringLiteral("600?\?\?\?-?"));
        // A picture of a number whose check digit is wrong makes no decal.
        dialog().followNumber(u"60012938", u"");
        // The right ending is 7, so 60012938 is shown as the current number but gets no sheet, and
        // the message names the digit expected.
        QVERIFY(!dialog().plan().sheet);
        QCOMPARE(control<QLabel>("messageLabel")->text(),
                 QStringLiteral("Номер 6001293-8: неверная контрольная цифра, должна быть 7."));
        // Put right again, so that the button below has a proper number to add.
        dialog().followNumber(u"60012937", u"");

        auto* list = control<QPlainTextEdit>("listEdit");
        list->setPlainText(QStringLiteral("220-1234"));
        QTest::mouseClick(control<QPushButton>("addCurrentButton"), Qt::LeftButton);
        // A 7-digit number gets its dash after the third digit, an 8-digit one before the check
        // digit; both are read back from one list.
        QCOMPARE(list->toPlainText(), QStringLiteral("220-1234\n6001293-7"));
        QVERIFY(control<QRadioButton>("listRadio")->isChecked());
        QCOMPARE(dialog().plan().numbers, (std::vector<std::u16string>{u"2201234", u"60012937"}));
    }

    // Random numbers and numbers counted on take an 8-character pattern as well.
    void choosesEightDigitNumbersOfAPattern() {
        openWith(QStringLiteral("123"));
        const eight::EightPattern pattern = *eight::parseEightPattern(u"6001??3?");
        setText("countEdit", QStringLiteral("5"));
        setText("seedEdit", QStringLiteral("2024"));
        control<QRadioButton>("randomRadio")->setChecked(true);
        setText("patternEdit", QStringLiteral("6001??3?"));
        std::vector<std::u16string> want;
        const NumberSelection chosen = eight::eightNumbers().choose(pattern, 5, 2024);
        for (const std::uint32_t number : *chosen.numbers) {
            want.push_back(eight::formatEightDigit(number));
        }
        QCOMPARE(dialog().plan().numbers, want);
        QVERIFY(!isMarked(control<QLineEdit>("patternEdit")));
        QLineEdit* start = control<QLineEdit>("startEdit");
        start->selectAll();
        QTest::keyClicks(start, QStringLiteral("6001993-0"));
        QVERIFY(control<QRadioButton>("countOnRadio")->isChecked());
        // Fewer than asked for from there: the one there is is taken, and the dialog says so.
        QVERIFY(dialog().plan().sheet);
        QCOMPARE(dialog().plan().numbers.size(), 1U);
        QVERIFY(!isMarked(control<QLineEdit>("countEdit")));
        QVERIFY2(control<QLabel>("messageLabel")
                     ->text()
                     .contains(QStringLiteral("Шаблону 6001??3?, начиная с 6001993-0, подходит "
                                              "только 1 номер, а нужно 5: взят он один.")),
                 qPrintable(control<QLabel>("messageLabel")->text()));
        setText("startEdit", QStringLiteral("200-5000"));
        QVERIFY(isMarked(control<QLineEdit>("startEdit")));
    }

    // A list may mix 7- and 8-digit numbers; a wrong check digit is an error of its line, an
    // 8-digit number the 2005 table lacks is marked and printed.
    void tellsWhatIsWrongWithAnEightDigitLine() {
        openWith(QStringLiteral("123"));
        control<QRadioButton>("listRadio")->setChecked(true);
        auto* list = control<QPlainTextEdit>("listEdit");
        // The comma parts two numbers, while the space inside 5565 0139 belongs to one number, so
        // three lines give four numbers.
        list->setPlainText(QStringLiteral("220-1234, 5565 0139\n0000000-0\n6001293-7"));
        QCOMPARE(dialog().plan().numbers,
                 (std::vector<std::u16string>{u"2201234", u"55650139", u"00000000", u"60012937"}));
        QVERIFY(dialog().plan().sheet);
        // One mark, for 0000000-0: its check digit is right but the table lacks it, which is a
        // warning and leaves the sheet in place.
        QCOMPARE(list->extraSelections().size(), 1);
        putCursorOnLine(2);
        auto* message = control<QLabel>("messageLabel");
        QCOMPARE(message->text(), QStringLiteral("Строка 2 списка: номера 0000000-0 нет в "
                                                 "справочнике 2005 г.; он будет напечатан."));
        list->setPlainText(QStringLiteral("220-1234, 5565 0139\n0000000-0\n6001293-8"));
        QVERIFY(!dialog().plan().sheet);
        // The third line now ends in 8 instead of 7. That is an error, so a second mark appears
        // and the sheet is gone.
        QCOMPARE(list->extraSelections().size(), 2);
        putCursorOnLine(3);
        QCOMPARE(message->text(), QStringLiteral("Строка 3 списка: у номера 6001293-8 неверная "
                                                 "контрольная цифра, должна быть 7."));
        putCursorOnLine(1);
        QCOMPARE(message->text(), QStringLiteral("Строка 3 списка — у номера 6001293-8 неверная "
                                                 "контрольная цифра, должна быть 7."));
    }

    // The series keeps every digit of the current number but its serial places, at random by
    // the seed or counting on from the number itself.
    void choosesTheSeriesOfTheCurrentNumber() {
        openWith(QStringLiteral("123"));
        const std::u16string series = seriesPattern(kNumber, kTemplate);
        // The helper below reads seven places, so the length is made certain first.
        QCOMPARE(series.size(), std::size_t{7});
        // A number belongs to the series when it agrees in each place that is not a question mark
        // and is also a number of the wagon templates.
        const auto inSeries = [&series](const std::u16string& number) {
            for (std::size_t i = 0; i < 7; ++i) {
                if (series[i] != u'?' && series[i] != number[i]) {
                    return false;
                }
            }
            return isValidNumber(number);
        };
        QVERIFY(control<QRadioButton>("seriesRadio")->isChecked());
        setText("countEdit", QStringLiteral("6"));
        // The seed typed keeps the series and picks its random way.
        control<QRadioButton>("seriesCountOnRadio")->setChecked(true);
        auto* seed = control<QLineEdit>("seedEdit");
        seed->selectAll();
        // Typed by keys, because typing a seed is what moves the choice from counting on to random
        // numbers; setText() would not stand for the user's typing.
        QTest::keyClicks(seed, QStringLiteral("77"));
        QVERIFY(control<QRadioButton>("seriesRadio")->isChecked());
        QVERIFY(control<QRadioButton>("seriesRandomRadio")->isChecked());
        const std::vector<std::u16string> random = dialog().plan().numbers;
        QCOMPARE(random.size(), std::size_t{6});
        QVERIFY(std::all_of(random.begin(), random.end(), inSeries));
        setText("seedEdit", QStringLiteral("78"));
        // Another seed has to give another list, and going back to 77 the first one again, in the
        // same order.
        QVERIFY(dialog().plan().numbers != random);
        setText("seedEdit", QStringLiteral("77"));
        QCOMPARE(dialog().plan().numbers, random);

        // Picking the way of the series chooses the series.
        control<QRadioButton>("listRadio")->setChecked(true);
        control<QRadioButton>("seriesCountOnRadio")->setChecked(true);
        QVERIFY(control<QRadioButton>("seriesRadio")->isChecked());
        const std::vector<std::u16string> counted = dialog().plan().numbers;
        QCOMPARE(counted.size(), std::size_t{6});
        QCOMPARE(counted.front(), std::u16string(kNumber));
        // The strings have equal length, so their order as text is also their order as numbers.
        QVERIFY(std::is_sorted(counted.begin(), counted.end()));
        QVERIFY(std::all_of(counted.begin(), counted.end(), inSeries));
        // A set keeps one of each, so six entries prove that no number was counted twice.
        QCOMPARE(std::set<std::u16string>(counted.begin(), counted.end()).size(), std::size_t{6});
    }

    void showsTheSizeAsTyped() {
        openWith(QStringLiteral("123"));
        control<QRadioButton>("scaleRadio")->setChecked(true);
        // Typed as a bare name, which the dialog has to turn into the ratio 1:87.
        control<QComboBox>("scaleCombo")->setCurrentText(QStringLiteral("H0"));
        setText("prototypeEdit", QStringLiteral("200"));
        control<QSpinBox>("dpiSpin")->setValue(1200);
        // 200 / 87 = 2.2989 mm, 108.6 dots at 1200 dpi.
        QCOMPARE(control<QLabel>("sizeLabel")->text(),
                 QStringLiteral("Высота цифр: 2,3 мм (1:87), при 1200 dpi — 109 точек"));
        // 200 / 43.5 = 4.598 mm, shown as 4,6.
        control<QComboBox>("scaleCombo")->setCurrentText(QStringLiteral("1:43,5"));
        QVERIFY(control<QLabel>("sizeLabel")
                    ->text()
                    .startsWith(QStringLiteral("Высота цифр: 4,6 мм (1:43,5)")));
    }

    void previewFollowsEverySetting() {
        openWith(QStringLiteral("123"));
        chooseTenOnA5();
        checkPreviewShowsThePlan("opening");
        const Page* first = &dialog().plan().sheet->pages.front();
        const std::size_t texts = first->texts.size();
        const auto numbersOf = [](const Sheet& sheet) {
            std::vector<std::u16string> numbers;
            for (const PlacedDecal& decal : sheet.pages.front().decals) {
                numbers.push_back(decal.number);
            }
            return numbers;
        };
        const NumberPattern pattern = *parseNumberPattern(kTemplate);
        const std::vector<SettingChange> changes = {
            {"mirror", [&] { control<QCheckBox>("mirrorCheck")->setChecked(true); },
             [](const Sheet& sheet) { return sheet.style.mirror; }},
            {"knock-out", [&] { control<QCheckBox>("knockOutCheck")->setChecked(true); },
             [](const Sheet& sheet) { return sheet.style.knockOut; }},
            {"height", [&] { setText("heightEdit", QStringLiteral("4")); },
             [](const Sheet& sheet) { return sheet.size.digitHeight == 4; }},
            {"scale",
             [&] {
                 control<QRadioButton>("scaleRadio")->setChecked(true);
                 control<QComboBox>("scaleCombo")->setCurrentIndex(1);
                 setText("prototypeEdit", QStringLiteral("180"));
             },
             [](const Sheet& sheet) {
                 return sheet.size.scale == modelScalePresets()[1] &&
                        sheet.size.prototypeHeight == 180;
             }},
            {"margin", [&] { setText("marginEdit", QStringLiteral("15")); },
             [](const Sheet& sheet) {
                 const PlacedDecal& decal = sheet.pages.front().decals.front();
                 return decal.left == 15 && decal.top == 15;
             }},
            {"gap", [&] { setText("gapEdit", QStringLiteral("4")); },
             [](const Sheet& sheet) {
                 const std::vector<PlacedDecal>& decals = sheet.pages.front().decals;
                 return decals[1].top == decals[0].top &&
                        std::abs(decals[1].left - decals[0].left - decals[0].width - 4) < 1e-9;
             }},
            {"labels", [&] { control<QCheckBox>("labelsCheck")->setChecked(false); },
             [texts](const Sheet& sheet) { return sheet.pages.front().texts.size() < texts; }},
            {"paper",
             [&] {
                 auto* paper = control<QComboBox>("paperCombo");
                 paper->setCurrentIndex(paper->findData(QStringLiteral("Letter")));
             },
             [](const Sheet& sheet) { return sheet.pages.front().width == 215.9; }},
            {"seed", [&] { setText("seedEdit", QStringLiteral("43")); },
             [&](const Sheet& sheet) {
                 const NumberSelection selection = builtInValidNumbers().choose(pattern, 10, 43);
                 std::vector<std::u16string> chosen;
                 for (const std::uint32_t number : *selection.numbers) {
                     chosen.push_back(formatNumber(number));
                 }
                 return numbersOf(sheet) == chosen;
             }},
        };
        runChanges(changes);
        if (QTest::currentTestFailed()) {
            return;
        }

        // Impossible settings show why in place of the page, and nothing can be saved.
        auto* preview = control<SheetPreview>("preview");
        control<QRadioButton>("heightRadio")->setChecked(true);
        setText("heightEdit", QStringLiteral("80"));
        QVERIFY(preview->pageImage().isNull());
        QVERIFY(preview->reason().startsWith(QStringLiteral("Наклейка номера")));
        QCOMPARE(control<QLabel>("messageLabel")->text(), preview->reason());
        QVERIFY(!control<QPushButton>("saveButton")->isEnabled());
        QVERIFY(!control<QPushButton>("printButton")->isEnabled());
        setText("countEdit", QStringLiteral("0"));
        QVERIFY(preview->reason().startsWith(QStringLiteral("Сколько номеров")));
        setText("countEdit", QStringLiteral("10"));
        setText("heightEdit", QStringLiteral("4"));
        checkPreviewShowsThePlan("settings right again");
        QVERIFY(control<QPushButton>("saveButton")->isEnabled());
    }

    // Copies, skipped places, the colour, the ruler and the caption reach the sheet and its
    // preview.
    void sheetTakesCopiesSkipInkRulerAndCaption() {
        openWith(QStringLiteral("123"));
        chooseTenOnA5();
        // A copy and not a reference, because each change replaces the plan it comes from while
        // the checks still need the first page.
        const Page first = dialog().plan().sheet->pages.front();
        QVERIFY(!first.ruler.empty());
        const std::vector<SettingChange> changes = {
            {"copies", [&] { control<QSpinBox>("copiesSpin")->setValue(2); },
             [](const Sheet& sheet) {
                 const std::vector<PlacedDecal>& decals = sheet.pages.front().decals;
                 // Ten numbers twice make 20 decals, and the copies of a number stand side by
                 // side: the first two are alike and the third is the next number.
                 return decals.size() == 20 && decals[0].number == decals[1].number &&
                        decals[1].number != decals[2].number;
             }},
            {"skip", [&] { control<QSpinBox>("skipSpin")->setValue(3); },
             [&first](const Sheet& sheet) {
                 // Three places left free push the first decal out of the corner, so its left or
                 // its top must differ from the page kept above.
                 const PlacedDecal& decal = sheet.pages.front().decals.front();
                 return decal.left != first.decals.front().left ||
                        decal.top != first.decals.front().top;
             }},
            {"ink", [&] { setText("inkEdit", QStringLiteral("#8B1A1A")); },
             [](const Sheet& sheet) {
                 // The field's hexadecimal text is read pair by pair: #8B1A1A is red 0x8b, green
                 // 0x1a and blue 0x1a.
                 return sheet.style.ink == Ink{0x8b, 0x1a, 0x1a};
             }},
            {"ruler", [&] { control<QCheckBox>("rulerCheck")->setChecked(false); },
             [](const Sheet& sheet) { return sheet.pages.front().ruler.empty(); }},
            {"caption", [&] { control<QCheckBox>("captionCheck")->setChecked(false); },
             [](const Sheet& sheet) {
                 // Copies have put more labels on the page by now: look for the caption itself.
                 return std::none_of(
                     sheet.pages.front().texts.begin(), sheet.pages.front().texts.end(),
                     [](const TextLine& text) { return text.text.starts_with(u"VAGONUM"); });
             }},
        };
        runChanges(changes);
    }

    // As many places are skipped as the command line and the page skip, and no more: on a page
    // with room for them the decals start after them.
    void skipsAsManyPlacesAsTheCommandLine() {
        openWith(QStringLiteral("123"));
        chooseTenOnA5();
        auto* papers = control<QComboBox>("paperCombo");
        papers->setCurrentIndex(papers->findData(QStringLiteral("custom")));
        setText("paperEdit", QStringLiteral("2000x2000"));
        setText("heightEdit", QStringLiteral("0,5"));
        control<QCheckBox>("labelsCheck")->setChecked(false);
        QVERIFY(dialog().plan().sheet);
        const PlacedDecal first = dialog().plan().sheet->pages.front().decals.front();
        auto* skip = control<QSpinBox>("skipSpin");
        QApplication::setActiveWindow(&dialog());
        skip->setFocus();
        skip->selectAll();
        const QString most = QString::number(kMaxSheetNumbers);
        QTest::keyClicks(skip, most);
        QCOMPARE(skip->text(), most);
        QCOMPARE(dialog().plan().options.skip, std::size_t{kMaxSheetNumbers});
        QVERIFY2(dialog().plan().sheet, qPrintable(qs(dialog().plan().error)));
        const PlacedDecal after = dialog().plan().sheet->pages.front().decals.front();
        QVERIFY(after.top > first.top);
        skip->selectAll();
        // One more: its last digit is refused.
        QTest::keyClicks(skip, QString::number(kMaxSheetNumbers + 1));
        QCOMPARE(skip->value(), static_cast<int>(kMaxSheetNumbers / 10));
    }

    void choosesTheColour() {
        openWith(QStringLiteral("123"));
        auto* ink = control<QLineEdit>("inkEdit");
        QCOMPARE(ink->text(), QStringLiteral("#000000"));
        // Set before the click, since the button asks for the colour while it is being handled.
        m_script.colour = QColor(0x12, 0x34, 0xab);
        QTest::mouseClick(control<QPushButton>("inkButton"), Qt::LeftButton);
        // The field writes the colour in capitals with six digits, whatever the chooser returned
        // it as.
        QCOMPARE(ink->text(), QStringLiteral("#1234AB"));
        // The button shows the colour chosen.
        const QImage swatch =
            control<QPushButton>("inkButton")->icon().pixmap(QSize(16, 16)).toImage();
        // The pixel in the middle is looked at, so a border around the colour would not matter.
        QCOMPARE(swatch.pixelColor(swatch.width() / 2, swatch.height() / 2),
                 QColor(0x12, 0x34, 0xab));
        // The answer is now a cancelled choice, which must leave the field as it was.
        m_script.colour.reset();
        QTest::mouseClick(control<QPushButton>("inkButton"), Qt::LeftButton);
        QCOMPARE(ink->text(), QStringLiteral("#1234AB"));
    }

    // The field marked is the one the fault is in, and the size line keeps the size while
    // another setting is wrong.
    void marksTheFieldTheFaultIsIn_data() {
        // Each row spoils one setting of a sheet that is otherwise right, so exactly one field can
        // be at fault.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");   // typed into `field`; "" for no typing
        QTest::addColumn<QString>("paper");  // the paper list's choice
        QTest::addColumn<QString>("marked"); // the field marked
        QTest::addColumn<bool>("sized");     // the size line shows the size
        QTest::newRow("count") << "countEdit"
                               << "0"
                               << "A5"
                               << "countEdit" << true;
        QTest::newRow("seed") << "seedEdit"
                              << "x"
                              << "A5"
                              << "seedEdit" << true;
        QTest::newRow("pattern") << "patternEdit"
                                 << "abc"
                                 << "A5"
                                 << "patternEdit" << true;
        // The one row in which the size itself is unknown, so the size line shows a dash instead
        // of 3 mm.
        QTest::newRow("height") << "heightEdit"
                                << "0"
                                << "A5"
                                << "heightEdit" << false;
        QTest::newRow("margin") << "marginEdit"
                                << "x"
                                << "A5"
                                << "marginEdit" << true;
        QTest::newRow("gap") << "gapEdit"
                             << "-1"
                             << "A5"
                             << "gapEdit" << true;
        // The paper's own field counts only with the entry for a custom size, so this row picks
        // that entry as well.
        QTest::newRow("custom paper") << "paperEdit"
                                      << "abc"
                                      << "custom"
                                      << "paperEdit" << true;
        // Ten numbers cannot go on the one decal's page: the count asked for is marked, not the
        // paper's own field, which is not in use.
        QTest::newRow("own page") << ""
                                  << ""
                                  << "own"
                                  << "countEdit" << true;
        // A number sign and two digits, too few for a colour.
        QTest::newRow("ink") << "inkEdit"
                             << "#12"
                             << "A5"
                             << "inkEdit" << true;
    }
    void marksTheFieldTheFaultIsIn() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, paper);
        QFETCH(QString, marked);
        QFETCH(bool, sized);
        openWith(QStringLiteral("123"));
        chooseTenOnA5();
        auto* papers = control<QComboBox>("paperCombo");
        // Chosen before the text is typed, so that the field for a custom size is already in use
        // when it gets its text.
        papers->setCurrentIndex(papers->findData(paper));
        // The row with the decal's own page types nothing, as the choice of paper alone causes the
        // fault.
        if (!field.isEmpty()) {
            setText(field.toLatin1().constData(), text);
        }
        QVERIFY(!dialog().plan().sheet);
        const char* fields[] = {"patternEdit", "countEdit",  "seedEdit",     "startEdit",
                                "heightEdit",  "scaleCombo", "inkEdit",      "paperCombo",
                                "paperEdit",   "marginEdit", "gapEdit",      "copiesSpin",
                                "skipSpin",    "listEdit",   "prototypeEdit"};
        // Goes through the fields to make sure that the expected one is marked and that the others
        // are not.
        for (const char* name : fields) {
            auto* widget = control<QWidget>(name);
            QVERIFY2(isMarked(widget) == (marked == QLatin1String(name)), name);
        }
        // A mark on a disabled field would point the user to something that cannot be changed.
        QVERIFY(control<QWidget>(marked.toLatin1().constData())->isEnabled());
        const QString size = control<QLabel>("sizeLabel")->text();
        // 3 mm comes from chooseTenOnA5() and has to stay readable while, for example, the margin
        // is wrong.
        QVERIFY2(size.startsWith(sized ? QStringLiteral("Высота цифр: 3 мм")
                                       : QStringLiteral("Высота цифр: —")),
                 qPrintable(size));
    }

    // Counts are told in their Russian forms.
    void countsInRussianPluralForms_data() {
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("shown");
        // The rows cover the three Russian forms: 1, 21 and 161 take the singular, 2 and 22 the
        // form for a few, 5 and 11 the form for many. 11 is there because it ends in 1 and still
        // does not take the singular.
        QTest::newRow("1") << "1"
                           << "1 наклейка на 1 листе";
        QTest::newRow("2") << "2"
                           << "2 наклейки на 1 листе";
        QTest::newRow("5") << "5"
                           << "5 наклеек на 1 листе";
        QTest::newRow("11") << "11"
                            << "11 наклеек на 1 листе";
        QTest::newRow("21") << "21"
                            << "21 наклейка на 1 листе";
        QTest::newRow("22") << "22"
                            << "22 наклейки на 1 листе";
        // More than one page holds, so the sheets are counted in the plural too and the label says
        // that the first one is shown.
        QTest::newRow("161") << "161"
                             << "161 наклейка на 2 листах (показан первый)";
    }
    void countsInRussianPluralForms() {
        QFETCH(QString, count);
        QFETCH(QString, shown);
        openWith(QStringLiteral("123"));
        chooseTenOnA5();
        setText("heightEdit", QStringLiteral("2"));
        setText("countEdit", count);
        // Labels take up height on the page, so they are switched off to let more decals on it.
        control<QCheckBox>("labelsCheck")->setChecked(false);
        // Room for some 140 on a page.
        setText("heightEdit", QStringLiteral("4,2"));
        QCOMPARE(control<QLabel>("pagesLabel")->text(), shown);
    }

    // The count line names the page the preview shows, as the page box chooses it and as a
    // sheet grown shorter narrows it.
    void countNamesThePageShown() {
        openWith(QStringLiteral("123"));
        chooseTenOnA5();
        control<QCheckBox>("labelsCheck")->setChecked(false);
        setText("heightEdit", QStringLiteral("20"));
        setText("countEdit", QStringLiteral("33"));
        QCOMPARE(dialog().plan().sheet->pages.size(), std::size_t{5});
        auto* spin = control<QSpinBox>("pageSpin");
        QCOMPARE(spin->maximum(), 5);
        auto* label = control<QLabel>("pagesLabel");
        QCOMPARE(label->text(), QStringLiteral("33 наклейки на 5 листах (показан первый)"));
        spin->setValue(4);
        QCOMPARE(label->text(), QStringLiteral("33 наклейки на 5 листах (показан 4-й)"));
        setText("countEdit", QStringLiteral("15"));
        QCOMPARE(spin->maximum(), 3);
        QCOMPARE(label->text(), QStringLiteral("15 наклеек на 3 листах (показан 3-й)"));
        setText("countEdit", QStringLiteral("5"));
        QVERIFY(spin->isHidden());
        QCOMPARE(label->text(), QStringLiteral("5 наклеек на 1 листе"));
    }

    void savesManyFilesInPluralForms() {
        openWith(QStringLiteral("123"));
        chooseTenOnA5();
        // Seven decals of 20 mm digits to a page.
        setText("heightEdit", QStringLiteral("20"));
        control<QCheckBox>("labelsCheck")->setChecked(false);
        setText("countEdit", QStringLiteral("33"));
        // Seven to a page: four pages hold 28 and the last five decals need a fifth.
        QCOMPARE(dialog().plan().sheet->pages.size(), std::size_t{5});
        QVERIFY(control<QLabel>("pagesLabel")
                    ->text()
                    .startsWith(QStringLiteral("33 наклейки на 5 листах")));
        // A folder of its own, so that the files in it can simply be counted.
        const QDir out(path(QStringLiteral("five")));
        QVERIFY(QDir().mkpath(out.path()));
        // SVG holds one page a file, so one name given makes five files.
        QVERIFY(dialog().saveAs(out.filePath(QStringLiteral("five.svg"))));
        QCOMPARE(out.entryList(QDir::Files).size(), 5);
        QVERIFY2(control<QLabel>("messageLabel")
                     ->text()
                     .startsWith(QStringLiteral("Сохранено 5 файлов: ")),
                 qPrintable(control<QLabel>("messageLabel")->text()));
    }

    // The group of what no home printer prints: each value is open only with its switch, the
    // white plate's not with white ink, which is the plate itself, and the marks only with a
    // paper; each has a name of its own for a screen reader and its help as a tool tip.
    void opensTheWhiteCutAndMarkValuesWithTheirSwitches() {
        openWith(QStringLiteral("123"));
        auto* box = control<QGroupBox>("whiteCutBox");
        QCOMPARE(box->title(), QStringLiteral("Белое и резка"));
        const char* values[] = {"chokeEdit", "cutDistanceEdit", "markInsetEdit", "markLengthEdit",
                                "markThicknessEdit"};
        QSet<QString> names;
        for (const char* name : values) {
            auto* edit = control<QLineEdit>(name);
            QVERIFY2(box->isAncestorOf(edit), name);
            QVERIFY2(!edit->isEnabled(), name);
            QVERIFY2(!edit->toolTip().isEmpty(), name);
            QVERIFY2(!edit->accessibleName().isEmpty() && !names.contains(edit->accessibleName()),
                     name);
            names.insert(edit->accessibleName());
        }
        const auto open = [this](const char* name) { return control<QWidget>(name)->isEnabled(); };
        control<QCheckBox>("whiteCheck")->setChecked(true);
        QVERIFY(open("chokeEdit"));
        setText("inkEdit", QStringLiteral("Белый"));
        QVERIFY(!open("whiteCheck"));
        QVERIFY(!open("chokeEdit"));
        setText("inkEdit", QStringLiteral("#000000"));
        QVERIFY(open("whiteCheck") && open("chokeEdit"));
        control<QCheckBox>("cutCheck")->setChecked(true);
        QVERIFY(open("cutDistanceEdit"));
        QVERIFY(!open("markInsetEdit"));
        control<QCheckBox>("marksCheck")->setChecked(true);
        QVERIFY(open("markInsetEdit") && open("markLengthEdit") && open("markThicknessEdit"));
        auto* paper = control<QComboBox>("paperCombo");
        paper->setCurrentIndex(paper->findData(QStringLiteral("own")));
        QVERIFY(!open("marksCheck") && !open("markInsetEdit") && !open("markThicknessEdit"));
        QVERIFY(open("cutDistanceEdit"));
        // A closed field's text is kept, and no fault of the sheet.
        paper->setCurrentIndex(paper->findData(QStringLiteral("A4")));
        control<QCheckBox>("marksCheck")->setChecked(false);
        setText("markLengthEdit", QStringLiteral("много"));
        QVERIFY(dialog().plan().sheet);
        QCOMPARE(control<QLineEdit>("markLengthEdit")->text(), QStringLiteral("много"));
    }

    // Saved as SVG with a white plate and cut lines, the sheet's next save writes files beside
    // its page, and the status names them.
    void namesTheFilesASaveWritesBesideItsPages() {
        openWith(QStringLiteral("123"));
        chooseTenOnA5();
        QCOMPARE(control<QLabel>("messageLabel")->text(), QString());
        const QDir out(path(QStringLiteral("sides")));
        QVERIFY(QDir().mkpath(out.path()));
        QVERIFY(dialog().saveAs(out.filePath(QStringLiteral("лист.svg"))));
        control<QCheckBox>("whiteCheck")->setChecked(true);
        QCOMPARE(control<QLabel>("messageLabel")->text(),
                 QStringLiteral("Будут записаны файлы: лист.svg и лист-white.svg."));
        control<QCheckBox>("cutCheck")->setChecked(true);
        QCOMPARE(control<QLabel>("messageLabel")->text(),
                 QStringLiteral("Будут записаны файлы: лист.svg, лист-white.svg, лист-cut.svg и "
                                "лист-cut.dxf."));
    }

    // The files a save names are the files it writes, each as the core's writers make it: the
    // page, its white plate and its cut lines for SVG and PNG, the mask alone for DXF; and a later
    // save without cut lines takes the earlier ones away with its pages.
    void writesTheSideFilesItNames() {
        openWith(QStringLiteral("123"));
        chooseTenOnA5();
        control<QCheckBox>("whiteCheck")->setChecked(true);
        control<QCheckBox>("cutCheck")->setChecked(true);
        QVERIFY(dialog().plan().sheet);
        const Sheet sheet = *dialog().plan().sheet;
        QCOMPARE(sheet.pages.size(), std::size_t{1});
        const QDir out(path(QStringLiteral("written")));
        QVERIFY(QDir().mkpath(out.path()));
        const auto bytes = [](const std::string& text) {
            return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
        };
        const auto files = [&out] { return out.entryList(QDir::Files | QDir::Hidden, QDir::Name); };

        QVERIFY(dialog().saveAs(out.filePath(QStringLiteral("лист.svg"))));
        QCOMPARE(files(),
                 (QStringList{QStringLiteral("лист-cut.dxf"), QStringLiteral("лист-cut.svg"),
                              QStringLiteral("лист-white.svg"), QStringLiteral("лист.svg")}));
        QCOMPARE(uitest::readAll(out.filePath(QStringLiteral("лист.svg"))),
                 bytes(sheetPageSvg(sheet, 0)));
        QCOMPARE(uitest::readAll(out.filePath(QStringLiteral("лист-white.svg"))),
                 bytes(sheetPageWhiteSvg(sheet, 0)));
        QCOMPARE(uitest::readAll(out.filePath(QStringLiteral("лист-cut.svg"))),
                 bytes(sheetPageCutSvg(sheet, 0)));
        QCOMPARE(uitest::readAll(out.filePath(QStringLiteral("лист-cut.dxf"))),
                 bytes(sheetPageDxf(sheet, 0, DxfContent::Cut)));

        QVERIFY(dialog().saveAs(out.filePath(QStringLiteral("маска.dxf"))));
        QCOMPARE(uitest::readAll(out.filePath(QStringLiteral("маска.dxf"))),
                 bytes(sheetPageDxf(sheet, 0, DxfContent::Mask)));
        QVERIFY(!QFileInfo::exists(out.filePath(QStringLiteral("маска-cut.dxf"))));

        control<QCheckBox>("cutCheck")->setChecked(false);
        QVERIFY(dialog().saveAs(out.filePath(QStringLiteral("лист.svg"))));
        QCOMPARE(files(), (QStringList{QStringLiteral("лист-white.svg"), QStringLiteral("лист.svg"),
                                       QStringLiteral("маска.dxf")}));
    }

    // A save leaves the name's set holding its own pages alone: the pages of an earlier save
    // that it has not are named in the question and removed with it, and what this program did
    // not write stays.
    void removesPagesOfAnEarlierSaveThatTheNewOneHasNot() {
        openWith(QStringLiteral("123"));
        chooseTenOnA5();
        // Seven decals of 20 mm digits to a page.
        setText("heightEdit", QStringLiteral("20"));
        control<QCheckBox>("labelsCheck")->setChecked(false);
        setText("countEdit", QStringLiteral("33"));
        QCOMPARE(dialog().plan().sheet->pages.size(), std::size_t{5});
        const QDir out(path(QStringLiteral("set")));
        QVERIFY(QDir().mkpath(out.path()));
        const QString name = out.filePath(QStringLiteral("train.svg"));
        QVERIFY(dialog().saveAs(name));
        QFile foreign(out.filePath(QStringLiteral("train-6.svg")));
        QVERIFY(foreign.open(QIODevice::WriteOnly) && foreign.write("not ours") == 8);
        foreign.close();
        const auto files = [&out] {
            return out.entryList(QDir::Files | QDir::Hidden, QDir::Name).join(QLatin1Char(' '));
        };
        const auto paths = [&out](std::initializer_list<const char*> names) {
            QStringList all;
            for (const char* n : names) {
                all.append(out.filePath(QString::fromLatin1(n)));
            }
            return all.join(QLatin1Char('|'));
        };

        setText("countEdit", QStringLiteral("10"));
        QCOMPARE(dialog().plan().sheet->pages.size(), std::size_t{2});
        m_script.replace = false;
        QVERIFY(!dialog().saveAs(name));
        QCOMPARE(m_script.replaceQuestions, QStringList{paths({"train-1.svg", "train-2.svg"})});
        QCOMPARE(m_script.removeQuestions,
                 QStringList{paths({"train-3.svg", "train-4.svg", "train-5.svg"})});
        QCOMPARE(files(), QStringLiteral("train-1.svg train-2.svg train-3.svg train-4.svg "
                                         "train-5.svg train-6.svg"));

        m_script.replace = true;
        QVERIFY(dialog().saveAs(name));
        QCOMPARE(files(), QStringLiteral("train-1.svg train-2.svg train-6.svg"));
        QCOMPARE(readAll(out.filePath(QStringLiteral("train-6.svg"))), QByteArray("not ours"));
        const QString note = control<QLabel>("messageLabel")->text();
        QVERIFY2(note.startsWith(QStringLiteral("Сохранены 2 файла: ")), qPrintable(note));
        QVERIFY2(note.endsWith(QStringLiteral(". Удалены 3 лишних листа прежнего сохранения: "
                                              "train-3.svg … train-5.svg")),
                 qPrintable(note));

        // One page is the name itself, and the numbered ones go.
        m_script.replaceQuestions.clear();
        m_script.removeQuestions.clear();
        control<QRadioButton>("currentRadio")->setChecked(true);
        QCOMPARE(dialog().plan().sheet->pages.size(), std::size_t{1});
        QVERIFY(dialog().saveAs(name));
        QCOMPARE(m_script.replaceQuestions, QStringList{QString()});
        QCOMPARE(m_script.removeQuestions, QStringList{paths({"train-1.svg", "train-2.svg"})});
        QCOMPARE(files(), QStringLiteral("train-6.svg train.svg"));
        QVERIFY2(control<QLabel>("messageLabel")
                     ->text()
                     .endsWith(QStringLiteral(". Удалены 2 лишних листа прежнего сохранения: "
                                              "train-1.svg, train-2.svg")),
                 qPrintable(control<QLabel>("messageLabel")->text()));
    }

    // A marked line of the list tells what is wrong with it, as its tool tip and in the
    // message line while the text cursor is on it.
    void tellsWhatIsWrongWithALine() {
        openWith(QStringLiteral("123"));
        control<QRadioButton>("listRadio")->setChecked(true);
        auto* list = control<QPlainTextEdit>("listEdit");
        list->setPlainText(QStringLiteral("220-1234\nабв\n9999999"));
        // Kept before the cursor moves: this is what the message line has to return to on a line
        // without a fault.
        const QString planned = qs(dialog().plan().error);
        auto* message = control<QLabel>("messageLabel");
        putCursorOnLine(2);
        QCOMPARE(message->text(),
                 QStringLiteral("Строка 2 списка: «абв» — не 7- и не 8-значный номер."));
        putCursorOnLine(3);
        QCOMPARE(message->text(), QStringLiteral("Строка 3 списка: «9999999» — номер, которого нет "
                                                 "ни в одном шаблоне; он будет напечатан."));
        // The first line is good, so the message goes back to the plan's own error.
        putCursorOnLine(1);
        QCOMPARE(message->text(), planned);

        // Gives the tool tip of a line, or an empty string when none appears. The event is sent by
        // hand, so no waiting for the mouse to rest is needed.
        const auto tipAt = [list](int line) {
            const QTextBlock block = list->document()->findBlockByNumber(line - 1);
            QTextCursor cursor(block);
            // A few pixels to the right of the line's start, so that the point lies on its first
            // character. The event needs the point both in the viewport and on the screen.
            const QPoint where = list->cursorRect(cursor).center() + QPoint(4, 0);
            QHelpEvent help(QEvent::ToolTip, where, list->viewport()->mapToGlobal(where));
            QApplication::sendEvent(list->viewport(), &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        // The line without a fault is asked first, while no earlier tip can still be on the
        // screen.
        QCOMPARE(tipAt(1), QString());
        QCOMPARE(tipAt(2), QStringLiteral("Строка 2 списка: «абв» — не 7- и не 8-значный номер."));
        QVERIFY(tipAt(3).startsWith(QStringLiteral("Строка 3 списка: «9999999»")));
    }

    // A list of several faulty lines is summed up in one sentence naming them, under the preview
    // and in its place; the line under the cursor still tells its own fault, by its text alone.
    void sumsUpSeveralFaultyLines() {
        openWith(QStringLiteral("123"));
        control<QRadioButton>("listRadio")->setChecked(true);
        auto* list = control<QPlainTextEdit>("listEdit");
        list->setPlainText(QStringLiteral("220-1234, где\n2201235\nабв"));
        const QString summary = QStringLiteral(
            "Ошибки в 2 строках списка: 1 и 3; они отмечены в списке, и у каждой сказано, что в "
            "ней не так.");
        QCOMPARE(control<QLabel>("messageLabel")->text(), summary);
        putCursorOnLine(3);
        QCOMPARE(control<QLabel>("messageLabel")->text(),
                 QStringLiteral("Строка 3 списка: «абв» — не 7- и не 8-значный номер."));
        putCursorOnLine(1);
        QCOMPARE(control<QLabel>("messageLabel")->text(),
                 QStringLiteral("Строка 1 списка: «где» — не 7- и не 8-значный номер."));
        putCursorOnLine(2);
        QCOMPARE(control<QLabel>("messageLabel")->text(), summary);
    }

    // Several numbers a line, a number with a space and a byte-order mark: the marks stand on
    // the lines they are about.
    void marksTheLinesOfAListOfManyNumbersALine() {
        openWith(QStringLiteral("123"));
        control<QRadioButton>("listRadio")->setChecked(true);
        auto* list = control<QPlainTextEdit>("listEdit");
        // Starts with a byte-order mark, which must not spoil the first number. The first line
        // holds two numbers, one of them written with a space; the third has a word beside a good
        // number, and on the fourth a space parts two numbers.
        list->setPlainText(QStringLiteral("\uFEFF220-1234, 220 1237\n\nабв; 220-1235\n9999999 "
                                          "2201236"));
        QList<int> lines;
        for (const QTextEdit::ExtraSelection& mark : list->extraSelections()) {
            // Turned into line numbers from 1. The empty second line counts, so the marks are on 3
            // and 4 and not on 2 and 3.
            lines.append(mark.cursor.blockNumber() + 1);
        }
        QCOMPARE(lines, (QList<int>{3, 4}));
        list->setPlainText(QStringLiteral("220-1234, 220 1237\n\n9999999 2201236"));
        // A space joins 220 and 1237 into one number of seven digits, but parts 9999999 from
        // 2201236, which are whole by themselves.
        QCOMPARE(dialog().plan().numbers,
                 (std::vector<std::u16string>{u"2201234", u"2201237", u"9999999", u"2201236"}));
        // Emptied before it is filled again, or the two marks of the first text would stay in it.
        lines.clear();
        for (const QTextEdit::ExtraSelection& mark : list->extraSelections()) {
            lines.append(mark.cursor.blockNumber() + 1);
        }
        QCOMPARE(lines, (QList<int>{3}));
    }

    // A line separator inside a paragraph, as text pasted from some pages holds, ends a line of
    // the list: the marks and the message line count it so.
    void countsALineSeparatorAsALineEnd() {
        openWith(QStringLiteral("123"));
        control<QRadioButton>("listRadio")->setChecked(true);
        auto* list = control<QPlainTextEdit>("listEdit");
        list->setPlainText(QStringLiteral("220-1234\u2028абв\n9999999"));
        // The separator ends a line but not a paragraph, so three lines of the list lie in two
        // blocks, and block numbers no longer give the line.
        QCOMPARE(list->document()->blockCount(), 2);
        const QList<QTextEdit::ExtraSelection> marks = list->extraSelections();
        QCOMPARE(marks.size(), 2);
        QCOMPARE(marks[0].cursor.blockNumber(), 0);
        // 220-1234 takes positions 0 to 7 and the separator 8, so the word of the second line
        // starts at 9 in the same block.
        QCOMPARE(marks[0].cursor.positionInBlock(), 9);
        QCOMPARE(marks[1].cursor.blockNumber(), 1);
        QApplication::setActiveWindow(&dialog());
        list->setFocus();
        // The second block is the third line of the list, and the message must say 3.
        QTextCursor cursor(list->document()->findBlockByNumber(1));
        list->setTextCursor(cursor);
        QVERIFY(control<QLabel>("messageLabel")
                    ->text()
                    .startsWith(QStringLiteral("Строка 3 списка: «9999999»")));
        cursor.setPosition(10);
        list->setTextCursor(cursor);
        QCOMPARE(control<QLabel>("messageLabel")->text(),
                 QStringLiteral("Строка 2 списка: «абв» — не 7- и не 8-значный номер."));
    }

    // A long list of many marks is marked wherever it is scrolled to, and a line far down, after
    // a line separator, is told of by its own number, also once lines above it are taken away.
    void marksALongListWhereverItIsScrolledTo() {
        openWith(QStringLiteral("123"));
        control<QRadioButton>("listRadio")->setChecked(true);
        auto* list = control<QPlainTextEdit>("listEdit");
        QStringList lines;
        for (int block = 0; block < 3000; ++block) {
            lines.append(block % 2 == 0 ? QStringLiteral("220-1234") : QStringLiteral("9999999"));
        }
        lines[999] = QStringLiteral("220-1234\u20289999999"); // lines 1000 and 1001
        list->setPlainText(lines.join(QLatin1Char('\n')));
        QCOMPARE(dialog().plan().marks.size(), std::size_t{1500});
        // The block and the place in it of each mark.
        const auto marked = [list] {
            QList<std::pair<int, int>> places;
            for (const QTextEdit::ExtraSelection& mark : list->extraSelections()) {
                places.append({mark.cursor.blockNumber(), mark.cursor.positionInBlock()});
            }
            return places;
        };
        // The message line with the text cursor at `where`.
        const auto says = [this, list](const QTextCursor& where) {
            QApplication::setActiveWindow(&dialog());
            list->setFocus();
            list->setTextCursor(where);
            return control<QLabel>("messageLabel")->text();
        };
        QVERIFY(marked().contains({1, 0}));
        QTextCursor middle(list->document()->findBlockByNumber(999));
        middle.setPosition(middle.position() + 9);
        QVERIFY2(says(middle).startsWith(QStringLiteral("Строка 1001 списка: «9999999»")),
                 qPrintable(control<QLabel>("messageLabel")->text()));
        list->verticalScrollBar()->setValue(990);
        QVERIFY(marked().contains({999, 9}));

        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        QVERIFY(marked().contains({2999, 0}));
        const QTextCursor last(list->document()->lastBlock());
        QVERIFY2(says(last).startsWith(QStringLiteral("Строка 3001 списка: «9999999»")),
                 qPrintable(control<QLabel>("messageLabel")->text()));

        QTextCursor top(list->document());
        top.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor, 2);
        top.removeSelectedText();
        QVERIFY2(says(QTextCursor(list->document()->lastBlock()))
                     .startsWith(QStringLiteral("Строка 2999 списка: «9999999»")),
                 qPrintable(control<QLabel>("messageLabel")->text()));
        QVERIFY(marked().contains({2997, 0}));
    }

    // The list shows each scale with its ratio and reads it back; a scale typed still counts.
    void listsScalesWithTheirRatios() {
        openWith(QStringLiteral("123"));
        auto* scales = control<QComboBox>("scaleCombo");
        QCOMPARE(scales->count(), static_cast<int>(modelScalePresets().size()));
        QCOMPARE(scales->itemText(2), QStringLiteral("H0 (1:87)"));
        for (int i = 0; i < scales->count(); ++i) {
            const ModelScale& preset = modelScalePresets()[static_cast<std::size_t>(i)];
            // The entry's text has a name and a ratio, and choosing it must give back the preset
            // itself; the loop shows this for each preset.
            QCOMPARE(scales->itemText(i), qs(scaleLabel(preset)));
            scales->setCurrentIndex(i);
            QCOMPARE(dialog().plan().size->scale, preset);
        }
        scales->setCurrentText(QStringLiteral("1:64"));
        // 64 is not asked for from the list: the ratio is read from the text typed into it.
        QCOMPARE(dialog().plan().size->scale->ratio, 64.0);
    }

    // Thin strokes and a PNG too large are told of, and the sheet can still be saved.
    void warnsWithoutRefusing() {
        openWith(QStringLiteral("123"));
        chooseTenOnA5();
        auto* dpi = control<QSpinBox>("dpiSpin");
        auto* message = control<QLabel>("messageLabel");
        const auto shown = [this] {
            QStringList warnings;
            for (const std::u16string& warning : dialog().plan().warnings) {
                warnings << qs(warning);
            }
            return warnings.join(QLatin1Char(' '));
        };
        dpi->setValue(1200);
        QVERIFY(dialog().plan().warnings.empty());
        QCOMPARE(message->text(), QString());
        // At 72 dpi a stroke of 3 mm digits is less than 2 dots; A5 at 9600 dpi is some
        // 56 000 × 79 000 pixels.
        for (const int value : {72, 9600}) {
            dpi->setValue(value);
            QVERIFY2(!dialog().plan().warnings.empty(), qPrintable(QString::number(value)));
            QVERIFY(dialog().plan().sheet);
            QVERIFY(control<QPushButton>("saveButton")->isEnabled());
            QCOMPARE(message->text(), shown());
        }
        dpi->setValue(1200);
        QCOMPARE(message->text(), QString());
        // 0,2 mm digits have strokes under 0,05 mm.
        setText("heightEdit", QStringLiteral("0,2"));
        QVERIFY(dialog().plan().sheet);
        QVERIFY(!dialog().plan().warnings.empty());
        QCOMPARE(message->text(), shown());

        // White digits are not seen on white paper; a white knock-out's ground is.
        setText("heightEdit", QStringLiteral("3"));
        QCOMPARE(message->text(), QString());
        setText("inkEdit", QStringLiteral("FFFFFF"));
        QVERIFY(dialog().plan().sheet);
        QVERIFY2(message->text().startsWith(QStringLiteral("Цифры цвета #FFFFFF")),
                 qPrintable(message->text()));
        control<QCheckBox>("knockOutCheck")->setChecked(true);
        QCOMPARE(message->text(), QString());
    }

    // The files are those the command line writes for the same values: byte for byte, and the
    // PDF page for page, since it records when it was made.
    void savesWhatTheCommandLineExports_data() {
        QTest::addColumn<QString>("suffix");
        // SVG and PNG files are compared by their bytes, PDF files by their rendered pages.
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
        // The rest of the slot depends on there being two pages: the names with page numbers and
        // the plural in the message.
        QCOMPARE(pages, 2);
        // A PDF holds every page; every other format takes a file for each.
        QStringList files{name};
        if (suffix != QLatin1String("pdf")) {
            files.clear();
            for (int page = 1; page <= pages; ++page) {
                // The page number goes before the suffix and starts at 1: sheet-1.svg and
                // sheet-2.svg.
                files << QStringLiteral("sheet-%1.%2").arg(page).arg(suffix);
            }
        }

        // Two folders, so that both programs can write the same file names.
        const QDir out(m_folder.filePath(QStringLiteral("dialog")));
        const QDir cli(m_folder.filePath(QStringLiteral("cli")));
        QVERIFY(QDir().mkpath(out.path()) && QDir().mkpath(cli.path()));
        // The name is put in the script before the click, because the button asks for it at once.
        m_script.name = out.filePath(name);
        QTest::mouseClick(control<QPushButton>("saveButton"), Qt::LeftButton);
        // "Сохранено: …" for one file, "Сохранены 2 файла: …" for two.
        const QString saved = files.size() == 1
                                  ? QStringLiteral("Сохранено: ")
                                  : QStringLiteral("Сохранены %1 файла: ").arg(files.size());
        QVERIFY2(control<QLabel>("messageLabel")->text().startsWith(saved),
                 qPrintable(control<QLabel>("messageLabel")->text()));

        // These repeat what chooseTenOnA5() and the lines above set in the dialog. A value changed
        // in one place has to be changed in the other, or the files differ.
        QStringList args =
            cliArgs() + QStringList{"--height", "9",        "--paper", "A5",
                                    "--margin", "8",        "--gap",   "1,5",
                                    "--labels", "--mirror", "-o",      cli.filePath(name)};
        // The command line takes a resolution for PNG alone.
        if (suffix == QLatin1String("png")) {
            args << "--dpi"
                 << "300";
        }
        // The path of the program comes from the build as a macro. An exit code other than 0, or a
        // program that did not run, fails here before any file is compared.
        QCOMPARE(runProgram(QStringLiteral(VAGONUM_CLI), QStringList{"export"} + args), 0);
        for (const QString& file : files) {
            const QByteArray ours = readAll(out.filePath(file));
            const QByteArray theirs = readAll(cli.filePath(file));
            // Two files that could not be read would both be empty and compare as equal, so this
            // comes first.
            QVERIFY2(!ours.isEmpty(), qPrintable(file));
            if (suffix != QLatin1String("pdf")) {
                QVERIFY2(ours == theirs, qPrintable(file));
                continue;
            }
            for (int page = 1; page <= pages; ++page) {
                // Each page is rendered into the folder of its own PDF, since the picture has the
                // same name there for both programs.
                const QImage a = renderPdfPage(out.filePath(file), page, 100, out.path());
                const QImage b = renderPdfPage(cli.filePath(file), page, 100, cli.path());
                // A rendering that failed on both sides would give two equal null images.
                QVERIFY(!a.isNull());
                QVERIFY2(a == b, qPrintable(QStringLiteral("page %1").arg(page)));
            }
        }
    }

    // The first name offered is in a folder that is there: the last file's while its folder
    // is, else the documents folder if there is one, else the home folder.
    void offersAFolderThatIsThere_data() {
        QTest::addColumn<bool>("documents");
        QTest::addColumn<QString>("lastFolder"); // "" for no file saved yet
        QTest::addColumn<bool>("lastFolderThere");
        QTest::addColumn<QString>("offered");
        // The rows go through the three choices in their order: the last folder, the documents
        // folder, the home folder. A name saved before is kept even when its folder is not.
        QTest::newRow("first save, no documents folder")
            << false << "" << false << "home/2001230.pdf";
        QTest::newRow("first save") << true << "" << false << "home/Documents/2001230.pdf";
        QTest::newRow("last folder") << true << "home/decals" << true << "home/decals/old.svg";
        QTest::newRow("last folder gone")
            << true << "home/decals" << false << "home/Documents/old.svg";
        QTest::newRow("last folder gone, no documents folder")
            << false << "home/decals" << false << "home/old.svg";
    }
    void offersAFolderThatIsThere() {
        QFETCH(bool, documents);
        QFETCH(QString, lastFolder);
        QFETCH(bool, lastFolderThere);
        QFETCH(QString, offered);
        const QTemporaryDir root;
        const QDir base(root.path());
        QVERIFY(base.mkpath(QStringLiteral("home/config")));
        // Kept before they are changed, as the later slots run in the same process and need the
        // real values.
        const QByteArray home = qgetenv("HOME");
        const QByteArray config = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", base.filePath(QStringLiteral("home")).toLocal8Bit());
        // The new folder is empty, so no settings in it can send the documents folder elsewhere;
        // it is Documents under the home folder.
        qputenv("XDG_CONFIG_HOME", base.filePath(QStringLiteral("home/config")).toLocal8Bit());
        // A guard, because a failed check returns from the middle of the slot and the environment
        // has to be put back then as well.
        const auto restore = qScopeGuard([&] {
            qputenv("HOME", home);
            qputenv("XDG_CONFIG_HOME", config);
        });
        if (documents) {
            QVERIFY(base.mkpath(QStringLiteral("home/Documents")));
        }
        if (!lastFolder.isEmpty()) {
            QVERIFY(base.mkpath(lastFolder));
            openWith(QStringLiteral("123"));
            control<QRadioButton>("currentRadio")->setChecked(true);
            // The last folder is made known by a real save into it. The folder is removed
            // afterwards where the row wants it gone, since it has to exist for the save.
            QVERIFY(dialog().saveAs(base.filePath(lastFolder + QStringLiteral("/old.svg"))));
            if (!lastFolderThere) {
                QVERIFY(QDir(base.filePath(lastFolder)).removeRecursively());
            }
            dialog().reject();
        }
        openWith(QStringLiteral("123"));
        // With the current number chosen, the first name offered is the number itself:
        // 2001230.pdf.
        control<QRadioButton>("currentRadio")->setChecked(true);
        // The script's name is empty, so the question is recorded and then cancelled, and no file
        // is written.
        dialog().save();
        // saveAs() above was given its name and did not ask, so this is the only question.
        QCOMPARE(m_script.offered.size(), 1);
        QCOMPARE(m_script.offered.front(), base.filePath(offered));
    }

    void asksBeforeReplacingAndKeepsTheOldFileOnFailure() {
        openWith(QStringLiteral("123"));
        const QString name = path(QStringLiteral("old.svg"));
        QFile old(name);
        // Three bytes that no export would write, so the old contents can be told from any new
        // ones.
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        old.close();

        m_script.name = name;
        m_script.replace = false;
        dialog().save();
        // One question with one name in it, and after the refusal the file still has its old
        // bytes.
        QCOMPARE(m_script.replaceQuestions, QStringList{name});
        QCOMPARE(readAll(name), QByteArray("old"));

        // Writing stops at the file size limit: the old file stays whole and nothing is left
        // beside it.
        bool saved = false;
        {
            // The limit lasts for the inner block alone, so that reading the file and reporting
            // the results happen without it. 100 bytes are too few for the sheet.
            const vagonum::test::FileSizeLimit limit(100);
            QVERIFY(limit.ok());
            m_script.replace = true;
            // The result is kept in a variable outside the block and checked after the limit has
            // ended.
            saved = dialog().saveAs(name);
        }
        QVERIFY(!saved);
        QCOMPARE(readAll(name), QByteArray("old"));
        QVERIFY(control<QLabel>("messageLabel")
                    ->text()
                    .startsWith(QStringLiteral("Не удалось записать файл")));
        // Looks for a half-written or temporary file as well. This is why earlier slots may leave
        // no file directly in this folder.
        QCOMPARE(QDir(m_folder.path()).entryList(QDir::Files), QStringList{"old.svg"});

        // A suffix of no known format is refused, and the message names the formats that can be
        // used.
        QVERIFY(!dialog().saveAs(path(QStringLiteral("sheet.txt"))));
        QVERIFY(control<QLabel>("messageLabel")->text().contains(QStringLiteral(".pdf")));
    }

    // An export of 100 MB or more asks first, saying how many files and about how many
    // megabytes; No writes nothing, and a smaller export asks nothing.
    void asksBeforeALargeExport() {
        openWith(QStringLiteral("123"));
        control<QRadioButton>("randomRadio")->setChecked(true);
        setText("patternEdit", qs(kTemplate));
        setText("countEdit", QStringLiteral("500"));
        setText("seedEdit", QStringLiteral("1"));
        control<QRadioButton>("heightRadio")->setChecked(true);
        setText("heightEdit", QStringLiteral("3"));
        auto* paper = control<QComboBox>("paperCombo");
        paper->setCurrentIndex(paper->findData(QStringLiteral("A4")));
        QTemporaryDir own;
        QVERIFY(own.isValid());
        QDir folder(own.path());
        const auto path = [&own](const QString& name) { return own.filePath(name); };
        const auto files = [&folder] { return folder.entryList(QDir::Files, QDir::Name); };

        QVERIFY(dialog().saveAs(path(QStringLiteral("small.svg"))));
        QCOMPARE(m_script.largeQuestions, QStringList());
        QCOMPARE(files().size(), static_cast<qsizetype>(dialog().plan().sheet->pages.size()));
        for (const QString& file : files()) {
            QVERIFY(folder.remove(file));
        }

        // 50,000 decals: some 120 MB of SVG, and some 300 MB of PNG at 4700 dpi.
        control<QSpinBox>("copiesSpin")->setValue(100);
        QVERIFY(dialog().plan().sheet);
        const auto pages = static_cast<int>(dialog().plan().sheet->pages.size());
        const QRegularExpression question(
            QStringLiteral("^Буд(ет записан|ут записаны|ет записано) (\\d+) (файл|файла|файлов), "
                           "около (\\d+) МБ\\. Продолжить\\?$"));
        m_script.goOn = false;
        control<QSpinBox>("dpiSpin")->setValue(4700);
        for (const char* name : {"large.svg", "large.png"}) {
            m_script.largeQuestions.clear();
            QVERIFY2(!dialog().saveAs(path(QString::fromLatin1(name))), name);
            QCOMPARE(m_script.largeQuestions.size(), 1);
            const QRegularExpressionMatch asked = question.match(m_script.largeQuestions[0]);
            QVERIFY2(asked.hasMatch(), qPrintable(m_script.largeQuestions[0]));
            QCOMPARE(asked.captured(2).toInt(), pages);
            QCOMPARE(files(), QStringList());
        }
        QCOMPARE(m_script.replaceQuestions, QStringList());

        m_script.goOn = true;
        m_script.largeQuestions.clear();
        QVERIFY(dialog().saveAs(path(QStringLiteral("large.svg"))));
        QCOMPARE(m_script.largeQuestions.size(), 1);
        QCOMPARE(files().size(), pages);
        qint64 bytes = 0;
        for (const QFileInfo& file : folder.entryInfoList(QDir::Files)) {
            bytes += file.size();
        }
        // About what was written, rounded to two digits.
        const double megabytes = question.match(m_script.largeQuestions[0]).captured(4).toDouble();
        QVERIFY2(
            std::abs(megabytes - static_cast<double>(bytes) / 1e6) <
                0.15 * static_cast<double>(bytes) / 1e6,
            qPrintable(m_script.largeQuestions[0] + QStringLiteral(" for %1 bytes").arg(bytes)));
    }

    // A printed page has the digits as high as asked: 7 mm digits are 70 pixels at 254 dpi.
    void printsAtTrueSize() {
        openWith(QStringLiteral("123"));
        control<QRadioButton>("currentRadio")->setChecked(true);
        control<QRadioButton>("heightRadio")->setChecked(true);
        setText("heightEdit", QStringLiteral("7"));
        auto* paper = control<QComboBox>("paperCombo");
        paper->setCurrentIndex(paper->findData(QStringLiteral("A4")));
        setText("marginEdit", QStringLiteral("10"));

        const QString pdf = path(QStringLiteral("printed.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        // Printing into a PDF file takes the way of a real printer without needing one.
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
        // Looks at the top-left 60 by 40 mm of the page, where the decal is. `top` stays at the
        // first row with a dark pixel and `bottom` moves on to the last.
        for (int y = 0; y < 400; ++y) {
            // One byte a pixel, since the page was rendered in grey; below 128 counts as ink.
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
        // The 10 mm margin is 100 pixels, and the digits start 6 rows further down.
        QCOMPARE(top, 100 + 6);
        // Both end rows count, hence the 1: rows 106 to 175 are 70, which is 7 mm.
        QCOMPARE(bottom - top + 1, 70);
    }

    void remembersItsSettings() {
        openWith(QStringLiteral("123"));
        chooseTenOnA5();
        control<QCheckBox>("knockOutCheck")->setChecked(true);
        control<QSpinBox>("dpiSpin")->setValue(600);
        control<QSpinBox>("copiesSpin")->setValue(3);
        control<QSpinBox>("skipSpin")->setValue(4);
        setText("inkEdit", QStringLiteral("#8B1A1A"));
        control<QCheckBox>("rulerCheck")->setChecked(false);
        control<QCheckBox>("captionCheck")->setChecked(false);
        control<QRadioButton>("seriesCountOnRadio")->setChecked(true);
        control<QComboBox>("scaleCombo")->setCurrentIndex(3);
        control<QCheckBox>("whiteCheck")->setChecked(true);
        setText("chokeEdit", QStringLiteral("0,2"));
        control<QCheckBox>("cutCheck")->setChecked(true);
        setText("cutDistanceEdit", QStringLiteral("1,5"));
        control<QCheckBox>("marksCheck")->setChecked(true);
        setText("markInsetEdit", QStringLiteral("12"));
        setText("markLengthEdit", QStringLiteral("15"));
        setText("markThicknessEdit", QStringLiteral("0,4"));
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
        QCOMPARE(control<QSpinBox>("copiesSpin")->value(), 3);
        QCOMPARE(control<QSpinBox>("skipSpin")->value(), 4);
        QCOMPARE(control<QLineEdit>("inkEdit")->text(), QStringLiteral("#8B1A1A"));
        QVERIFY(!control<QCheckBox>("rulerCheck")->isChecked());
        QVERIFY(!control<QCheckBox>("captionCheck")->isChecked());
        QVERIFY(control<QRadioButton>("seriesCountOnRadio")->isChecked());
        QCOMPARE(control<QComboBox>("scaleCombo")->currentIndex(), 3);
        QVERIFY(control<QCheckBox>("whiteCheck")->isChecked());
        QCOMPARE(control<QLineEdit>("chokeEdit")->text(), QStringLiteral("0,2"));
        QVERIFY(control<QCheckBox>("cutCheck")->isChecked());
        QCOMPARE(control<QLineEdit>("cutDistanceEdit")->text(), QStringLiteral("1,5"));
        QVERIFY(control<QCheckBox>("marksCheck")->isChecked());
        QCOMPARE(control<QLineEdit>("markInsetEdit")->text(), QStringLiteral("12"));
        QCOMPARE(control<QLineEdit>("markLengthEdit")->text(), QStringLiteral("15"));
        QCOMPARE(control<QLineEdit>("markThicknessEdit")->text(), QStringLiteral("0,4"));

        // A scale kept by its name alone, as earlier versions kept it, is the list's entry.
        QSettings settings(QSettings::UserScope, QStringLiteral("VAGONUM"),
                           QStringLiteral("VAGONUM"));
        settings.setValue(QStringLiteral("export/scale"), QStringLiteral("H0"));
        settings.sync();
        m_window = std::make_unique<MainWindow>();
        QCOMPARE(control<QComboBox>("scaleCombo")->currentIndex(), 2);
    }

    // Stored values that no longer fit are not shown as others: a paper no longer in the list
    // stays in the field of a paper's own size, a resolution out of its limits gives way to the
    // usual one, and the dialog says so when it opens.
    void showsStoredValuesThatNoLongerFit() {
        {
            QSettings settings(QSettings::UserScope, QStringLiteral("VAGONUM"),
                               QStringLiteral("VAGONUM"));
            settings.setValue(QStringLiteral("export/paper"), QStringLiteral("A3"));
            settings.setValue(QStringLiteral("export/dpi"), 20000);
            settings.sync();
        }
        m_window = std::make_unique<MainWindow>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        dialog().setPrompts(std::make_unique<ScriptedPrompts>(m_script));
        openWith(QStringLiteral("123"));
        QCOMPARE(control<QComboBox>("paperCombo")->currentData().toString(),
                 QStringLiteral("custom"));
        QCOMPARE(control<QLineEdit>("paperEdit")->text(), QStringLiteral("A3"));
        QCOMPARE(control<QSpinBox>("dpiSpin")->value(), 1200);
        QCOMPARE(control<QLabel>("messageLabel")->text(),
                 QStringLiteral("Не все сохранённые настройки подошли, вместо них взяты обычные: "
                                "бумага «A3» (её нет в списке, она оставлена в поле своего "
                                "размера); разрешение PNG, dpi (1200)."));
        // The note goes with the first change of the settings.
        control<QComboBox>("paperCombo")->setCurrentIndex(0);
        QVERIFY(!control<QLabel>("messageLabel")->text().startsWith(QStringLiteral("Не все")));
        QVERIFY(dialog().plan().sheet);
    }

    // The natural size measured with a ruler is kept as soon as it is taken, and the next
    // dialog's natural size is the corrected one; a kept correction no ruler could give is none.
    void keepsTheScreensCalibration() {
        openWith(QStringLiteral("123"));
        auto* preview = control<SheetPreview>("preview");
        preview->showActualSize();
        const double own = preview->pixelsPerMm();
        QTest::mouseClick(control<QToolButton>("calibrateButton"), Qt::LeftButton);
        auto* calibration = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(calibration != nullptr);
        QCOMPARE(calibration->objectName(), QStringLiteral("calibrationDialog"));
        QTest::keyClicks(calibration->findChild<QLineEdit*>(QStringLiteral("measuredEdit")),
                         QStringLiteral("12,5"));
        QTest::mouseClick(calibration->findChild<QPushButton*>(QStringLiteral("okButton")),
                          Qt::LeftButton);
        QCOMPARE(preview->pixelsPerMm(), own * 10 / 12.5);
        const auto kept = [] {
            return QSettings(QSettings::UserScope, QStringLiteral("VAGONUM"),
                             QStringLiteral("VAGONUM"))
                .value(QStringLiteral("screen/naturalSizeCorrection"));
        };
        QCOMPARE(kept().toDouble(), 0.8);

        m_window = std::make_unique<MainWindow>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        openWith(QStringLiteral("123"));
        preview = control<SheetPreview>("preview");
        QCOMPARE(preview->screenCorrection(), 0.8);
        preview->showActualSize();
        QCOMPARE(preview->pixelsPerMm(), own * 10 / 12.5);

        // Reset, the screen's own scale is kept too.
        QTest::mouseClick(control<QToolButton>("calibrateButton"), Qt::LeftButton);
        calibration = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(calibration != nullptr);
        QTest::mouseClick(calibration->findChild<QPushButton*>(QStringLiteral("resetButton")),
                          Qt::LeftButton);
        QCOMPARE(preview->pixelsPerMm(), own);
        QCOMPARE(kept().toDouble(), 1.0);

        for (const QVariant& damaged : {QVariant(QStringLiteral("много")), QVariant(7.0)}) {
            {
                QSettings settings(QSettings::UserScope, QStringLiteral("VAGONUM"),
                                   QStringLiteral("VAGONUM"));
                settings.setValue(QStringLiteral("screen/naturalSizeCorrection"), damaged);
                settings.sync();
            }
            m_window = std::make_unique<MainWindow>();
            QCOMPARE(control<SheetPreview>("preview")->screenCorrection(), 1.0);
        }
    }

    // The main window closed with the dialog still open beside it keeps the dialog's settings.
    void keepsItsSettingsWhenTheMainWindowCloses() {
        openWith(QStringLiteral("123"));
        control<QSpinBox>("copiesSpin")->setValue(2);
        // The dialog was not closed first, so its settings must be stored on the way out. The
        // assignment builds the new window before it destroys the old one.
        m_window = std::make_unique<MainWindow>();
        QCOMPARE(control<QSpinBox>("copiesSpin")->value(), 2);
    }

    // A first run rules and captions its sheets and prints one copy of each number in black.
    void startsWithTheUsualSheet() {
        // The defaults can be seen here because cleanup() empties the settings after each slot.
        openWith(QStringLiteral("123"));
        QVERIFY(control<QCheckBox>("rulerCheck")->isChecked());
        QVERIFY(control<QCheckBox>("captionCheck")->isChecked());
        QCOMPARE(control<QSpinBox>("copiesSpin")->value(), 1);
        QCOMPARE(control<QSpinBox>("skipSpin")->value(), 0);
        QCOMPARE(control<QSpinBox>("copiesSpin")->maximum(), 100);
        QCOMPARE(control<QLineEdit>("inkEdit")->text(), QStringLiteral("#000000"));
    }

    // Every control is reached by Tab, and no two mnemonics share a letter.
    void isUsableByKeyboard() {
        openWith(QStringLiteral("123"));
        QSet<QChar> letters;
        // Captures the character after an ampersand, the letter that works together with Alt.
        const QRegularExpression mnemonic(QStringLiteral("&([^&])"));
        for (const QWidget* widget : dialog().findChildren<QWidget*>()) {
            QString text;
            // Buttons carry their own mnemonic and labels that of their field, so both take part.
            // Check boxes and radio buttons are buttons here as well.
            if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
                text = button->text();
            } else if (const auto* label = qobject_cast<const QLabel*>(widget)) {
                text = label->text();
            }
            const QRegularExpressionMatch match = mnemonic.match(text);
            if (match.hasMatch()) {
                const QChar letter = match.captured(1).at(0).toLower();
                // In lower case, so that the same letter written large and small counts as a
                // clash; the text of the second one is printed.
                QVERIFY2(!letters.contains(letter), qPrintable(text));
                letters.insert(letter);
            }
        }
    }

    // Tab goes through every setting in reading order, then the buttons, and round again;
    // Enter presses the button that has the focus, and no other.
    void tabGoesThroughEverySettingInOrder() {
        openWith(QStringLiteral("123"));
        auto* paper = control<QComboBox>("paperCombo");
        paper->setCurrentIndex(paper->findData(QStringLiteral("custom")));
        const char* order[] = {
            "currentRadio",      "seriesRadio",   "seriesRandomRadio", "seriesCountOnRadio",
            "randomRadio",       "countOnRadio",  "startEdit",         "patternEdit",
            "countEdit",         "seedEdit",      "newSeedButton",     "listRadio",
            "addCurrentButton",  "listEdit",      "heightRadio",       "heightEdit",
            "scaleRadio",        "scaleCombo",    "prototypeEdit",     "knockOutCheck",
            "mirrorCheck",       "inkEdit",       "inkButton",         "paperCombo",
            "paperEdit",         "marginEdit",    "gapEdit",           "labelsCheck",
            "copiesSpin",        "skipSpin",      "rulerCheck",        "captionCheck",
            "dpiSpin",           "whiteCheck",    "chokeEdit",         "cutCheck",
            "cutDistanceEdit",   "marksCheck",    "markInsetEdit",     "markLengthEdit",
            "markThicknessEdit", "zoomFitButton", "zoomNaturalButton", "calibrateButton",
            "zoomOutButton",     "zoomInButton",  "pageView",          "saveButton",
            "printButton",       "previewButton", "closeButton"};
        // A group of radio buttons is one stop (the arrows move within it), so the buttons
        // are checked by group; every other control is reached in its place.
        QStringList expected;
        for (const char* name : order) {
            auto* widget = control<QWidget>(name);
            if (widget->isEnabled() && qobject_cast<QRadioButton*>(widget) == nullptr) {
                expected << QString::fromLatin1(name);
            }
        }
        const auto focusedName = [] {
            QWidget* focused = QApplication::focusWidget();
            // The edit inside a spin box or a list that is typed into stands for its control.
            while (focused != nullptr && focused->objectName().startsWith(QLatin1String("qt_"))) {
                focused = focused->parentWidget();
            }
            return focused == nullptr ? QString() : focused->objectName();
        };
        QApplication::setActiveWindow(&dialog());
        control<QWidget>("startEdit")->setFocus(Qt::TabFocusReason);
        QStringList reached{focusedName()};
        QSet<QString> radios;
        for (int i = 0; i < 100 && (reached.size() == 1 || reached.back() != reached.front());
             ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            const QString name = focusedName();
            if (qobject_cast<QRadioButton*>(QApplication::focusWidget()) != nullptr) {
                radios.insert(name);
            } else {
                reached << name;
            }
        }
        // The start field is the first control that is no radio button; round again, Tab
        // comes back to it.
        expected << expected.front();
        QCOMPARE(reached, expected);
        const QStringList groups[] = {
            {"currentRadio", "seriesRadio", "randomRadio", "countOnRadio", "listRadio"},
            {"heightRadio", "scaleRadio"}};
        for (const QStringList& group : groups) {
            QVERIFY2(std::any_of(group.begin(), group.end(),
                                 [&radios](const QString& name) { return radios.contains(name); }),
                     qPrintable(group.join(QLatin1Char(' '))));
        }

        auto* seed = control<QLineEdit>("seedEdit");
        const QString before = seed->text();
        control<QPushButton>("newSeedButton")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(seed->text() != before);
        control<QPushButton>("addCurrentButton")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(control<QPlainTextEdit>("listEdit")
                    ->toPlainText()
                    .endsWith(QStringLiteral("200-1230")));
        setText("paperEdit", QStringLiteral("100x150"));
        QVERIFY(dialog().plan().sheet);
        control<QLineEdit>("countEdit")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(m_script.offered.size(), 0);
        control<QPushButton>("saveButton")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(m_script.offered.size(), 1);
        QVERIFY(dialog().isVisible());
    }

    void textsFit_data() { dialogtest::FaceForTest::addRows(); }
    void textsFit() {
        QFETCH(QString, family);
        // Set before the window is built, so that its controls are laid out with this font, and
        // held until the end of the slot.
        const dialogtest::FaceForTest face(family);
        // The window made by init() still has the usual font, so it is replaced.
        m_window = std::make_unique<MainWindow>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        openWith(QStringLiteral("123"));
        control<QComboBox>("paperCombo")->setCurrentIndex(3);
        // Lets the dialog take the size its layout wants, which is then compared with the height
        // of the screen.
        dialog().adjustSize();
        dialogtest::checkTextsFit(dialog());
        QVERIFY(dialog().frameGeometry().height() <=
                dialog().screen()->availableGeometry().height());
    }

    // As opened, the dialog lies on the screen with its preview and buttons in view, and
    // every setting can be scrolled into view whole.
    // The dialog opens beside the window whose number it takes, on the side with more room, and
    // covers that window only where the screen has no room for even its least width: the next
    // number is composed there while the dialog shows it.
    void opensBesideTheWindowItFollows_data() {
        QTest::addColumn<bool>("eight");
        QTest::addColumn<int>("place"); // -1 at the screen's left edge, 0 centred, 1 at its right
        QTest::newRow("the main window at the left") << false << -1;
        QTest::newRow("the main window centred") << false << 0;
        QTest::newRow("the main window at the right") << false << 1;
        QTest::newRow("the 8-digit window at the left") << true << -1;
        QTest::newRow("the 8-digit window at the right") << true << 1;
    }
    void opensBesideTheWindowItFollows() {
        QFETCH(bool, eight);
        QFETCH(int, place);
        QWidget* window = m_window.get();
        if (eight) {
            window = &m_window->eightWindow();
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
        }
        const QRect screen = window->screen()->availableGeometry();
        // Lower than the screen's top, so that lining the tops up shows.
        const int top =
            screen.top() + std::max(0, screen.height() - window->frameGeometry().height()) / 3;
        const int left = place < 0   ? screen.left()
                         : place > 0 ? screen.right() + 1 - window->frameGeometry().width()
                                     : screen.center().x() - window->frameGeometry().width() / 2;
        window->move(left, top);
        QCoreApplication::processEvents();
        const auto open = [&] {
            const QRect before = window->frameGeometry();
            window->findChild<QAction*>(QStringLiteral("printExport"))->trigger();
            QVERIFY(dialog().isVisible());
            QCOMPARE(window->frameGeometry(), before);
        };
        const auto checkBeside = [&] {
            const QRect other = window->frameGeometry();
            const QRect frame = dialog().frameGeometry();
            const QString where = QStringLiteral("dialog %1,%2 %3x%4 beside %5,%6 %7x%8 on %9x%10")
                                      .arg(frame.x())
                                      .arg(frame.y())
                                      .arg(frame.width())
                                      .arg(frame.height())
                                      .arg(other.x())
                                      .arg(other.y())
                                      .arg(other.width())
                                      .arg(other.height())
                                      .arg(screen.width())
                                      .arg(screen.height());
            QVERIFY2(screen.contains(frame), qPrintable(where));
            QVERIFY2(frame.top() == std::min(other.top(), screen.bottom() + 1 - frame.height()),
                     qPrintable(where));
            const int right = screen.right() - other.right();
            const int leftRoom = other.left() - screen.left();
            const int room = std::max(right, leftRoom);
            const int wanted = dialog().sizeHint().width() + frame.width() - dialog().width();
            const bool onRight = frame.center().x() > other.center().x();
            QVERIFY2(onRight == (right >= leftRoom || right >= wanted), qPrintable(where));
            const int covered = frame.intersected(other).width();
            QVERIFY2(frame.width() <= std::max(wanted, room), qPrintable(where));
            if (covered > 0) {
                // Only by what its least width lacks, at the screen's edge on the roomier side.
                QVERIFY2(covered == std::min(other.width(), frame.width() - room),
                         qPrintable(where +
                                    QStringLiteral(" covered %1 room %2").arg(covered).arg(room)));
                QVERIFY2(onRight ? frame.right() == screen.right() : frame.left() == screen.left(),
                         qPrintable(where));
                const QSize now = dialog().size();
                dialog().resize(now.width() - 1, now.height());
                QCOMPARE(dialog().size(), now);
            } else {
                QVERIFY2(frame.width() >= std::min(wanted, room) && frame.width() <= room,
                         qPrintable(where));
                QVERIFY2(onRight ? frame.left() == other.right() + 1
                                 : frame.right() == other.left() - 1,
                         qPrintable(where));
            }
        };
        open();
        checkBeside();
        // A longer count line of the settings chosen there keeps the dialog as wide, where
        // growing would take it past the screen's edge.
        const int opened = dialog().frameGeometry().width();
        control<QRadioButton>("randomRadio")->setChecked(true);
        setText("patternEdit", QStringLiteral("200***0"));
        setText("countEdit", QStringLiteral("16"));
        control<QSpinBox>("copiesSpin")->setValue(2);
        QCoreApplication::processEvents();
        QVERIFY2(control<QLabel>("pagesLabel")->text().contains(QStringLiteral("16 номеров")),
                 qPrintable(control<QLabel>("pagesLabel")->text()));
        QCOMPARE(dialog().frameGeometry().width(), opened);
        QVERIFY(screen.contains(dialog().frameGeometry()));
        // Opened again after the window moved, it is beside the window again.
        dialog().reject();
        window->move(
            place < 0 ? screen.right() + 1 - window->frameGeometry().width() : screen.left(), top);
        QCoreApplication::processEvents();
        open();
        checkBeside();
    }

    // As opened, the dialog lies on the screen with its preview and buttons in view, and
    // every setting can be scrolled into view whole.
    void fitsTheScreen() {
        openWith(QStringLiteral("123"));
        auto* paper = control<QComboBox>("paperCombo");
        paper->setCurrentIndex(paper->findData(QStringLiteral("custom")));
        // Choosing the custom size can change the layout; the waiting events are handled before
        // anything is measured.
        QCoreApplication::processEvents();
        const QRect screen = dialog().screen()->availableGeometry();
        QVERIFY2(screen.contains(dialog().frameGeometry()),
                 qPrintable(QStringLiteral("%1×%2 on %3×%4")
                                .arg(dialog().frameGeometry().width())
                                .arg(dialog().frameGeometry().height())
                                .arg(screen.width())
                                .arg(screen.height())));
        const QRect inside = dialog().rect();
        // These have to be in view without scrolling, unlike the settings. The button's or line's
        // whole rectangle is compared with the dialog's.
        for (const char* name : {"saveButton", "printButton", "previewButton", "closeButton",
                                 "preview", "messageLabel"}) {
            auto* widget = control<QWidget>(name);
            QVERIFY2(widget->isVisible(), name);
            QVERIFY2(inside.contains(QRect(widget->mapTo(&dialog(), QPoint(0, 0)), widget->size())),
                     name);
        }
        // A preview squeezed to a strip would still be inside the dialog, so it also has to keep a
        // useful height.
        QVERIFY(control<QWidget>("preview")->height() >= 160);
        auto* area = dialog().findChild<QScrollArea*>(QStringLiteral("settingsArea"));
        QWidget* view = area->viewport();
        for (QWidget* setting : area->widget()->findChildren<QWidget*>()) {
            // Left out are hidden controls, unnamed ones, Qt's own inner parts, and the direct
            // children of the area, which can be groups higher than the view.
            if (!setting->isVisibleTo(&dialog()) || setting->objectName().isEmpty() ||
                setting->objectName().startsWith(QLatin1String("qt_")) ||
                setting->parentWidget() == area->widget()) {
                continue;
            }
            // Scrolled so that its bottom is in view; the scroll area's own scrolling shows
            // only an edit's cursor.
            const int top = setting->mapTo(area->widget(), QPoint(0, 0)).y();
            // A control 30 high at 700 in a view of 500 needs the value 230, which puts its lower
            // edge at the view's lower edge. Near the top the sum is negative and 0 is used.
            area->verticalScrollBar()->setValue(
                std::max(0, top + setting->height() - view->height()));
            const QRect where(setting->mapTo(view, QPoint(0, 0)), setting->size());
            // The whole rectangle counts, its width too, so a control cut off at the side fails
            // although scrolling down reached it.
            QVERIFY2(view->rect().contains(where),
                     qPrintable(setting->objectName() + QStringLiteral(" %1,%2 %3x%4 in %5x%6")
                                                            .arg(where.x())
                                                            .arg(where.y())
                                                            .arg(where.width())
                                                            .arg(where.height())
                                                            .arg(view->width())
                                                            .arg(view->height())));
        }
        dialogtest::checkTextsFit(dialog());
    }
};

} // namespace
} // namespace vagonum::ui

// Creates a plain QApplication and runs the slots in the order in which they are declared.
QTEST_MAIN(vagonum::ui::ExportDialogTest)
#include "export_dialog_test.moc"
