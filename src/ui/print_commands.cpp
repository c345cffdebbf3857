#include "print_commands.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QStringList>
#include <stdexcept>

namespace vagonum::ui {

namespace {

using Entry = const PrintCommands* (*)();

// The module lies where the install puts it, found from where the program itself lies; a
// program run from the build tree (the tests, the benchmarks) takes the one the build made.
QStringList moduleCandidates() {
    const QString programDir = QCoreApplication::applicationDirPath();
    QStringList candidates{
        QDir(programDir).filePath(QStringLiteral(VAGONUM_PRINT_MODULE_FROM_PROGRAM))};
    const QString buildTree = QStringLiteral(VAGONUM_BUILD_TREE);
    if (programDir == buildTree || programDir.startsWith(buildTree + QLatin1Char('/'))) {
        candidates.append(QStringLiteral(VAGONUM_PRINT_MODULE_BUILT));
    }
    return candidates;
}

const PrintCommands* load() {
    QString why;
    for (const QString& candidate : moduleCandidates()) {
        QLibrary module(candidate);
        if (!module.load()) {
            why = module.errorString();
            continue;
        }
        if (const auto entry = reinterpret_cast<Entry>(module.resolve("vagonumPrintCommands"))) {
            // The module stays loaded to the end of the program: the commands point into it.
            return entry();
        }
        why = module.errorString();
    }
    throw std::runtime_error("Печать недоступна: не загружается модуль печати (" +
                             why.toStdString() + ")");
}

} // namespace

const PrintCommands& printCommands() {
    // A failed load is tried again at the next command, which may find the module installed.
    static const PrintCommands* commands = nullptr;
    if (commands == nullptr) {
        commands = load();
    }
    return *commands;
}

} // namespace vagonum::ui
