#include <QGuiApplication>
#include <QtGlobal>
#include <gtest/gtest.h>

// Fonts need a QGuiApplication; the offscreen platform gives one without a display, also when
// CTest lists the cases.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
