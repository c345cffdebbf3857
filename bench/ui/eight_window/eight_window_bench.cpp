#include "../../run_benchmarks.h"
#include "application.h"
#include "eight_window.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QWidget>
#include <array>
#include <benchmark/benchmark.h>

namespace {

// The last digit of the serial arrives: the composer takes it, the lists are shown again, the
// number is complete with its check digit and its picture is put into the picture area. Each
// serial completes a different number.
void runTypedSerial(benchmark::State& state, bool paint) {
    vagonum::ui::EightWindow window;
    window.show();
    QCoreApplication::processEvents();
    auto* serial = window.findChild<QLineEdit*>(QStringLiteral("eSerial"));
    auto* picture = window.findChild<QWidget*>(QStringLiteral("picture"));
    const std::array<QString, 4> serials{QStringLiteral("123"), QStringLiteral("456"),
                                         QStringLiteral("789"), QStringLiteral("111")};
    std::size_t next = 0;
    for (auto _ : state) {
        serial->setText(serials[next]);
        next = (next + 1) % serials.size();
        if (paint) {
            picture->repaint();
        }
        benchmark::DoNotOptimize(window.picture());
    }
    if (!window.picture()) {
        state.SkipWithError("no picture was drawn");
    }
}

void BM_EightTypedSerialToPixmap(benchmark::State& state) {
    runTypedSerial(state, false);
}
BENCHMARK(BM_EightTypedSerialToPixmap)->Unit(benchmark::kMicrosecond);

void BM_EightTypedSerialToPaintedPicture(benchmark::State& state) {
    runTypedSerial(state, true);
}
BENCHMARK(BM_EightTypedSerialToPaintedPicture)->Unit(benchmark::kMicrosecond);

// The window made and shown, the first time the menu item is used: the table is looked at then.
void BM_EightWindowFirstShow(benchmark::State& state) {
    for (auto _ : state) {
        vagonum::ui::EightWindow window;
        window.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window.composer().number());
    }
}
BENCHMARK(BM_EightWindowFirstShow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The figure is the window's own work, not a display server's.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    vagonum::ui::Application app(argc, argv);
    return vagonum::bench::runBenchmarks(argc, argv);
}
