#pragma once

#include <QApplication>
#include <QString>
#include <functional>
#include <stdexcept>

namespace vagonum::ui {

/// A file that could not be created or written. The message is the whole text the user reads,
/// less the closing full stop that the exception display adds.
class FileError : public std::runtime_error {
public:
    explicit FileError(const QString& message);
};

/// The application object. An exception that escapes an event handler is shown to the user,
/// and the event loop then goes on with whatever state the handler left.
class Application : public QApplication {
    Q_OBJECT
public:
    /// Receives the title and the text of every exception shown; replaces the message box.
    using ExceptionDisplay = std::function<void(const QString& title, const QString& text)>;

    /// Starts the application with Qt's own texts in Russian (from Qt's translations, when they are
    /// installed; English otherwise).
    Application(int& argc, char** argv);

    /// Delivers the event; an exception derived from std::exception is shown and the event
    /// counts as not handled. Other exceptions are not caught.
    bool notify(QObject* receiver, QEvent* event) override;

    /// Shows the exception: an error box with a stop icon and OK, titled with the application's
    /// name, saying the exception's message followed by ".". Returns when the box is closed.
    void showException(const std::exception& error);

    /// Sends every further exception to `display` instead of a message box; an empty function
    /// brings the message box back.
    void setExceptionDisplay(ExceptionDisplay display);

    /// Runs `handler` and shows an exception derived from std::exception that escapes it, as
    /// notify() would, without letting it unwind through the toolkit's own code first. When the
    /// application object is not an Application the exception goes on to the caller.
    static void runHandler(const std::function<void()>& handler);

private:
    ExceptionDisplay m_display;
};

} // namespace vagonum::ui
