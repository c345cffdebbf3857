/*
 * Times how long the export dialog's preview takes to follow one changed setting: a check box, a
 * typed height or an ink colour. Each benchmark hands its Change to runChange, which fills in the
 * dialog once, then alternates that setting between two values in the timed loop and repaints. The
 * main function picks the offscreen platform before the application exists, as Qt reads it then.
 */
#include "../../run_benchmarks.h"
#include "application.h"
#include "export_dialog.h"
#include "main_window.h"
#include "sheet_preview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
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
