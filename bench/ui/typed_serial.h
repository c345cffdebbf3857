#pragma once

#include <QCoreApplication>
#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <array>
#include <benchmark/benchmark.h>

namespace bench {

/// The last digit of a serial arrives in a window of type `Window`: the edit `serialName`
/// changes, the rules complete the number and its new picture is put into `pictureName`, which is
/// painted too when `paint` is set. Each serial completes a different number.
template <typename Window>
void runTypedSerial(benchmark::State& state, bool paint, const char* serialName,
                    const char* pictureName) {
    Window window;
    window.show();
    QCoreApplication::processEvents();
    auto* serial = window.template findChild<QLineEdit*>(QString::fromLatin1(serialName));
    auto* picture = window.template findChild<QWidget*>(QString::fromLatin1(pictureName));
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

} // namespace bench
