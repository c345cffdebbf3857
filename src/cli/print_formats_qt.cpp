/*
 * Renders sheet pages to PNG bytes through Qt without needing a display. Constructing PrintFormats
 * starts a QGuiApplication on the offscreen platform, held by m_application; both picture methods
 * then call the exporting functions and pass a missing result on as nullopt.
 */
#include "commands.h"
#include "export/pdf_png.h"
#include "print_formats.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QtGlobal>

namespace vagonum::cli {

namespace {

std::vector<std::uint8_t> bytes(const QByteArray& data) {
    return {data.begin(), data.end()};
}

// Qt's own warnings (a missing runtime folder, font substitutions) say nothing a user of the
// command can act on, and would break the rule of one line per complaint.
void quietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Only these two kinds reach the user; debug, info and warning messages are dropped.
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        complain(message.toStdString());
    }
}

} // namespace

struct PrintFormats::Application {
    Application() {
        // Installed before the application is made, so messages from Qt's own startup are filtered
        // too.
        qInstallMessageHandler(quietQtMessages);
        // Static because QGuiApplication keeps referring to argc and argv after this constructor
        // returns; 3 counts the entries before the closing nullptr.
        static int argc = 3;
        static char name[] = "vagonum-cli";
        static char platformOption[] = "-platform";
        static char platform[] = "offscreen";
        static char* argv[] = {name, platformOption, platform, nullptr};
        gui = std::make_unique<QGuiApplication>(argc, argv);
    }
    std::unique_ptr<QGuiApplication> gui;
};

bool PrintFormats::available() {
    return true;
}

PrintFormats::PrintFormats() : m_application(std::make_unique<Application>()) {}

PrintFormats::~PrintFormats() = default;

std::optional<std::vector<std::uint8_t>> PrintFormats::png(const Sheet& sheet, std::size_t page,
                                                           int dpi) const {
    const std::optional<QByteArray> png = exporting::sheetPagePng(sheet, page, dpi);
    if (!png) {
        return std::nullopt;
    }
    return bytes(*png);
}

std::optional<std::vector<std::uint8_t>> PrintFormats::whitePng(const Sheet& sheet,
                                                                std::size_t page, int dpi) const {
    const std::optional<QByteArray> png = exporting::sheetPageWhitePng(sheet, page, dpi);
    if (!png) {
        return std::nullopt;
    }
    return bytes(*png);
}

} // namespace vagonum::cli
