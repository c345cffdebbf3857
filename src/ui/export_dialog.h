#pragma once

#include "sheet/decal_form.h"
#include "sheet/sheet_request.h"

#include <QColor>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QKeyEvent;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;

namespace vagonum::ui {

class SheetPreview;

/// The questions the export dialog asks before it saves; tests put scripted answers in place.
class ExportPrompts {
public:
    virtual ~ExportPrompts() = default;
    /// Asks for the name of the file to save, offering `suggested`. The full path as chosen, or
    /// nothing when the user cancels.
    virtual std::optional<QString> askFileName(QWidget* owner, const QString& suggested) = 0;
    /// Asks whether to replace the files `names`, which exist, and to remove the files `removed`,
    /// pages of an earlier save to the same name that the new one has not; either may be empty,
    /// not both. True to go on.
    virtual bool askReplace(QWidget* owner, const QStringList& names,
                            const QStringList& removed) = 0;
    /// Asks whether to go on with an export that writes much, `question` saying how much. True to
    /// go on.
    virtual bool askLargeOutput(QWidget* owner, const QString& question) = 0;
    /// Asks for the printing colour, starting from `initial`. The colour chosen, or nothing when
    /// the user cancels.
    virtual std::optional<QColor> askColour(QWidget* owner, const QColor& initial) = 0;
};

/// Decals of wagon numbers at their true size: which numbers, how large, which variant, on
/// what paper, with a preview of the first page; saved as SVG, PDF or PNG through the export
/// library (the same files the command line's export writes for the same values) or printed.
///
/// The dialog keeps its settings between runs in the user's settings. It is no modal dialog: the
/// main window stays in use beside it, and the number it calls current follows the one the main
/// window's picture shows.
class ExportDialog : public QDialog {
    Q_OBJECT
public:
    explicit ExportDialog(QWidget* owner = nullptr);
    ~ExportDialog() override;

    /// Replaces the save questions; `prompts` must not be null.
    void setPrompts(std::unique_ptr<ExportPrompts> prompts);

    /// Takes the number the main window's picture shows (empty before the first picture), the
    /// working number's template line and whether the picture is inverted, and shows the dialog
    /// beside the main window. The 8-digit window gives its number, eight digits, with an empty
    /// template: it is shown with its check digit apart ("5565013-9"), and its series is the one
    /// its row of the 2005 table gives (`eightSeriesPattern`). A dialog that was hidden starts from
    /// the numbers of this wagon's series when the number has one, else from the number alone when
    /// it is complete, else from the template's numbers; one that is shown already keeps its
    /// choice. On the first opening of a run the knock-out follows the inverted picture.
    ///
    /// A dialog that was hidden opens beside `followed` (the window whose number it takes; its
    /// owner when null), on the side with more room, its top level with the window's, so that the
    /// window stays in view and in use: as wide as it wants to be where the screen leaves room for
    /// that, narrower down to its least width where it does not, and covering the window only by
    /// what even its least width lacks. It never leaves the screen the window is on. One that is
    /// shown already stays where it is.
    void openFor(const std::u16string& number, const std::u16string& templ, bool inverted,
                 const QWidget* followed = nullptr);
    /// Follows a new number shown by the main window, or a new template, as `openFor` takes them,
    /// keeping the user's choice of numbers; a pattern or start the dialog filled in itself and
    /// the user left as it was follows too.
    void followNumber(const std::u16string& number, const std::u16string& templ);
    /// Follows the main window's number again, as `followNumber` takes it, once the 8-digit window
    /// the dialog followed has closed, and says so under the preview until the settings change.
    void followMainWindowAgain(const std::u16string& number, const std::u16string& templ);

    /// What the settings give now: the numbers, and the sheet or why there is none.
    const SheetPlan& plan() const { return m_form.plan(); }

    /// Saves the sheet under a name the user chooses; the format is the name's suffix. Errors
    /// are shown in the dialog, and a file that cannot be written leaves the old one whole.
    void save();
    /// Saves the sheet as `fileName` without asking for a name; true when it was written. An
    /// export of `kLargeOutputBytes` or more asks first whether to go on, and writes nothing when
    /// the user declines.
    bool saveAs(const QString& fileName);
    /// Prints every page of the sheet on `printer` at its true size; false, with the reason
    /// shown, when there is no sheet or the printer cannot be started.
    bool printTo(QPrinter& printer);
    /// Asks for a printer with Qt's print dialog and prints there.
    void print();
    /// Shows Qt's print preview of the sheet, from which it may be printed.
    void printPreview();

protected:
    void hideEvent(QHideEvent* event) override;
    /// Enter presses the button that has the focus; elsewhere it does nothing, so that Enter in
    /// a field never saves or prints.
    void keyPressEvent(QKeyEvent* event) override;
    /// Shows the reason of a marked line of the list as its tool tip.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Controls {
        QRadioButton* currentRadio = nullptr;
        QRadioButton* seriesRadio = nullptr;
        QRadioButton* seriesRandomRadio = nullptr;
        QRadioButton* seriesCountOnRadio = nullptr;
        QButtonGroup* seriesGroup = nullptr;
        QRadioButton* randomRadio = nullptr;
        QRadioButton* countOnRadio = nullptr;
        QRadioButton* listRadio = nullptr;
        QButtonGroup* sourceGroup = nullptr;
        QLineEdit* patternEdit = nullptr;
        QLabel* patternHelp = nullptr;
        QLineEdit* countEdit = nullptr;
        QLineEdit* seedEdit = nullptr;
        QPushButton* newSeedButton = nullptr;
        QLineEdit* startEdit = nullptr;
        QPlainTextEdit* listEdit = nullptr;
        QPushButton* addCurrentButton = nullptr;

        QRadioButton* heightRadio = nullptr;
        QRadioButton* scaleRadio = nullptr;
        QLineEdit* heightEdit = nullptr;
        QComboBox* scaleCombo = nullptr;
        QLineEdit* prototypeEdit = nullptr;
        QLabel* sizeLabel = nullptr;

        QCheckBox* knockOutCheck = nullptr;
        QCheckBox* mirrorCheck = nullptr;
        QLineEdit* inkEdit = nullptr;
        QPushButton* inkButton = nullptr;

        QComboBox* paperCombo = nullptr;
        QLineEdit* paperEdit = nullptr;
        QLineEdit* marginEdit = nullptr;
        QLineEdit* gapEdit = nullptr;
        QCheckBox* labelsCheck = nullptr;
        QSpinBox* copiesSpin = nullptr;
        QSpinBox* skipSpin = nullptr;
        QCheckBox* rulerCheck = nullptr;
        QCheckBox* captionCheck = nullptr;
        QSpinBox* dpiSpin = nullptr;

        QCheckBox* whiteCheck = nullptr;
        QLineEdit* chokeEdit = nullptr;
        QCheckBox* cutCheck = nullptr;
        QLineEdit* cutDistanceEdit = nullptr;
        QCheckBox* marksCheck = nullptr;
        QLineEdit* markInsetEdit = nullptr;
        QLineEdit* markLengthEdit = nullptr;
        QLineEdit* markThicknessEdit = nullptr;

        SheetPreview* preview = nullptr;
        QLabel* pagesLabel = nullptr;
        QLabel* messageLabel = nullptr;
        QPushButton* saveButton = nullptr;
        QPushButton* printButton = nullptr;
        QPushButton* previewButton = nullptr;
        QPushButton* closeButton = nullptr;
    };

    void buildControls();
    void layOut();
    void fitScreen();
    void placeBeside(const QWidget& followed);
    void connectEvents();
    void restoreSettings();
    void storeSettings() const;
    /// Puts `shown` into the fields, with their signals as they are.
    void showSettings(const DecalSettings& shown);

    /// Reads the settings again and shows what they give, wherever it shows; with
    /// `sheetChanged` false only what the resolution changes (the size line and the warnings).
    void replan(bool sheetChanged = true);
    /// The settings as the fields hold them.
    DecalSettings settings() const;
    /// Lets the form choose what typing into `field` chooses, and shows its choice.
    void typed(FormField field);
    /// Shows the choices the form made itself: the numbers' source, how the series and the size
    /// are chosen, the knock-out and, with `texts`, the pattern and start it filled in; with the
    /// fields' signals blocked, so the caller reads the settings again.
    void showChoices(bool texts = true);
    void showSize();
    void showCount();
    /// Marks the list's lines that the plan marks: all of them when they are few, else those in
    /// view and some around them; with `again` false only when the view has left the lines marked
    /// last. The marks follow a move of the scroll bar at once, and any other scroll when the list
    /// is next drawn.
    void markList(bool again = true);
    void markFields();
    void enableFields();
    void showInk();
    void chooseInk();
    void addCurrentToList();
    /// Shows under the preview what matters now: what is wrong with the list's line under the
    /// text cursor while the list is being edited, else why there is no sheet, else the
    /// warnings, else `note` (the outcome of the last save or print).
    void showStatus();
    void showMessage(const QString& text, Tone tone);
    /// Shows the outcome of a save or print until the settings change.
    void showNote(const FormMessage& note);
    /// The name offered when saving: the last file's name in its folder while that folder is
    /// there, else in the documents folder if there is one, else in the home folder.
    QString suggestedFileName() const;
    bool writeFiles(const QString& fileName);

    Controls m_ui;
    QScrollArea* m_settingsArea = nullptr;
    bool m_sized = false;
    // The lines (from 1) among which the list's marks were last put.
    int m_markedFrom = 1;
    int m_markedTo = 0;
    // The settings as last read, which also know where each line of the list starts, so that a
    // line is found without walking the document from its start.
    DecalForm m_form;
    FormMessage m_note;
    std::unique_ptr<ExportPrompts> m_prompts;
};

} // namespace vagonum::ui
