#pragma once

#include <QMessageBox>
#include <QString>
#include <optional>

class QWidget;

namespace vagonum::ui {

/// The modal questions and messages of the main window's commands. Tests put their own answers
/// in its place; `QtPrompts` asks the user.
class UserPrompts {
public:
    virtual ~UserPrompts() = default;

    /// Asks for the name to save the picture under, offering `lastName`. Returns the full path
    /// as chosen, with no extension added, or nothing when the user cancels.
    virtual std::optional<QString> askSaveName(QWidget* owner, const QString& lastName) = 0;

    /// Asks whether to replace an existing file: a warning with Yes (the default) and No.
    /// Returns the button chosen; any other value when no answer was given.
    virtual QMessageBox::StandardButton askOverwrite(QWidget* owner, const QString& title,
                                                     const QString& text) = 0;

    /// Shows `text` with a single OK button, titled with the application's name, until the user
    /// closes it.
    virtual void showMessage(QWidget* owner, const QString& text) = 0;
};

/// Asks with a Qt file dialog and message boxes.
class QtPrompts : public UserPrompts {
public:
    std::optional<QString> askSaveName(QWidget* owner, const QString& lastName) override;
    QMessageBox::StandardButton askOverwrite(QWidget* owner, const QString& title,
                                             const QString& text) override;
    void showMessage(QWidget* owner, const QString& text) override;
};

} // namespace vagonum::ui
