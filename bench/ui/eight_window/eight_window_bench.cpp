#include "../../run_benchmarks.h"
#include "../typed_serial.h"
#include "application.h"
#include "eight_window.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QWidget>
#include <array>
#include <benchmark/benchmark.h>

namespace {

// The last digit of the serial arrives: the composer takes it, the lists are shown again, the
// number is complete with its check digit and its picture is put into the picture area.
void BM_EightTypedSerialToPixmap(benchmark::State& state) {
    bench::runTypedSerial<vagonum::ui::EightWindow>(state, false, "eSerial", "picture");
}
BENCHMARK(BM_EightTypedSerialToPixmap)->Unit(benchmark::kMicrosecond);

void BM_EightTypedSerialToPaintedPicture(benchmark::State& state) {
    bench::runTypedSerial<vagonum::ui::EightWindow>(state, true, "eSerial", "picture");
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
