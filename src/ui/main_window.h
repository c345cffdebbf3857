#pragma once

#include "number/working_number.h"
#include "picture/number_picture.h"
#include "picture/raster.h"

#include <QMainWindow>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;

namespace vagonum::ui {

class AboutDialog;
class EightWindow;
class ExportDialog;
class NumberDialog;
class PictureView;
class UserPrompts;

/// The main window: the selection lists, the digit fields, the number picture and the menu.
///
/// Every rule lives in the working number; the window forwards each user event to it and then
/// shows its fields again. The picture area shows the last number drawn, and the copy and save
/// commands export exactly that picture.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    /// Builds the window and runs the start-up step: the lists are filled and the first template
    /// is applied, so the number is "200***0" and no picture is shown. The About dialog and then
    /// the number dialog are created last, as the window's children, hidden until a command
    /// shows them.
    explicit MainWindow(QWidget* owner = nullptr);
    ~MainWindow() override;

    /// Replaces the save dialog, the overwrite question and the message box that the save and
    /// decode commands use; tests put scripted answers there. `prompts` must not be null.
    void setPrompts(std::unique_ptr<UserPrompts> prompts);

    /// Draws `text` when it is seven digits, in the colours `invertColors` selects, and keeps it
    /// as the picture; any other text leaves the picture as it was.
    void DrawNumber(std::u16string_view text);

    /// The picture shown, or nothing before the first drawing.
    const std::optional<Raster>& picture() const { return m_picture.picture(); }
    /// The working number and its digit fields, as the controls show them.
    const WorkingNumber& number() const { return m_number; }
    /// Whether the next drawing is white on black.
    bool invertColors() const { return m_invertColors; }
    /// The number the picture shows, or the working number while there is no picture.
    std::u16string shownNumber() const;
    /// The working number's template line as the template list shows it.
    std::u16string shownTemplate() const;
    /// The print and export dialog, made when first asked for.
    ExportDialog& exportDialog();
    /// The window of the 8-digit numbering, made when first asked for: the 8-digit table is
    /// looked at only from then on. Its print and export command opens the same dialog for its
    /// number, and the dialog then follows that window until it is opened from this one again.
    EightWindow& eightWindow();

signals:
    /// The number the picture shows (`shownNumber`) or the template (`shownTemplate`) is another.
    void shownNumberChanged();

public slots:
    /// Inverts the colours and draws the working number again; an incomplete number leaves the
    /// picture as it is until the next drawing.
    void invertColours();
    /// Shows the About dialog.
    void showAbout();
    /// Empties the clipboard and puts the picture there as an image, if there is one.
    void copyPicture();
    /// Saves the picture as "<name>.bmp", asking before a file is replaced. Throws FileError when
    /// the file cannot be created or written.
    void savePicture();
    /// Asks for a number and tells which wagon it stands for. Seven digits are taken also with
    /// a blank or a dash after the third ("220 1234"); an 8-digit number goes to the 8-digit
    /// window's field with a note; any other text is dropped without a word.
    void decodeTypedNumber();
    /// Asks for a number and draws it, read as `decodeTypedNumber` reads it.
    void drawTypedNumber();
    /// Opens the print and export dialog, or brings it to the front, for the number the picture
    /// shows and the working number's template; it follows them while it is open.
    void showExportDialog();
    /// Shows the window of the 8-digit numbering, or brings it to the front.
    void showEightWindow();

protected:
    /// Keeps a wheel turned over a list that has no focus from changing it: the wheel is passed
    /// on to the window instead.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The controls under their given names, which are also their object names.
    struct Controls {
        QGroupBox* GroupBox1 = nullptr;
        QGroupBox* GroupBox3 = nullptr;
        PictureView* Image2 = nullptr;
        QLabel* lblState = nullptr;
        QLabel* Label1 = nullptr;
        QLabel* Label2 = nullptr;
        QLabel* Label3 = nullptr;
        QLabel* Label5 = nullptr;
        QLabel* Label6 = nullptr;
        QLabel* Label7 = nullptr;
        QLabel* Label8 = nullptr;
        QLabel* Label9 = nullptr;
        QLabel* Label10 = nullptr;
        QFrame* Bevel1 = nullptr;
        QGroupBox* RadioGroup1 = nullptr;
        QComboBox* cmbType = nullptr;
        QComboBox* cmbChars = nullptr;
        QComboBox* cmbNumbers = nullptr;
        QComboBox* combo3 = nullptr;
        QLineEdit* eOwn = nullptr;
        QComboBox* combo7 = nullptr;
        QRadioButton* chkBrakeBudka = nullptr;
        QRadioButton* chkHandBrake = nullptr;
        QRadioButton* chkBrakeNone = nullptr;
        QLineEdit* eAxes = nullptr;
        QMenu* N1 = nullptr;
        QAction* N3 = nullptr;
        QAction* N8 = nullptr;
        QAction* N2 = nullptr;
        QAction* bmp2 = nullptr;
        QAction* printExport = nullptr;
        QMenu* N5 = nullptr;
        QAction* N6 = nullptr;
        QAction* N7 = nullptr;
        QAction* eightDigit = nullptr;
        QAction* N4 = nullptr;
    };

    void buildControls();
    void layOut(QWidget& client);
    void buildMenu();
    void guardListsFromTheWheel();
    void connectEvents();
    /// Shows the working number's fields in the controls, raising no events.
    void showFields();
    /// Shows where the working number stands against the picture shown.
    void showState();
    /// Shows the number dialog and returns the seven digits typed there; nothing for any other
    /// text, after an 8-digit number has been handed to the 8-digit window.
    std::optional<std::u16string> askSevenDigits();

    WorkingNumber m_number;
    bool m_invertColors = false;
    NumberPicture m_picture;
    QString m_saveName;
    std::unique_ptr<UserPrompts> m_prompts;
    Controls m_ui;
    AboutDialog* m_aboutDialog = nullptr;
    NumberDialog* m_numberDialog = nullptr;
    ExportDialog* m_exportDialog = nullptr;
    EightWindow* m_eightWindow = nullptr;
    // The print and export dialog follows the number of the window it was last opened from.
    bool m_exportFollowsEight = false;
    // The number and template the last shownNumberChanged told of.
    std::u16string m_announcedNumber;
    std::u16string m_announcedTemplate;
};

} // namespace vagonum::ui
