#pragma once

#include "eight/composer.h"
#include "picture/number_picture.h"
#include "picture/raster.h"

#include <QMainWindow>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QRadioButton;

namespace vagonum::ui {

class PictureView;
class UserPrompts;

/// A characteristic the 8-digit window's list offers, with the divisions offered with it.
struct EightWindowChoice {
    QString character;
    std::vector<QString> divisions;
};

/// The window of the 8-digit numbering: the lists that compose a number from the 2005 reference
/// table, its picture and state line, the picture commands, and a field to type or paste a number
/// into, which tells whether its check digit is right and offers the numbers it was likely meant
/// to be.
///
/// Every rule lives in the composer (`eight::EightComposer`, `eight::answerTyped`); the window
/// forwards each user event to it and shows its fields again. The picture shows the last number
/// composed or picked from the field, and the copy and save commands export exactly that picture.
class EightWindow : public QMainWindow {
    Q_OBJECT
public:
    /// Builds the window at the first row of the table, with no picture yet. A window of its
    /// own even with an `owner`, which only keeps it; closing it never ends the program.
    explicit EightWindow(QWidget* owner = nullptr);
    ~EightWindow() override;

    /// Replaces the save dialog and the overwrite question; tests put scripted answers there.
    /// `prompts` must not be null.
    void setPrompts(std::unique_ptr<UserPrompts> prompts);

    /// The composer and its fields, as the controls show them.
    const eight::EightComposer& composer() const { return m_composer; }
    /// The picture shown, or nothing before the first number is complete.
    const std::optional<Raster>& picture() const { return m_picture.picture(); }
    /// The eight digits the picture shows, or empty while there is none.
    std::u16string shownNumber() const { return m_picture.number(); }
    /// Whether the picture is white on black.
    bool invertColors() const { return m_invertColors; }

signals:
    /// The number the picture shows (`shownNumber`) is another.
    void shownNumberChanged();
    /// The user asked for the print and export dialog, for `shownNumber`.
    void exportRequested();
    /// The window was closed; it may be shown again.
    void closed();

public slots:
    /// Turns the picture's colours round and draws it again.
    void invertColours();
    /// Empties the clipboard and puts the picture there as an image, if there is one.
    void copyPicture();
    /// Saves the picture as a BMP file: offers its number as the name, in the folder the last
    /// picture was saved in (pictureFolder), and adds ".bmp" to a name that lacks it; asks before
    /// a file is replaced (No asks for another name, no answer gives up). With no picture it says
    /// so and asks nothing. Throws FileError when the file cannot be created or written; the old
    /// file then stays whole.
    void savePicture();
    /// Shows `eightDigits` as the picture; the lists follow it when the table admits it. A text
    /// that is not eight digits is ignored.
    void showNumber(const std::u16string& eightDigits);
    /// Puts `typed` into the field for a typed number as if the user had typed it there, and
    /// shows the number it stands for, as Enter in the field does, when there is one; the
    /// verdict and the numbers offered follow the text either way.
    void takeTypedNumber(const QString& typed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Controls {
        QGroupBox* compose = nullptr;
        QLabel* kindLabel = nullptr;
        QComboBox* cmbKind = nullptr;
        QLabel* characterLabel = nullptr;
        QComboBox* cmbCharacter = nullptr;
        QLabel* divisionLabel = nullptr;
        QComboBox* cmbDivision = nullptr;
        QLabel* wholeText = nullptr;
        QLabel* digit2Label = nullptr;
        QComboBox* combo2 = nullptr;
        QLabel* digit3Label = nullptr;
        QComboBox* combo3 = nullptr;
        QLabel* serialLabel = nullptr;
        QLineEdit* eSerial = nullptr;
        QLabel* digit7Label = nullptr;
        QComboBox* combo7 = nullptr;
        QGroupBox* platformGroup = nullptr;
        QRadioButton* withPlatform = nullptr;
        QRadioButton* withoutPlatform = nullptr;
        QLabel* platformNote = nullptr;
        QGroupBox* numberGroup = nullptr;
        PictureView* picture = nullptr;
        QLabel* lblState = nullptr;
        QGroupBox* typedGroup = nullptr;
        QLabel* typedLabel = nullptr;
        QLineEdit* typedNumber = nullptr;
        QLabel* typedVerdict = nullptr;
        QLabel* typedChoicesTitle = nullptr;
        QListWidget* typedChoices = nullptr;
        QMenu* pictureMenu = nullptr;
        QAction* invertColors = nullptr;
        QAction* copyPicture = nullptr;
        QAction* savePicture = nullptr;
        QAction* printExport = nullptr;
    };

    void buildControls();
    void layOut(QWidget& client);
    /// Lets the controls scroll inside a window the screen can hold, when they are larger.
    void fitScreen();
    void buildMenu();
    void connectEvents();
    /// Shows the composer's fields in the controls, raising no events, and draws a complete
    /// number.
    void showFields();
    void showState();
    void showTyped();
    /// Shows under the lists the whole texts of the characteristic and the division that their
    /// lists are too narrow for, in room kept for the longest such texts at the lists' width.
    void showWholeTexts();
    void draw(const std::u16string& eightDigits);

    eight::EightComposer m_composer;
    bool m_invertColors = false;
    NumberPicture m_picture;
    // The last file saved, offered again while the picture shows the same number.
    QString m_saveName;
    QString m_saveNumber;
    std::unique_ptr<UserPrompts> m_prompts;
    eight::TypedAnswer m_typed;
    Controls m_ui;
    std::u16string m_announcedNumber;
    // Every characteristic with its divisions, for the room their whole texts take.
    std::vector<EightWindowChoice> m_choices;
    int m_wholeTextsWidth = -1;
};

} // namespace vagonum::ui
