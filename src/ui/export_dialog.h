#pragma once

#include "sheet/sheet_request.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>

class QButtonGroup;
class QCheckBox;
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
    /// Asks whether to replace the files `names`, which exist. True to replace them.
    virtual bool askReplace(QWidget* owner, const QStringList& names) = 0;
};

/// Decals of wagon numbers at their true size: which numbers, how large, which variant, on
/// what paper, with a preview of the first page; saved as SVG, PDF or PNG through the export
/// library (the same files the command line's export writes for the same values) or printed.
///
/// The dialog keeps its settings between runs in the user's settings; the numbers it starts
/// from come from the main window each time it is opened.
class ExportDialog : public QDialog {
    Q_OBJECT
public:
    explicit ExportDialog(QWidget* owner = nullptr);
    ~ExportDialog() override;

    /// Replaces the save questions; `prompts` must not be null.
    void setPrompts(std::unique_ptr<ExportPrompts> prompts);

    /// Takes the working number and its template line from the main window and opens the
    /// dialog, window-modal. A complete number is what is printed unless the user chooses
    /// otherwise; the template is the one numbers are chosen from.
    void openFor(const std::u16string& number, const std::u16string& templ);

    /// What the settings give now: the numbers, and the sheet or why there is none.
    const SheetPlan& plan() const { return m_plan; }

    /// Saves the sheet under a name the user chooses; the format is the name's suffix. Errors
    /// are shown in the dialog, and a file that cannot be written leaves the old one whole.
    void save();
    /// Saves the sheet as `fileName` without asking for a name; true when it was written.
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

private:
    struct Controls {
        QRadioButton* currentRadio = nullptr;
        QRadioButton* randomRadio = nullptr;
        QRadioButton* countOnRadio = nullptr;
        QRadioButton* listRadio = nullptr;
        QButtonGroup* sourceGroup = nullptr;
        QLineEdit* patternEdit = nullptr;
        QLineEdit* countEdit = nullptr;
        QLineEdit* seedEdit = nullptr;
        QPushButton* newSeedButton = nullptr;
        QLineEdit* startEdit = nullptr;
        QPlainTextEdit* listEdit = nullptr;

        QRadioButton* heightRadio = nullptr;
        QRadioButton* scaleRadio = nullptr;
        QLineEdit* heightEdit = nullptr;
        QComboBox* scaleCombo = nullptr;
        QLineEdit* prototypeEdit = nullptr;
        QLabel* sizeLabel = nullptr;

        QCheckBox* knockOutCheck = nullptr;
        QCheckBox* mirrorCheck = nullptr;

        QComboBox* paperCombo = nullptr;
        QLineEdit* paperEdit = nullptr;
        QLineEdit* marginEdit = nullptr;
        QLineEdit* gapEdit = nullptr;
        QCheckBox* labelsCheck = nullptr;
        QSpinBox* dpiSpin = nullptr;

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
    void connectEvents();
    void restoreSettings();
    void storeSettings() const;

    /// Reads the settings again and shows what they give, wherever it shows.
    void replan();
    SheetRequest request() const;
    void showSize();
    void markList();
    void enableFields();
    /// Shows a message under the preview: an error in the error colour, else plain.
    void showMessage(const QString& text, bool error);
    bool writeFiles(const QString& fileName);

    Controls m_ui;
    QScrollArea* m_settingsArea = nullptr;
    bool m_sized = false;
    std::u16string m_current;
    SheetPlan m_plan;
    std::unique_ptr<ExportPrompts> m_prompts;
    QString m_lastFile;
};

} // namespace vagonum::ui
