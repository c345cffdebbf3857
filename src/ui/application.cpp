#include "application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

namespace vagonum::ui {

FileError::FileError(const QString& message) : std::runtime_error(message.toStdString()) {}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    // The whole interface is Russian, so Qt's own texts (the standard buttons, the file dialog,
    // the edit fields' menus) are Russian too, whatever the system's locale.
    auto* qtTexts = new QTranslator(this);
    if (qtTexts->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                      QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        installTranslator(qtTexts);
    }
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        showException(error);
        return false;
    }
}

void Application::showException(const std::exception& error) {
    const QString title = applicationName();
    const QString text = QString::fromUtf8(error.what()) + QLatin1Char('.');
    if (m_display) {
        m_display(title, text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, activeWindow());
    // A file name is shown as it was typed, never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void Application::setExceptionDisplay(ExceptionDisplay display) {
    m_display = std::move(display);
}

void Application::runHandler(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        auto* application = qobject_cast<Application*>(QCoreApplication::instance());
        if (application == nullptr) {
            throw;
        }
        application->showException(error);
    }
}

} // namespace vagonum::ui
