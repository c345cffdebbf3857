#include "../../run_benchmarks.h"
#include "../typed_serial.h"
#include "application.h"
#include "main_window.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QWidget>
#include <array>
#include <benchmark/benchmark.h>

namespace {

// The last digit of a serial arrives: the edit changes, the number is complete and its new
// picture is put into the picture area.
void BM_TypedSerialToPixmap(benchmark::State& state) {
    bench::runTypedSerial<vagonum::ui::MainWindow>(state, false, "eOwn", "Image2");
}
BENCHMARK(BM_TypedSerialToPixmap)->Unit(benchmark::kMicrosecond);

void BM_TypedSerialToPaintedPicture(benchmark::State& state) {
    bench::runTypedSerial<vagonum::ui::MainWindow>(state, true, "eOwn", "Image2");
}
BENCHMARK(BM_TypedSerialToPaintedPicture)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // The figure is the window's own work, not a display server's.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    vagonum::ui::Application app(argc, argv);
    return vagonum::bench::runBenchmarks(argc, argv);
}
