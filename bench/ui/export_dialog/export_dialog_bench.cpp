#include "../../run_benchmarks.h"
#include "application.h"
#include "catalogue/number_list.h"
#include "export_dialog.h"
#include "main_window.h"
#include "sheet_preview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBlock>
#include <benchmark/benchmark.h>

namespace {

// findChild searches all descendants and gives null unless both type and object name match.
// runChange uses the result unchecked, so the names here must follow the dialog's.
template <typename T>
T* control(QWidget& dialog, const char* name) {
    return dialog.findChild<T*>(QString::fromLatin1(name));
}

// A setting changes with 100 H0 numbers on A4 chosen, and the preview shows the first page
// again: the sheet laid out anew, the page drawn at the screen's resolution and painted.
enum class Change { Variant, TypedHeight, Ink };

void runChange(benchmark::State& state, Change what) {
    vagonum::ui::MainWindow window;
    window.show();
    window.showExportDialog();
    vagonum::ui::ExportDialog& dialog = window.exportDialog();
    // A preview about 900 pixels high, some 3 pixels to the millimetre of A4.
    dialog.resize(1300, 980);
    QCoreApplication::processEvents();
    control<QRadioButton>(dialog, "randomRadio")->setChecked(true);
    control<QLineEdit>(dialog, "countEdit")->setText(QStringLiteral("100"));
    control<QRadioButton>(dialog, "scaleRadio")->setChecked(true);
    control<QComboBox>(dialog, "scaleCombo")->setCurrentText(QStringLiteral("H0"));
    control<QLineEdit>(dialog, "prototypeEdit")->setText(QStringLiteral("200"));
    auto* preview = control<vagonum::ui::SheetPreview>(dialog, "preview");
    auto* mirror = control<QCheckBox>(dialog, "mirrorCheck");
    auto* prototype = control<QLineEdit>(dialog, "prototypeEdit");
    auto* ink = control<QLineEdit>(dialog, "inkEdit");
    bool flip = false;
    for (auto _ : state) {
        // The value must differ each time, as Qt signals no change for a repeated one. The height
        // starts at 200, so the first pass types 210 and the second 200.
        flip = !flip;
        switch (what) {
        case Change::Variant:
            mirror->setChecked(flip);
            break;
        case Change::TypedHeight:
            prototype->setText(flip ? QStringLiteral("210") : QStringLiteral("200"));
            break;
        case Change::Ink:
            ink->setText(flip ? QStringLiteral("#8B1A1A") : QStringLiteral("#000000"));
            break;
        }
        // repaint paints before it returns, whereas update would leave the painting to the event
        // loop, outside this iteration.
        preview->repaint();
        benchmark::DoNotOptimize(preview->pageImage());
    }
    // Checked once after the loop, outside the timing, so that a run without a full preview
    // reports an error instead of a time.
    if (!dialog.plan().sheet || dialog.plan().numbers.size() != 100 ||
        preview->pageImage().isNull()) {
        state.SkipWithError("no preview of 100 numbers was drawn");
        return;
    }
    state.counters["preview_px"] = preview->pageImage().width() * preview->pageImage().height();
}

void BM_PreviewAfterVariantChange(benchmark::State& state) {
    runChange(state, Change::Variant);
}
BENCHMARK(BM_PreviewAfterVariantChange)->Unit(benchmark::kMillisecond);

void BM_PreviewAfterTypedHeight(benchmark::State& state) {
    runChange(state, Change::TypedHeight);
}
BENCHMARK(BM_PreviewAfterTypedHeight)->Unit(benchmark::kMillisecond);

void BM_PreviewAfterInkChange(benchmark::State& state) {
    runChange(state, Change::Ink);
}
BENCHMARK(BM_PreviewAfterInkChange)->Unit(benchmark::kMillisecond);

// A list of `lines` distinct numbers, one a line, of which every other one fits no template and
// is marked, as a list pasted from a wagon register may be.
QString numberList(int lines) {
    QString list;
    std::uint32_t valid = 2000000;
    std::uint32_t unknown = 9000000;
    for (int line = 0; line < lines; ++line) {
        std::uint32_t& next = line % 2 == 0 ? valid : unknown;
        while (vagonum::isValidNumber(vagonum::formatNumber(next)) != (line % 2 == 0)) {
            ++next;
        }
        list += QString::fromStdU16String(vagonum::formatNumber(next++));
        list += QLatin1Char('\n');
    }
    list.chop(1);
    return list;
}

// The list chosen and kept in the settings, as a run that printed it leaves them.
void storeList(int lines) {
    QSettings settings(QSettings::UserScope, QStringLiteral("VAGONUM"), QStringLiteral("VAGONUM"));
    settings.beginGroup(QStringLiteral("export"));
    settings.setValue(QStringLiteral("source"), 3);
    settings.setValue(QStringLiteral("list"), numberList(lines));
    settings.setValue(QStringLiteral("paper"), QStringLiteral("A4"));
}

bool planned(const vagonum::ui::ExportDialog& dialog, int lines) {
    return dialog.plan().sheet && dialog.plan().numbers.size() == static_cast<std::size_t>(lines) &&
           dialog.plan().marks.size() == static_cast<std::size_t>(lines / 2);
}

// The dialog is opened with a stored list: it reads the list, marks its lines, lays the sheet
// out and shows it, until the window is idle.
void BM_OpenWithStoredList(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    storeList(lines);
    QWidget owner;
    owner.show();
    bool right = true;
    for (auto _ : state) {
        auto dialog = std::make_unique<vagonum::ui::ExportDialog>(&owner);
        dialog->openFor({}, {}, false);
        QCoreApplication::processEvents();
        state.PauseTiming();
        right = right && planned(*dialog, lines);
        // Closing keeps the settings, which is not what is measured.
        dialog.reset();
        storeList(lines);
        state.ResumeTiming();
    }
    if (!right) {
        state.SkipWithError("the list was not planned");
    }
}
BENCHMARK(BM_OpenWithStoredList)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A key typed into a list of 100,000 lines, and taken back by the next: the list is read and
// marked again and the sheet laid out anew, until the window is idle. A space goes at the end of
// the middle line; a new line at the start of the first, which moves every line after it.
enum class Typed { SpaceInTheMiddle, NewLineAtTheTop };

void runKeystroke(benchmark::State& state, Typed what) {
    const int lines = 100000;
    storeList(lines);
    QWidget owner;
    owner.show();
    vagonum::ui::ExportDialog dialog(&owner);
    dialog.openFor({}, {}, false);
    QCoreApplication::processEvents();
    auto* list = control<QPlainTextEdit>(dialog, "listEdit");
    list->setFocus();
    const bool top = what == Typed::NewLineAtTheTop;
    QTextCursor cursor(list->document()->findBlockByNumber(top ? 0 : lines / 2));
    if (!top) {
        cursor.movePosition(QTextCursor::EndOfBlock);
    }
    list->setTextCursor(cursor);
    const Qt::Key key = top ? Qt::Key_Return : Qt::Key_Space;
    const QString text = top ? QStringLiteral("\r") : QStringLiteral(" ");
    bool typed = false;
    for (auto _ : state) {
        typed = !typed;
        QKeyEvent press(QEvent::KeyPress, typed ? key : Qt::Key_Backspace, Qt::NoModifier,
                        typed ? text : QString());
        QCoreApplication::sendEvent(list, &press);
        QCoreApplication::processEvents();
    }
    if (!planned(dialog, lines)) {
        state.SkipWithError("the list was not planned");
    }
}

void BM_KeystrokeInLongList(benchmark::State& state) {
    runKeystroke(state, Typed::SpaceInTheMiddle);
}
BENCHMARK(BM_KeystrokeInLongList)->Unit(benchmark::kMillisecond);

void BM_NewLineAtTopOfLongList(benchmark::State& state) {
    runKeystroke(state, Typed::NewLineAtTheTop);
}
BENCHMARK(BM_NewLineAtTopOfLongList)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    vagonum::ui::Application app(argc, argv);
    // The dialog keeps its settings; a run of the benchmark leaves the user's alone.
    const QTemporaryDir settings;
    // setPath affects only QSettings objects made later, so it comes before the benchmarks make
    // their windows.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    return vagonum::bench::runBenchmarks(argc, argv);
}
