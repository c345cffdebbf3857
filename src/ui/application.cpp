#include "application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>
#include <cstring>
#include <utility>

namespace vagonum::ui {

namespace {

// Qt's Russian catalogue leaves out the kinds of entry a file dialog's list names, so a folder
// there would be called "Folder" among Russian texts.
class MissingQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override {
        static_cast<void>(disambiguation);
        static_cast<void>(n);
        if (context == nullptr || sourceText == nullptr ||
            std::strcmp(context, "QAbstractFileIconProvider") != 0) {
            return {};
        }
        static constexpr std::pair<const char*, const char16_t*> kTexts[] = {
            {"Folder", u"Папка"},   {"File Folder", u"Папка"}, {"Drive", u"Диск"},
            {"Shortcut", u"Ярлык"}, {"Alias", u"Псевдоним"},   {"Unknown", u"Неизвестно"},
        };
        for (const auto& [english, russian] : kTexts) {
            if (std::strcmp(sourceText, english) == 0) {
                return QString::fromUtf16(russian);
            }
        }
        return {};
    }

    bool isEmpty() const override { return false; }
};

} // namespace

FileError::FileError(const QString& message) : std::runtime_error(message.toStdString()) {}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    // The whole interface is Russian, so Qt's own texts (the standard buttons, the file dialog,
    // the edit fields' menus) are Russian too, whatever the system's locale.
    auto* qtTexts = new QTranslator(this);
    if (qtTexts->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                      QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        installTranslator(qtTexts);
    }
    installTranslator(new MissingQtTexts(this));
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
