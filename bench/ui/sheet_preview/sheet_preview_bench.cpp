#include "../../run_benchmarks.h"
#include "application.h"
#include "catalogue/number_list.h"
#include "sheet/decal.h"
#include "sheet_preview.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using vagonum::ui::SheetPreview;

// An A4 sheet of 100 H0 numbers: 200 mm digits at 1:87, 2.3 mm on the decal.
std::optional<vagonum::Sheet> hundredH0() {
    std::vector<std::u16string> numbers;
    for (std::uint32_t value = 2200000; numbers.size() < 100 && value < 3000000; ++value) {
        if (std::u16string number = vagonum::formatNumber(value); vagonum::isValidNumber(number)) {
            numbers.push_back(std::move(number));
        }
    }
    vagonum::SheetOptions options;
    options.paper = vagonum::defaultPaper();
    const vagonum::SheetLayout layout = vagonum::layOutSheet(
        numbers, vagonum::DecalSize::atScale(*vagonum::parseModelScale(u"H0"), 200),
        vagonum::DecalStyle{}, options);
    return layout.sheet;
}

enum class Shown { WholePage, NaturalSize, Largest };

// The sheet is shown anew and the preview painted: the part in view drawn from the outlines at
// the screen's resolution, and put on the screen. The preview is about as large as the dialog
// gives it on a 1080-line screen.
void redraw(benchmark::State& state, Shown shown, bool pan) {
    const std::optional<vagonum::Sheet> sheet = hundredH0();
    if (!sheet || sheet->pages.size() != 1 || sheet->pages.front().decals.size() != 100) {
        state.SkipWithError("the 100 numbers do not lie on one page");
        return;
    }
    SheetPreview preview;
    preview.resize(640, 940);
    preview.showSheet(*sheet);
    preview.show();
    QCoreApplication::processEvents();
    if (shown != Shown::WholePage) {
        preview.showActualSize();
    }
    for (int i = 0; shown == Shown::Largest && i < 40; ++i) {
        preview.zoomIn();
    }
    QCoreApplication::processEvents();
    auto* view = preview.findChild<QAbstractScrollArea*>(QStringLiteral("pageView"));
    QScrollBar* down = view->verticalScrollBar();
    // Among the decals, where there is most to draw.
    down->setValue(0);
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum() / 2);
    QCoreApplication::processEvents();
    bool back = false;
    for (auto _ : state) {
        if (pan) {
            // A step of the arrow keys down or back up, which brings a new part into view.
            back = !back;
            down->setValue(down->value() + (back ? down->singleStep() : -down->singleStep()));
        } else {
            preview.showSheet(*sheet);
        }
        view->viewport()->repaint();
        benchmark::DoNotOptimize(preview.pageImage());
    }
    const QImage& image = preview.pageImage();
    if (image.isNull() || (pan && down->maximum() == 0)) {
        state.SkipWithError("no page was drawn, or it could not be moved");
        return;
    }
    state.counters["px_per_mm"] = preview.pixelsPerMm();
    state.counters["drawn_px"] = image.width() * image.height();
}

void BM_RedrawWholePage(benchmark::State& state) {
    redraw(state, Shown::WholePage, false);
}
BENCHMARK(BM_RedrawWholePage)->Unit(benchmark::kMillisecond);

void BM_RedrawNaturalSize(benchmark::State& state) {
    redraw(state, Shown::NaturalSize, false);
}
BENCHMARK(BM_RedrawNaturalSize)->Unit(benchmark::kMillisecond);

void BM_RedrawLargest(benchmark::State& state) {
    redraw(state, Shown::Largest, false);
}
BENCHMARK(BM_RedrawLargest)->Unit(benchmark::kMillisecond);

void BM_ScrollNaturalSize(benchmark::State& state) {
    redraw(state, Shown::NaturalSize, true);
}
BENCHMARK(BM_ScrollNaturalSize)->Unit(benchmark::kMillisecond);

void BM_ScrollLargest(benchmark::State& state) {
    redraw(state, Shown::Largest, true);
}
BENCHMARK(BM_ScrollLargest)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    vagonum::ui::Application app(argc, argv);
    return vagonum::bench::runBenchmarks(argc, argv);
}
