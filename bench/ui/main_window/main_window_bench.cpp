#include "../../run_benchmarks.h"
#include "application.h"
#include "main_window.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QWidget>
#include <array>
#include <benchmark/benchmark.h>

namespace {

// The last digit of a serial arrives: the edit changes, the number is complete and its new
// picture is put into the picture area. Each serial completes a different number.
void runTypedSerial(benchmark::State& state, bool paint) {
    vagonum::ui::MainWindow form;
    form.show();
    QCoreApplication::processEvents();
    auto* serial = form.findChild<QLineEdit*>(QStringLiteral("eOwn"));
    auto* picture = form.findChild<QWidget*>(QStringLiteral("Image2"));
    const std::array<QString, 4> serials{QStringLiteral("123"), QStringLiteral("456"),
                                         QStringLiteral("789"), QStringLiteral("111")};
    std::size_t next = 0;
    for (auto _ : state) {
        serial->setText(serials[next]);
        next = (next + 1) % serials.size();
        if (paint) {
            picture->repaint();
        }
        benchmark::DoNotOptimize(form.picture());
    }
    if (!form.picture()) {
        state.SkipWithError("no picture was drawn");
    }
}

void BM_TypedSerialToPixmap(benchmark::State& state) {
    runTypedSerial(state, false);
}
BENCHMARK(BM_TypedSerialToPixmap)->Unit(benchmark::kMicrosecond);

void BM_TypedSerialToPaintedPicture(benchmark::State& state) {
    runTypedSerial(state, true);
}
BENCHMARK(BM_TypedSerialToPaintedPicture)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // The figure is the window's own work, not a display server's.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    vagonum::ui::Application app(argc, argv);
    return vagonum::bench::runBenchmarks(argc, argv);
}
