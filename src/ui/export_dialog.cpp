/*
 * Lets the user choose sticker numbers, size, look and paper, shows the sheet these give, and
 * saves or prints it. The controls are read together into a DecalSettings and handed to the form
 * object `m_form`, which plans the sheet; `replan` then shows that plan again in the labels,
 * marks, enabled states and preview. Where the form itself changes a choice, `showChoices` must
 * carry it into the controls before the next `replan`, which reads the controls back over the
 * form. Saving and printing take the sheet from the same plan and do nothing while there is none.
 * A save makes the bytes of its files first, then asks, and only then touches the folder.
 */
#include "export_dialog.h"

#include "export/pdf_png.h"
#include "print_commands.h"
#include "sheet/dxf.h"
#include "sheet/messages.h"
#include "sheet/output_size.h"
#include "sheet/page_set.h"
#include "sheet/pdf.h"
#include "sheet/svg.h"
#include "sheet_preview.h"
#include "text/text.h"
#include "window_setup.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>
#include <limits>
#include <tuple>
#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace vagonum::ui {

namespace {

// The paper list's entries that are not paper names.
const QString kCustomPaper = QStringLiteral("custom");
// Both words are kept as an entry's data in the same place as real paper names, and `settings`
// compares with them first. A paper whose name was "own" or "custom" would be read back as the
// wrong kind.
const QString kOwnPage = QStringLiteral("own");

// The buddy is what gets the focus when the letter marked with & in the label's text is pressed
// with Alt, so a label with such a letter needs the right field here. The parent owns the label.
QLabel* buddyLabel(QWidget* parent, const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// QSettings cannot be copied, so this relies on the returned object being built directly in the
// caller. Each call makes a new one, but objects for the same scope and names share their values
// within the program.
QSettings userSettings() {
    return QSettings(QSettings::UserScope, QStringLiteral("VAGONUM"), QStringLiteral("VAGONUM"));
}

// Where the correction of the screen's natural size measured with a ruler is kept.
const QString kScreenCorrectionKey = QStringLiteral("screen/naturalSizeCorrection");

// Formats 64 fresh random bits with newSeed, so the seed is an ordinary text that can be kept,
// shown in the field and typed again.
QString randomSeedText() {
    return toQString(newSeed(QRandomGenerator::global()->generate64()));
}

using Format = SaveFormat;

// Empty when the name tells no format. `saveAs` tests for that before `writeFiles` takes the value
// without asking.
std::optional<Format> formatOf(const QString& fileName) {
    return saveFormatOf(fileName.toStdU16String());
}

// The file of page `page` (from 0) of `pages`: the name itself for one page, else the name with
// the page's number before the suffix, as the command line names them.
QString pageFileName(const QString& fileName, std::size_t page, std::size_t pages) {
    if (pages == 1) {
        return fileName;
    }
    // Only the last dot begins the suffix: "a.b.png" with page 1 of 3 gives "a.b-2.png", since
    // pages are counted from 0 here and from 1 in the names.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return fileName.left(dot) + QLatin1Char('-') + QString::number(page + 1) + fileName.mid(dot);
}

// A file's full name as the notes show it, in the system's own way.
std::u16string shownName(const QString& fileName) {
    return QDir::toNativeSeparators(fileName).toStdU16String();
}

// The length is passed along with the data, so a zero byte inside a file's contents does not cut
// it short.
QByteArray bytesOf(const std::string& text) {
    return {text.data(), static_cast<qsizetype>(text.size())};
}

// The pages that an earlier save to `fileName` left in its folder and a save of the files
// `names` would not replace: files of the name's set (see sheet/page_set.h) that this program
// wrote, told by their content, in the order of their pages. Links and what is not a file stay.
QStringList earlierPages(const QString& fileName, const QStringList& names) {
    const QFileInfo info(fileName);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // The name is split at its last dot, which the stem loses and the suffix keeps: "лист.svg"
    // gives "лист" and ".svg". A file of the folder belongs to the set when pageOfSet finds a page
    // number in its name.
    const PageSetName set{name.left(dot).toStdString(), name.mid(dot).toStdString()};
    std::vector<std::pair<std::size_t, QString>> found;
    const QDir folder = info.absoluteDir();
    // Hidden and system files are listed too, because a set whose name begins with a dot would
    // otherwise never be found.
    const QFileInfoList entries =
        folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        const std::optional<std::size_t> page = pageOfSet(entry.fileName().toStdString(), set);
        if (!page || !entry.isFile() || entry.isSymLink()) {
            continue;
        }
        const QString path = folder.filePath(entry.fileName());
        // A file this save is about to write is replaced by it and must not also be moved away as
        // an earlier page. Absolute paths are compared, as the names may be given relative to the
        // current folder.
        const bool own = std::any_of(names.begin(), names.end(), [&](const QString& n) {
            return QFileInfo(n).absoluteFilePath() == entry.absoluteFilePath();
        });
        QFile file(path);
        if (own || !file.open(QIODevice::ReadOnly)) {
            continue;
        }
        // The beginning of a file is enough to tell whether this program wrote it, so a large
        // picture is not read whole. A shorter file simply gives fewer bytes, and its real length
        // is passed on.
        const QByteArray head = file.read(static_cast<qint64>(kPageHeadBytes));
        if (isOurPage({reinterpret_cast<const std::uint8_t*>(head.constData()),
                       static_cast<std::size_t>(head.size())})) {
            found.emplace_back(*page, path);
        }
    }
    // Pairs compare by page number first, so page 10 comes after page 2, where an order by name
    // would put "-10" before "-2".
    std::sort(found.begin(), found.end());
    QStringList pages;
    for (const auto& [page, path] : found) {
        pages.append(path);
    }
    return pages;
}

// The earlier pages of `fileName`'s set and, for SVG and PNG, of its side sets, the white plate's
// and the cut lines', whether this save writes them or not, as the command line takes them: side
// files never outlive the pages they went with.
QStringList earlierSavePages(const QString& fileName, SaveFormat format, const QStringList& names) {
    QStringList pages = earlierPages(fileName, names);
    // `writeFiles` makes side files for SVG and PNG alone; a PDF or DXF save has only the set of
    // its own name to look after.
    if (format != SaveFormat::Svg && format != SaveFormat::Png) {
        return pages;
    }
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString stem = fileName.left(dot);
    // For "лист.png" these are "лист-white.png", "лист-cut.svg" and "лист-cut.dxf": the white
    // plate has the format of the pages, the cut lines come in both formats whatever that is. The
    // names must agree with those `writeFiles` builds.
    for (const QString& side :
         {stem + QStringLiteral("-white") + fileName.mid(dot), stem + QStringLiteral("-cut.svg"),
          stem + QStringLiteral("-cut.dxf")}) {
        // All the names of this save are passed for each side set as well, so that a side file
        // written anew is not taken for an earlier one.
        pages += earlierPages(side, names);
    }
    return pages;
}

// The lock on a folder that the command line holds around its moves as well (see its
// saveFiles), so that its saves and the dialog's to one name follow each other.
class FolderLock {
public:
    // Waits for the lock on the folder itself, so no lock file is left behind, and holds it as
    // long as the object lives. When the folder cannot be opened the descriptor stays negative and
    // the save goes on without waiting; on a system that is not Unix nothing is locked.
    explicit FolderLock(const QString& folder) {
#ifdef Q_OS_UNIX
        // O_DIRECTORY refuses a path that is not a folder. O_CLOEXEC matters because a program
        // started meanwhile would inherit the descriptor and keep the lock after this object has
        // closed its own.
        m_fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd >= 0) {
            // The call sleeps until the other holder lets go. A signal can wake it early with
            // EINTR, and then it is asked again; another error ends the loop.
            while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
#else
        static_cast<void>(folder);
#endif
    }
    ~FolderLock() {
#ifdef Q_OS_UNIX
        // Closing the descriptor gives the lock up as well, so no separate unlock is needed.
        if (m_fd >= 0) {
            ::close(m_fd);
        }
#endif
    }
    // A copy would close the same descriptor when it went, ending the lock while the first object
    // still counts on it, and the number would then be closed twice.
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    // Negative while no folder is open, which is how the destructor knows that there is nothing to
    // close.
    int m_fd = -1;
};

// The questions as Qt's own dialogs, used until `setPrompts` puts others in their place. Each call
// returns only after the user has answered; an empty value or false means that the user gave up,
// and the callers then change nothing.
class QtExportPrompts : public ExportPrompts {
public:
    std::optional<QString> askFileName(QWidget* owner, const QString& suggested) override {
        QFileDialog dialog(owner, QStringLiteral("Сохранить наклейки"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        const QString dxf = QStringLiteral("DXF для плоттера (*.dxf)");
        dialog.setNameFilters({QStringLiteral("PDF (*.pdf)"), QStringLiteral("SVG (*.svg)"),
                               QStringLiteral("PNG (*.png)"), dxf});
        const std::optional<Format> format = formatOf(suggested);
        // A filter is chosen by its text, so these strings must stay equal to those in the list
        // above. A suggested name without a known format falls to PDF.
        dialog.selectNameFilter(format == Format::Svg   ? QStringLiteral("SVG (*.svg)")
                                : format == Format::Png ? QStringLiteral("PNG (*.png)")
                                : format == Format::Dxf ? dxf
                                                        : QStringLiteral("PDF (*.pdf)"));
        // The default suffix is added to a name typed without one. It has to follow the chosen
        // filter, which the connection below sees to, or a name typed under the PNG filter could
        // get ".pdf".
        dialog.setDefaultSuffix(QFileInfo(suggested).suffix());
        // Several pages go to several files; the dialog asks about them all at once.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog](const QString& filter) {
                             // Takes the three letters after the first dot of the filter's text:
                             // "PNG (*.png)" gives "png". This holds while every suffix has three
                             // letters and no filter has a dot before its pattern.
                             dialog.setDefaultSuffix(filter.mid(filter.indexOf(u'.') + 1, 3));
                         });
        dialog.selectFile(suggested);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return std::nullopt;
        }
        // In the AnyFile mode one name is chosen, so the first is the whole answer.
        return dialog.selectedFiles().front();
    }

    // `names` are the files that would be overwritten, `removed` the earlier pages that would go.
    // No is the button preselected, and only a plain Yes counts as consent; closing the question
    // does not.
    bool askReplace(QWidget* owner, const QStringList& names, const QStringList& removed) override {
        const auto shown = [](const QStringList& files) {
            std::vector<std::u16string> native;
            for (const QString& name : files) {
                native.push_back(QDir::toNativeSeparators(name).toStdU16String());
            }
            return native;
        };
        const QString text = toQString(replaceQuestion(shown(names), shown(removed)));
        return QMessageBox::question(owner, QStringLiteral("Сохранить наклейки"), text,
                                     QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    }

    // Yes is preselected here, unlike in `askReplace`. This answer alone puts no old file at risk,
    // as replacing files is a question of its own that comes later.
    bool askLargeOutput(QWidget* owner, const QString& question) override {
        return QMessageBox::question(owner, QStringLiteral("Сохранить наклейки"), question,
                                     QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::Yes) == QMessageBox::Yes;
    }

    // The colour dialog reports a cancel as an invalid colour, which becomes an empty value here,
    // so that the caller can tell it from a choice of black.
    std::optional<QColor> askColour(QWidget* owner, const QColor& initial) override {
        const QColor colour = QColorDialog::getColor(initial, owner, QStringLiteral("Цвет печати"));
        if (!colour.isValid()) {
            return std::nullopt;
        }
        return colour;
    }
};

// Marks a field whose text is wrong by its ground colour, or takes the mark away. A list that
// is not edited is drawn as a button is.
void markField(QWidget& field, bool wrong) {
    // The palette is made from the parent's each time and not from the field's present one. Taking
    // the mark away is then the same step without the two colours, and nothing has to be
    // remembered about the earlier look.
    QPalette palette = field.parentWidget() ? field.parentWidget()->palette() : field.palette();
    if (wrong) {
        const QColor mark(0xff, 0xdd, 0xdd);
        palette.setColor(QPalette::Base, mark);
        palette.setColor(QPalette::Button, mark);
    }
    field.setPalette(palette);
}

} // namespace

// CustomizeWindowHint switches the usual title bar set off, so the dialog has just the parts
// listed here: the title, the close button and the maximize button.
ExportDialog::ExportDialog(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint),
      m_prompts(std::make_unique<QtExportPrompts>()) {
    setObjectName(QStringLiteral("exportDialog"));
    setWindowTitle(QStringLiteral("Печать и экспорт наклеек"));
    // The main window stays in use beside the dialog: its number is the dialog's current one.
    setWindowModality(Qt::NonModal);
    // The order counts. `layOut` places what `buildControls` made; `restoreSettings` fills the
    // controls while no signal is connected, so that filling a few dozen fields does not plan the
    // sheet as many times; the last call then plans it once.
    buildControls();
    layOut();
    restoreSettings();
    connectEvents();
    replan();
}

ExportDialog::~ExportDialog() {
    // The main window may close while the dialog is open beside it; its settings are kept then
    // as when it is closed itself.
    if (isVisible()) {
        // After this destructor has ended, hiding the dialog no longer reaches `hideEvent` of this
        // class, and the controls the settings are read from go soon after. This is the last
        // moment to store them.
        storeSettings();
    }
}

// The dialog owns the prompts and drops the earlier ones. They must not be null: `save`, `saveAs`,
// `writeFiles` and `chooseInk` call them without a test.
void ExportDialog::setPrompts(std::unique_ptr<ExportPrompts> prompts) {
    m_prompts = std::move(prompts);
}

// Makes the controls with their fixed texts, ranges and help. Where they stand is the matter of
// `layOut`, what they hold that of `showSettings`, and what a change of them does that of
// `connectEvents`.
void ExportDialog::buildControls() {
    // This button and the next get no text here, as theirs contain the current number and its
    // series; `replan` writes them each time.
    m_ui.currentRadio = make<QRadioButton>(this, "currentRadio");
    m_ui.seriesRadio = make<QRadioButton>(this, "seriesRadio");
    m_ui.seriesRadio->setToolTip(QStringLiteral(
        "Номера этого же вагона: все цифры текущего номера, кроме порядковых, остаются"));
    m_ui.seriesRandomRadio = make<QRadioButton>(this, "seriesRandomRadio");
    m_ui.seriesRandomRadio->setText(QStringLiteral("случайные, по зерну"));
    m_ui.seriesCountOnRadio = make<QRadioButton>(this, "seriesCountOnRadio");
    m_ui.seriesCountOnRadio->setText(QStringLiteral("подряд от текущего номера"));
    // The two ways of the series need a group of their own. Radio buttons in one box exclude each
    // other by default, so choosing a way would otherwise take the mark off the source above it.
    m_ui.seriesGroup = new QButtonGroup(this);
    m_ui.seriesGroup->addButton(m_ui.seriesRandomRadio, 0);
    m_ui.seriesGroup->addButton(m_ui.seriesCountOnRadio, 1);
    m_ui.randomRadio = make<QRadioButton>(this, "randomRadio");
    m_ui.randomRadio->setText(QStringLiteral("С&лучайные номера шаблона"));
    m_ui.countOnRadio = make<QRadioButton>(this, "countOnRadio");
    m_ui.countOnRadio->setText(QStringLiteral("Номера &шаблона подряд, начиная с"));
    m_ui.listRadio = make<QRadioButton>(this, "listRadio");
    m_ui.listRadio->setText(QStringLiteral("С&писок номеров, по одному в строке:"));
    m_ui.sourceGroup = new QButtonGroup(this);
    // The button ids are the values of NumberSource. `settings` casts the checked id back, and
    // `showSettings` and `showChoices` find the button by it, so a new source needs its button
    // added here.
    m_ui.sourceGroup->addButton(m_ui.currentRadio, static_cast<int>(NumberSource::Current));
    m_ui.sourceGroup->addButton(m_ui.seriesRadio, static_cast<int>(NumberSource::Series));
    m_ui.sourceGroup->addButton(m_ui.randomRadio, static_cast<int>(NumberSource::Random));
    m_ui.sourceGroup->addButton(m_ui.countOnRadio, static_cast<int>(NumberSource::CountOn));
    m_ui.sourceGroup->addButton(m_ui.listRadio, static_cast<int>(NumberSource::List));

    m_ui.patternEdit = make<QLineEdit>(this, "patternEdit");
    m_ui.patternEdit->setPlaceholderText(QStringLiteral("220***Т или 220-????"));
    m_ui.patternHelp = make<QLabel>(this, "patternHelp");
    m_ui.patternHelp->setTextFormat(Qt::PlainText);
    m_ui.patternHelp->setText(
        QStringLiteral("0–9 — эта цифра, * или ? — любая, Т — цифра тормоза;\n8-значный шаблон — "
                       "восемь цифр или ?, например 6001??3?"));
    m_ui.countEdit = make<QLineEdit>(this, "countEdit");
    m_ui.seedEdit = make<QLineEdit>(this, "seedEdit");
    m_ui.newSeedButton = make<QPushButton>(this, "newSeedButton");
    m_ui.newSeedButton->setText(QStringLiteral("Новое"));
    m_ui.newSeedButton->setToolTip(QStringLiteral("Другое случайное зерно"));
    m_ui.startEdit = make<QLineEdit>(this, "startEdit");
    m_ui.startEdit->setPlaceholderText(QStringLiteral("первого"));
    m_ui.listEdit = make<QPlainTextEdit>(this, "listEdit");
    // Tab then leaves the list for the next control instead of writing a tab into it, which would
    // stop the keyboard's way through the dialog here.
    m_ui.listEdit->setTabChangesFocus(true);
    m_ui.listEdit->setPlaceholderText(QStringLiteral("220-1234\n220-1235"));
    m_ui.addCurrentButton = make<QPushButton>(this, "addCurrentButton");
    m_ui.addCurrentButton->setText(QStringLiteral("&Добавить в список"));
    m_ui.addCurrentButton->setToolTip(QStringLiteral("Дописывает в конец списка текущий номер"));

    // These two are in no button group: they exclude each other because `layOut` puts both into
    // the size box, where they are the only radio buttons. Moving one to another box would let
    // both be marked.
    m_ui.heightRadio = make<QRadioButton>(this, "heightRadio");
    m_ui.heightRadio->setText(QStringLiteral("&Высота цифр, мм:"));
    m_ui.scaleRadio = make<QRadioButton>(this, "scaleRadio");
    m_ui.scaleRadio->setText(QStringLiteral("&Масштаб:"));
    m_ui.heightEdit = make<QLineEdit>(this, "heightEdit");
    m_ui.scaleCombo = make<QComboBox>(this, "scaleCombo");
    m_ui.scaleCombo->setEditable(true);
    for (const std::u16string& label : scaleChoices()) {
        m_ui.scaleCombo->addItem(toQString(label));
    }
    // The field takes any scale the user types, and this keeps Enter from adding that text to the
    // list of choices.
    m_ui.scaleCombo->setInsertPolicy(QComboBox::NoInsert);
    m_ui.prototypeEdit = make<QLineEdit>(this, "prototypeEdit");
    m_ui.sizeLabel = make<QLabel>(this, "sizeLabel");
    m_ui.sizeLabel->setTextFormat(Qt::PlainText);

    m_ui.knockOutCheck = make<QCheckBox>(this, "knockOutCheck");
    m_ui.knockOutCheck->setText(QStringLiteral("Выворотка: ци&фры прозрачные на фоне"));
    m_ui.mirrorCheck = make<QCheckBox>(this, "mirrorCheck");
    m_ui.mirrorCheck->setText(QStringLiteral("Зер&кально"));
    m_ui.inkEdit = make<QLineEdit>(this, "inkEdit");
    m_ui.inkEdit->setPlaceholderText(QStringLiteral("#RRGGBB"));
    m_ui.inkButton = make<QPushButton>(this, "inkButton");
    m_ui.inkButton->setText(QStringLiteral("Выбрать…"));

    m_ui.paperCombo = make<QComboBox>(this, "paperCombo");
    for (const PaperChoice& choice : paperChoices()) {
        // The entry's data, not its label, is what `settings` reads back and `showSettings`
        // searches for, so the labels can be worded freely.
        m_ui.paperCombo->addItem(toQString(choice.label),
                                 choice.kind == PaperKind::OwnPage  ? kOwnPage
                                 : choice.kind == PaperKind::Custom ? kCustomPaper
                                                                    : toQString(choice.name));
    }
    m_ui.paperEdit = make<QLineEdit>(this, "paperEdit");
    m_ui.paperEdit->setPlaceholderText(QStringLiteral("100x150"));
    m_ui.marginEdit = make<QLineEdit>(this, "marginEdit");
    m_ui.gapEdit = make<QLineEdit>(this, "gapEdit");
    m_ui.labelsCheck = make<QCheckBox>(this, "labelsCheck");
    m_ui.labelsCheck->setText(QStringLiteral("Номера подписью под накле&йками"));
    m_ui.copiesSpin = make<QSpinBox>(this, "copiesSpin");
    // The spin boxes hold whole numbers within their range, and a stored value beyond it is
    // brought to the nearest end when it is shown.
    m_ui.copiesSpin->setRange(1, kMaxCopies);
    m_ui.skipSpin = make<QSpinBox>(this, "skipSpin");
    // As many places as the command line and the page skip.
    m_ui.skipSpin->setRange(0, static_cast<int>(kMaxSheetNumbers));
    m_ui.rulerCheck = make<QCheckBox>(this, "rulerCheck");
    m_ui.rulerCheck->setText(QStringLiteral("Л&инейка 10 мм и 1 дюйм"));
    m_ui.captionCheck = make<QCheckBox>(this, "captionCheck");
    m_ui.captionCheck->setText(QStringLiteral("Строка с в&ысотой цифр и номером листа"));
    m_ui.dpiSpin = make<QSpinBox>(this, "dpiSpin");
    m_ui.dpiSpin->setRange(kMinDpi, kMaxDpi);
    m_ui.dpiSpin->setSingleStep(100);
    m_ui.dpiSpin->setSuffix(QStringLiteral(" dpi"));

    m_ui.whiteCheck = make<QCheckBox>(this, "whiteCheck");
    m_ui.whiteCheck->setText(QStringLiteral("Белая подложка"));
    m_ui.whiteCheck->setToolTip(
        QStringLiteral("Цифры (у выворотки — фон) ещё раз белым под краской, для принтеров с "
                       "белым тонером. Чтобы печатать одним белым (белые цифры на прозрачной "
                       "плёнке), впишите в поле «Цвет печати» слово «белый»"));
    m_ui.chokeEdit = make<QLineEdit>(this, "chokeEdit");
    // Visible labels in this group are short, and "Отступ, мм:" stands there twice, for the cut
    // line and for the marks. The accessible names tell a screen reader's user which field is
    // which.
    m_ui.chokeEdit->setAccessibleName(QStringLiteral("Сужение белой подложки, мм"));
    m_ui.cutCheck = make<QCheckBox>(this, "cutCheck");
    m_ui.cutCheck->setText(QStringLiteral("Линия реза"));
    m_ui.cutCheck->setToolTip(
        QStringLiteral("Контур вокруг каждой наклейки для режущего плоттера: в PDF — на том же "
                       "листе, к SVG и PNG — файлами …-cut.svg и …-cut.dxf рядом"));
    m_ui.cutDistanceEdit = make<QLineEdit>(this, "cutDistanceEdit");
    m_ui.cutDistanceEdit->setAccessibleName(QStringLiteral("Отступ линии реза, мм"));
    m_ui.marksCheck = make<QCheckBox>(this, "marksCheck");
    m_ui.marksCheck->setText(QStringLiteral("Метки для плоттера"));
    m_ui.marksCheck->setToolTip(
        QStringLiteral("Метки, по которым плоттер находит отпечатанный лист: квадрат вверху слева "
                       "и уголки в двух других углах"));
    m_ui.markInsetEdit = make<QLineEdit>(this, "markInsetEdit");
    m_ui.markInsetEdit->setAccessibleName(QStringLiteral("Отступ меток от краёв листа, мм"));
    m_ui.markLengthEdit = make<QLineEdit>(this, "markLengthEdit");
    m_ui.markLengthEdit->setAccessibleName(QStringLiteral("Длина уголков меток, мм"));
    m_ui.markThicknessEdit = make<QLineEdit>(this, "markThicknessEdit");
    m_ui.markThicknessEdit->setAccessibleName(QStringLiteral("Толщина линий меток, мм"));
    // Millimetres of a few digits: the fields are as wide as those need, so that the group is no
    // wider than the others.
    for (QLineEdit* edit : {m_ui.chokeEdit, m_ui.cutDistanceEdit, m_ui.markInsetEdit,
                            m_ui.markLengthEdit, m_ui.markThicknessEdit}) {
        // Room for the text "0000,000" in the field's own font and four average letters around it,
        // so the width follows the user's font size.
        edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000,000")) +
                              edit->fontMetrics().averageCharWidth() * 4);
    }

    m_ui.preview = make<SheetPreview>(this, "preview");
    m_ui.pagesLabel = make<QLabel>(this, "pagesLabel");
    m_ui.pagesLabel->setTextFormat(Qt::PlainText);
    // Wrapped, so that a longer count line never widens the dialog past the place it was given
    // beside the window it follows, at the screen's edge.
    m_ui.pagesLabel->setWordWrap(true);
    m_ui.messageLabel = make<QLabel>(this, "messageLabel");
    // Messages carry file names, and a name with angle brackets in it must be shown as it is and
    // not read as markup.
    m_ui.messageLabel->setTextFormat(Qt::PlainText);
    m_ui.messageLabel->setWordWrap(true);
    // Lets the user copy the message, for instance the full name of a file that could not be
    // written.
    m_ui.messageLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_ui.saveButton = make<QPushButton>(this, "saveButton");
    m_ui.saveButton->setText(QStringLiteral("&Сохранить…"));
    m_ui.printButton = make<QPushButton>(this, "printButton");
    m_ui.printButton->setText(QStringLiteral("П&ечать…"));
    m_ui.previewButton = make<QPushButton>(this, "previewButton");
    m_ui.previewButton->setText(QStringLiteral("Просмотр пе&чати…"));
    m_ui.closeButton = make<QPushButton>(this, "closeButton");
    m_ui.closeButton->setText(QStringLiteral("Закрыть"));
    // No button is pressed by Enter in a field; Enter on a button presses that one
    // (keyPressEvent).
    for (QPushButton* button : findChildren<QPushButton*>()) {
        // In a dialog push buttons are auto default from the start. The search goes through
        // children of children, so it takes in push buttons inside the preview too, and it must
        // come after the last button is made.
        button->setAutoDefault(false);
    }
}

// Fills the group boxes, stacks them in a scrolling column with the preview beside it and the
// buttons below, and ends with the Tab order, when each control has its final place.
void ExportDialog::layOut() {
    auto* what = make<QGroupBox>(this, "whatBox");
    what->setTitle(QStringLiteral("Что печатать"));
    auto* whatRows = new QGridLayout(what);
    // Pixels by which whatever belongs to a choice is set in under it: the two ways of the series,
    // the labels of the pattern and the seed, and the labels of the marks' values.
    const int indent = 24;
    whatRows->addWidget(m_ui.currentRadio, 0, 0, 1, 4);
    whatRows->addWidget(m_ui.seriesRadio, 1, 0, 1, 4);
    auto* seriesWays = new QHBoxLayout;
    seriesWays->setContentsMargins(indent, 0, 0, 0);
    seriesWays->addWidget(m_ui.seriesRandomRadio);
    seriesWays->addWidget(m_ui.seriesCountOnRadio);
    seriesWays->addStretch(1);
    whatRows->addLayout(seriesWays, 2, 0, 1, 4);
    whatRows->addWidget(m_ui.randomRadio, 3, 0, 1, 4);
    whatRows->addWidget(m_ui.countOnRadio, 4, 0, 1, 2);
    whatRows->addWidget(m_ui.startEdit, 4, 2, 1, 2);
    auto* templateLabel = buddyLabel(what, QStringLiteral("Ша&блон:"), m_ui.patternEdit);
    auto* countLabel = buddyLabel(what, QStringLiteral("Ск&олько:"), m_ui.countEdit);
    auto* seedLabel = buddyLabel(what, QStringLiteral("&Зерно:"), m_ui.seedEdit);
    templateLabel->setIndent(indent);
    seedLabel->setIndent(indent);
    whatRows->addWidget(templateLabel, 5, 0);
    whatRows->addWidget(m_ui.patternEdit, 5, 1);
    whatRows->addWidget(countLabel, 5, 2);
    whatRows->addWidget(m_ui.countEdit, 5, 3);
    whatRows->addWidget(m_ui.patternHelp, 6, 1, 1, 3);
    whatRows->addWidget(seedLabel, 7, 0);
    whatRows->addWidget(m_ui.seedEdit, 7, 1, 1, 2);
    whatRows->addWidget(m_ui.newSeedButton, 7, 3);
    whatRows->addWidget(m_ui.listRadio, 8, 0, 1, 3);
    whatRows->addWidget(m_ui.addCurrentButton, 8, 3);
    whatRows->addWidget(m_ui.listEdit, 9, 0, 1, 4);
    // The spare width goes to the pattern field's column, while the columns of the labels and the
    // short count field keep the width they need.
    whatRows->setColumnStretch(1, 1);
    // Four lines of the list stay readable when the column is short of height; the 12 pixels are
    // added for what surrounds the text.
    m_ui.listEdit->setMinimumHeight(m_ui.listEdit->fontMetrics().lineSpacing() * 4 + 12);

    auto* sizeBox = make<QGroupBox>(this, "sizeBox");
    sizeBox->setTitle(QStringLiteral("Размер"));
    auto* sizeRows = new QGridLayout(sizeBox);
    sizeRows->addWidget(m_ui.heightRadio, 0, 0);
    sizeRows->addWidget(m_ui.heightEdit, 0, 1);
    sizeRows->addWidget(m_ui.scaleRadio, 1, 0);
    sizeRows->addWidget(m_ui.scaleCombo, 1, 1);
    auto* prototypeLabel =
        buddyLabel(sizeBox, QStringLiteral("цифры на в&агоне, мм:"), m_ui.prototypeEdit);
    sizeRows->addWidget(prototypeLabel, 1, 2);
    sizeRows->addWidget(m_ui.prototypeEdit, 1, 3);
    sizeRows->addWidget(m_ui.sizeLabel, 2, 0, 1, 4);
    sizeRows->setColumnStretch(1, 1);
    sizeRows->setColumnStretch(3, 1);

    auto* variantBox = make<QGroupBox>(this, "variantBox");
    variantBox->setTitle(QStringLiteral("Вид"));
    auto* variantRows = new QGridLayout(variantBox);
    variantRows->addWidget(m_ui.knockOutCheck, 0, 0, 1, 3);
    variantRows->addWidget(m_ui.mirrorCheck, 0, 3);
    variantRows->addWidget(buddyLabel(variantBox, QStringLiteral("&Цвет печати:"), m_ui.inkEdit), 1,
                           0);
    variantRows->addWidget(m_ui.inkEdit, 1, 1);
    variantRows->addWidget(m_ui.inkButton, 1, 2);
    variantRows->setColumnStretch(1, 1);
    variantRows->setColumnStretch(3, 1);

    auto* pageBox = make<QGroupBox>(this, "pageBox");
    pageBox->setTitle(QStringLiteral("Лист"));
    auto* pageRows = new QGridLayout(pageBox);
    pageRows->addWidget(buddyLabel(pageBox, QStringLiteral("Бума&га:"), m_ui.paperCombo), 0, 0);
    pageRows->addWidget(m_ui.paperCombo, 0, 1, 1, 2);
    pageRows->addWidget(m_ui.paperEdit, 0, 3);
    pageRows->addWidget(buddyLabel(pageBox, QStringLiteral("Пол&я, мм:"), m_ui.marginEdit), 1, 0);
    pageRows->addWidget(m_ui.marginEdit, 1, 1);
    pageRows->addWidget(buddyLabel(pageBox, QStringLiteral("Проме&жуток, мм:"), m_ui.gapEdit), 1,
                        2);
    pageRows->addWidget(m_ui.gapEdit, 1, 3);
    pageRows->addWidget(m_ui.labelsCheck, 2, 0, 1, 4);
    pageRows->addWidget(
        buddyLabel(pageBox, QStringLiteral("Копий каждого &номера:"), m_ui.copiesSpin), 3, 0);
    pageRows->addWidget(m_ui.copiesSpin, 3, 1);
    pageRows->addWidget(buddyLabel(pageBox, QStringLiteral("Проп&устить мест:"), m_ui.skipSpin), 3,
                        2);
    pageRows->addWidget(m_ui.skipSpin, 3, 3);
    pageRows->addWidget(m_ui.rulerCheck, 4, 0, 1, 4);
    pageRows->addWidget(m_ui.captionCheck, 5, 0, 1, 4);
    pageRows->addWidget(buddyLabel(pageBox, QStringLiteral("&Разрешение PNG:"), m_ui.dpiSpin), 6,
                        0);
    pageRows->addWidget(m_ui.dpiSpin, 6, 1);
    pageRows->setColumnStretch(1, 1);
    pageRows->setColumnStretch(3, 1);

    auto* whiteCutBox = make<QGroupBox>(this, "whiteCutBox");
    whiteCutBox->setTitle(QStringLiteral("Белое и резка"));
    auto* whiteCutRows = new QGridLayout(whiteCutBox);
    whiteCutRows->addWidget(m_ui.whiteCheck, 0, 0, 1, 2);
    whiteCutRows->addWidget(buddyLabel(whiteCutBox, QStringLiteral("Сужение, мм:"), m_ui.chokeEdit),
                            0, 2);
    whiteCutRows->addWidget(m_ui.chokeEdit, 0, 3);
    whiteCutRows->addWidget(m_ui.cutCheck, 1, 0, 1, 2);
    whiteCutRows->addWidget(
        buddyLabel(whiteCutBox, QStringLiteral("Отступ, мм:"), m_ui.cutDistanceEdit), 1, 2);
    whiteCutRows->addWidget(m_ui.cutDistanceEdit, 1, 3);
    whiteCutRows->addWidget(m_ui.marksCheck, 2, 0, 1, 4);
    auto* insetLabel = buddyLabel(whiteCutBox, QStringLiteral("Отступ, мм:"), m_ui.markInsetEdit);
    auto* thicknessLabel =
        buddyLabel(whiteCutBox, QStringLiteral("Толщина, мм:"), m_ui.markThicknessEdit);
    // The marks' values belong to the switch above them.
    insetLabel->setIndent(indent);
    thicknessLabel->setIndent(indent);
    whiteCutRows->addWidget(insetLabel, 3, 0);
    whiteCutRows->addWidget(m_ui.markInsetEdit, 3, 1);
    whiteCutRows->addWidget(
        buddyLabel(whiteCutBox, QStringLiteral("Длина, мм:"), m_ui.markLengthEdit), 3, 2);
    whiteCutRows->addWidget(m_ui.markLengthEdit, 3, 3);
    whiteCutRows->addWidget(thicknessLabel, 4, 0);
    whiteCutRows->addWidget(m_ui.markThicknessEdit, 4, 1);
    whiteCutRows->setColumnStretch(1, 1);
    whiteCutRows->setColumnStretch(3, 1);

    auto* settingsPage = make<QWidget>(this, "settingsPage");
    auto* settings = new QVBoxLayout(settingsPage);
    settings->setContentsMargins(0, 0, 0, 0);
    // The only box with a stretch, so when the dialog is made taller the room goes to the list of
    // numbers and the other boxes keep their height.
    settings->addWidget(what, 1);
    settings->addWidget(sizeBox);
    settings->addWidget(variantBox);
    settings->addWidget(pageBox);
    settings->addWidget(whiteCutBox);

    auto* previewColumn = new QVBoxLayout;
    previewColumn->addWidget(m_ui.preview, 1);
    previewColumn->addWidget(m_ui.pagesLabel);
    previewColumn->addWidget(m_ui.messageLabel);

    // On a small screen, or at a large scale factor, the settings scroll; the preview and the
    // buttons stay in view.
    m_settingsArea = make<QScrollArea>(this, "settingsArea");
    m_settingsArea->setWidget(settingsPage);
    m_settingsArea->setWidgetResizable(true);
    m_settingsArea->setFrameShape(QFrame::NoFrame);
    m_settingsArea->setFocusPolicy(Qt::NoFocus);
    // No sideways bar is needed because `fitScreen` gives the area a least width of the whole page
    // and a vertical bar together.
    m_settingsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* columns = new QHBoxLayout;
    columns->addWidget(m_settingsArea, 0);
    columns->addLayout(previewColumn, 1);

    // A row of plain buttons: a button box would order their focus among themselves again
    // whenever it lays them out, and Tab would then never leave them.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ui.saveButton);
    buttons->addWidget(m_ui.printButton);
    buttons->addWidget(m_ui.previewButton);
    buttons->addSpacing(12);
    buttons->addWidget(m_ui.closeButton);
    // Rejecting the dialog hides it, so this way of closing stores the settings through
    // `hideEvent` like the title bar's.
    connect(m_ui.closeButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* rows = new QVBoxLayout(this);
    rows->addLayout(columns, 1);
    rows->addLayout(buttons);

    // Tab goes down the settings as they read, then through the preview to the buttons.
    QWidget* order[] = {
        m_ui.currentRadio,     m_ui.seriesRadio,  m_ui.seriesRandomRadio, m_ui.seriesCountOnRadio,
        m_ui.randomRadio,      m_ui.countOnRadio, m_ui.startEdit,         m_ui.patternEdit,
        m_ui.countEdit,        m_ui.seedEdit,     m_ui.newSeedButton,     m_ui.listRadio,
        m_ui.addCurrentButton, m_ui.listEdit,     m_ui.heightRadio,       m_ui.heightEdit,
        m_ui.scaleRadio,       m_ui.scaleCombo,   m_ui.prototypeEdit,     m_ui.knockOutCheck,
        m_ui.mirrorCheck,      m_ui.inkEdit,      m_ui.inkButton,         m_ui.paperCombo,
        m_ui.paperEdit,        m_ui.marginEdit,   m_ui.gapEdit,           m_ui.labelsCheck,
        m_ui.copiesSpin,       m_ui.skipSpin,     m_ui.rulerCheck,        m_ui.captionCheck,
        m_ui.dpiSpin,          m_ui.whiteCheck,   m_ui.chokeEdit,         m_ui.cutCheck,
        m_ui.cutDistanceEdit,  m_ui.marksCheck,   m_ui.markInsetEdit,     m_ui.markLengthEdit,
        m_ui.markThicknessEdit};
    for (std::size_t i = 1; i < std::size(order); ++i) {
        // Each call puts the second widget right after the first, so the pairs must be joined from
        // the front to the back for the chain to come out in this order.
        setTabOrder(order[i - 1], order[i]);
    }
    // Then the preview beside them, its buttons first, and the buttons at the foot.
    QWidget* last = order[std::size(order) - 1];
    // The preview's parts are looked up by object name, as they are its own. A name that is not
    // found is passed over, and the chain goes on from the last part that was.
    for (const char* name : {"zoomFitButton", "zoomNaturalButton", "calibrateButton",
                             "zoomOutButton", "zoomInButton", "pageSpin", "pageView"}) {
        if (auto* part = m_ui.preview->findChild<QWidget*>(QLatin1String(name))) {
            setTabOrder(last, part);
            last = part;
        }
    }
    for (QWidget* button :
         {static_cast<QWidget*>(m_ui.saveButton), static_cast<QWidget*>(m_ui.printButton),
          static_cast<QWidget*>(m_ui.previewButton), static_cast<QWidget*>(m_ui.closeButton)}) {
        setTabOrder(last, button);
        last = button;
    }
}

// Joins two kinds of signals. Those that come with any change of a value lead to `replan`; those
// that come only from the user's own hand lead to `typed`, where the form may switch a choice. A
// text set by the program therefore plans the sheet anew but never chooses a source.
void ExportDialog::connectEvents() {
    const auto changed = [this] { replan(); };
    // Changing the source toggles two buttons, the old one off and the new one on. Planning only
    // for the latter does it once, when the group has its new choice.
    connect(m_ui.sourceGroup, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on) {
            replan();
        }
    });
    connect(m_ui.seriesGroup, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (!on) {
            return;
        }
        // The form gets the fields as they are before it is told of the pick, and `showChoices`
        // then shows what it made of it, the source included. `replan` must come last, because it
        // reads the controls again.
        m_form.update(settings());
        m_form.pickSeriesMode(m_ui.seriesCountOnRadio->isChecked());
        showChoices();
        replan();
    });
    for (QLineEdit* edit : {m_ui.patternEdit, m_ui.countEdit, m_ui.seedEdit, m_ui.startEdit,
                            m_ui.heightEdit, m_ui.prototypeEdit, m_ui.paperEdit, m_ui.marginEdit,
                            m_ui.gapEdit, m_ui.inkEdit, m_ui.chokeEdit, m_ui.cutDistanceEdit,
                            m_ui.markInsetEdit, m_ui.markLengthEdit, m_ui.markThicknessEdit}) {
        connect(edit, &QLineEdit::textChanged, this, changed);
    }
    // This comes after the connection to `changed` above, and slots run in the order they were
    // connected. The form has thus read the new text before `showInk` asks it for the colour.
    connect(m_ui.inkEdit, &QLineEdit::textChanged, this, &ExportDialog::showInk);
    connect(m_ui.listEdit, &QPlainTextEdit::textChanged, this, changed);
    connect(m_ui.scaleCombo, &QComboBox::currentTextChanged, this, changed);
    connect(m_ui.paperCombo, &QComboBox::currentIndexChanged, this, changed);
    for (QSpinBox* spin : {m_ui.copiesSpin, m_ui.skipSpin}) {
        connect(spin, &QSpinBox::valueChanged, this, changed);
    }
    // The height button speaks for its pair: marking the scale takes the mark off it, and that
    // toggles it as well.
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(m_ui.heightRadio),
                                    static_cast<QAbstractButton*>(m_ui.knockOutCheck),
                                    static_cast<QAbstractButton*>(m_ui.mirrorCheck),
                                    static_cast<QAbstractButton*>(m_ui.labelsCheck),
                                    static_cast<QAbstractButton*>(m_ui.rulerCheck),
                                    static_cast<QAbstractButton*>(m_ui.captionCheck),
                                    static_cast<QAbstractButton*>(m_ui.whiteCheck),
                                    static_cast<QAbstractButton*>(m_ui.cutCheck),
                                    static_cast<QAbstractButton*>(m_ui.marksCheck)}) {
        connect(button, &QAbstractButton::toggled, this, changed);
    }
    // The resolution is the PNG's alone: the sheet and its preview stay as they are. The size
    // and the warnings about it change, and a message the last save left goes, as after any
    // other setting.
    connect(m_ui.dpiSpin, &QSpinBox::valueChanged, this, [this] { replan(false); });
    // Setting the text raises textChanged, which plans the sheet with the new seed, but not
    // textEdited, so the button does not switch the source as typing a seed may.
    connect(m_ui.newSeedButton, &QPushButton::clicked, this,
            [this] { m_ui.seedEdit->setText(randomSeedText()); });
    connect(m_ui.addCurrentButton, &QPushButton::clicked, this, &ExportDialog::addCurrentToList);
    connect(m_ui.inkButton, &QPushButton::clicked, this, &ExportDialog::chooseInk);
    // Typing into a field may choose what it belongs to; the choice is the form's.
    const std::pair<QLineEdit*, FormField> typedFields[] = {
        {m_ui.startEdit, FormField::Start},
        {m_ui.seedEdit, FormField::Seed},
        {m_ui.patternEdit, FormField::Pattern},
        {m_ui.countEdit, FormField::Count},
        {m_ui.heightEdit, FormField::Height},
        {m_ui.prototypeEdit, FormField::PrototypeHeight},
        {m_ui.scaleCombo->lineEdit(), FormField::Scale},
    };
    for (const auto& [edit, field] : typedFields) {
        // The field is copied into the capture under its own name, since `field` is a structured
        // binding and the lambda outlives the loop.
        connect(edit, &QLineEdit::textEdited, this, [this, field = field] { typed(field); });
    }
    // Picking a scale from the drop-down list does not count as editing the line, so it needs a
    // connection of its own to reach `typed`.
    connect(m_ui.scaleCombo, &QComboBox::textActivated, this, [this] { typed(FormField::Scale); });
    // The plain text field has no signal for the user's typing alone, so having the focus stands
    // for it; a list filled by the program while the focus is elsewhere chooses nothing. The
    // connection to `changed` is older, so the form already holds the new text here.
    connect(m_ui.listEdit, &QPlainTextEdit::textChanged, this, [this] {
        if (m_ui.listEdit->hasFocus()) {
            typed(FormField::List);
        }
    });
    connect(m_ui.listEdit, &QPlainTextEdit::cursorPositionChanged, this, &ExportDialog::showStatus);
    // Scrolling can bring lines into view that have no marks yet; `markList` returns at once when
    // they have.
    connect(m_ui.listEdit->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { markList(false); });
    // Focus events come to the list field itself, but painting and tool tips go to its viewport,
    // so `eventFilter` has to watch both.
    m_ui.listEdit->installEventFilter(this);
    m_ui.listEdit->viewport()->installEventFilter(this);
    connect(m_ui.saveButton, &QPushButton::clicked, this, &ExportDialog::save);
    connect(m_ui.printButton, &QPushButton::clicked, this, &ExportDialog::print);
    connect(m_ui.previewButton, &QPushButton::clicked, this, &ExportDialog::printPreview);
    // The line under the preview depends on the page in view, which the user can turn without any
    // setting changing.
    connect(m_ui.preview, &SheetPreview::pageChanged, this, &ExportDialog::showCount);
    // Kept at once: a measurement is the screen's, whatever becomes of the dialog's settings.
    connect(m_ui.preview, &SheetPreview::screenCorrectionChanged, this,
            [](double correction) { userSettings().setValue(kScreenCorrectionKey, correction); });
}

void ExportDialog::restoreSettings() {
    QSettings settings = userSettings();
    // Apart from the export's own settings, which are the sheet's.
    m_ui.preview->setScreenCorrection(settings.value(kScreenCorrectionKey, 1.0).toDouble());
    settings.beginGroup(QStringLiteral("export"));
    StoredSettings stored;
    // Each value is passed on as text, whatever type the store kept it in; making sense of the
    // texts is left to the form.
    for (const QString& key : settings.childKeys()) {
        stored[key.toStdString()] = settings.value(key).toString().toStdU16String();
    }
    m_form.restore(stored, randomSeedText().toStdU16String());
    showSettings(m_form.settings());
}

// Writes stored settings into the controls. `restoreSettings` calls it before any signal is
// connected, so nothing is planned between two fields. The pattern and the first number are left
// out; `showChoices` writes those when the dialog is opened for a number.
void ExportDialog::showSettings(const DecalSettings& shown) {
    // The group gives null for an id it has no button for.
    if (QAbstractButton* button = m_ui.sourceGroup->button(static_cast<int>(shown.source))) {
        button->setChecked(true);
    }
    (shown.seriesCountOn ? m_ui.seriesCountOnRadio : m_ui.seriesRandomRadio)->setChecked(true);
    m_ui.countEdit->setText(toQString(shown.count));
    m_ui.seedEdit->setText(toQString(shown.seed));
    // Into the document itself: the field's own setting of a text formats every line of it once
    // more, which for a long list takes as long as reading it.
    m_ui.listEdit->document()->setPlainText(toQString(shown.list));
    m_ui.listEdit->moveCursor(QTextCursor::Start);
    (shown.byScale ? m_ui.scaleRadio : m_ui.heightRadio)->setChecked(true);
    m_ui.heightEdit->setText(toQString(shown.height));
    const QString scale = toQString(shown.scale);
    // A scale from the list is chosen by its index, so that the drop-down opens at it; any other
    // goes into the line as text.
    if (const int preset = m_ui.scaleCombo->findText(scale); preset >= 0) {
        m_ui.scaleCombo->setCurrentIndex(preset);
    } else {
        m_ui.scaleCombo->setCurrentText(scale);
    }
    m_ui.prototypeEdit->setText(toQString(shown.prototypeHeight));
    m_ui.knockOutCheck->setChecked(shown.knockOut);
    m_ui.mirrorCheck->setChecked(shown.mirror);
    m_ui.inkEdit->setText(toQString(shown.ink));
    // Called by hand because the ink field's signal is not connected yet. The form was restored
    // just before, so it already knows this ink.
    showInk();
    const QString paper = shown.paper == PaperKind::OwnPage  ? kOwnPage
                          : shown.paper == PaperKind::Custom ? kCustomPaper
                                                             : toQString(shown.paperName);
    // A stored paper that the list does not offer is found at -1, which becomes 0, so the first
    // entry is chosen rather than none.
    m_ui.paperCombo->setCurrentIndex(std::max(0, m_ui.paperCombo->findData(paper)));
    m_ui.paperEdit->setText(toQString(shown.customPaper));
    m_ui.marginEdit->setText(toQString(shown.margin));
    m_ui.gapEdit->setText(toQString(shown.gap));
    m_ui.labelsCheck->setChecked(shown.labels);
    // The spin box brings a value outside its range to the nearest end, so a stored 0 is shown as
    // one copy.
    m_ui.copiesSpin->setValue(shown.copies);
    m_ui.skipSpin->setValue(shown.skip);
    m_ui.rulerCheck->setChecked(shown.ruler);
    m_ui.captionCheck->setChecked(shown.caption);
    m_ui.dpiSpin->setValue(shown.dpi);
    m_ui.whiteCheck->setChecked(shown.white);
    m_ui.chokeEdit->setText(toQString(shown.choke));
    m_ui.cutCheck->setChecked(shown.cut);
    m_ui.cutDistanceEdit->setText(toQString(shown.cutDistance));
    m_ui.marksCheck->setChecked(shown.marks);
    m_ui.markInsetEdit->setText(toQString(shown.markInset));
    m_ui.markLengthEdit->setText(toQString(shown.markLength));
    m_ui.markThicknessEdit->setText(toQString(shown.markThickness));
}

// Keeps what the controls show at this moment, not what was last planned, along with the name of
// the last file saved.
void ExportDialog::storeSettings() const {
    QSettings settings = userSettings();
    settings.beginGroup(QStringLiteral("export"));
    // The local store hides the method of the same name, hence `this->`.
    for (const auto& [key, value] : vagonum::storedSettings(this->settings(), m_form.lastFile())) {
        settings.setValue(QString::fromStdString(key), toQString(value));
    }
}

// Closing the dialog by its button, by Escape or in the title bar only hides it, so its settings
// are stored here and the same object can be opened again.
void ExportDialog::hideEvent(QHideEvent* event) {
    storeSettings();
    QDialog::hideEvent(event);
}

// Plain Enter is answered here in full: a focused button is clicked, and anywhere else the key
// does nothing, where QDialog would look for a default button. The keypad's Enter carries a
// modifier of its own, which is taken out first; Enter with Ctrl, Shift or Alt goes on to QDialog.
void ExportDialog::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (auto* button = qobject_cast<QPushButton*>(focusWidget());
            button != nullptr && button->isEnabled()) {
            button->click();
        }
        return;
    }
    QDialog::keyPressEvent(event);
}

// Returning true ends an event here. Only the tool tip is answered that way; painting and focus
// changes go on to the list after the work done for them.
bool ExportDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_ui.listEdit->viewport() && event->type() == QEvent::Paint) {
        // The lines in view are marked before they are drawn, however the list was scrolled.
        markList(false);
    }
    if (watched == m_ui.listEdit->viewport() && event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        // The event's position is in the viewport's coordinates, as the cursor functions of the
        // list expect, while showText below wants the place on the screen.
        const QTextCursor under = m_ui.listEdit->cursorForPosition(help->pos());
        // Below the last line the nearest place is still on it; only a line that is under the
        // pointer counts.
        const QRect line = m_ui.listEdit->cursorRect(under);
        const bool onLine = help->pos().y() >= line.top() && help->pos().y() <= line.bottom();
        const std::optional<FormMessage> trouble =
            onLine ? m_form.lineTrouble(m_form.lineOf(static_cast<std::size_t>(under.position())))
                   : std::nullopt;
        if (!trouble) {
            // A tip left from another line is taken away, or it would seem to speak of the line
            // now under the pointer.
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), toQString(trouble->text),
                               m_ui.listEdit->viewport());
        }
        return true;
    }
    if (watched == m_ui.listEdit &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // The line under the cursor is told of only while the list is being edited.
        QTimer::singleShot(0, this, &ExportDialog::showStatus);
    }
    return QDialog::eventFilter(watched, event);
}

// For an open dialog this only takes over the number and brings it to the front; its size and
// place stay, and `inverted` is not used. Otherwise the form is set up for the number, and the
// dialog is sized, placed and shown.
void ExportDialog::openFor(const std::u16string& number, const std::u16string& templ, bool inverted,
                           const QWidget* followed) {
    if (isVisible()) {
        followNumber(number, templ);
        raise();
        activateWindow();
        return;
    }
    // The form starts from what the controls hold now, so the settings of the last opening remain
    // except where `openWith` changes them.
    m_form.update(settings());
    m_form.openWith(number, templ, inverted);
    // This must come before `replan`, which reads the controls into the form: the number just
    // taken over would otherwise be overwritten with the texts of the last opening.
    showChoices();
    replan();
    // Only the first opening works out a size from the controls; after that the dialog keeps its
    // own, apart from what `placeBeside` must change to fit it in.
    if (!m_sized) {
        fitScreen();
        m_sized = true;
    }
    if (followed == nullptr) {
        followed = parentWidget();
    }
    // A window that is not on the screen offers no place to stand beside. The dialog then stays
    // where `fitScreen` centred it or where it last was.
    if (followed != nullptr && followed->isVisible()) {
        placeBeside(*followed);
    }
    show();
    raise();
    activateWindow();
}

// Four steps that depend on their order: the form reads the controls, takes the number, shows its
// choices in the controls, and only then may `replan` read them again. What the user has set in
// the other fields is kept.
void ExportDialog::followNumber(const std::u16string& number, const std::u16string& templ) {
    m_form.update(settings());
    m_form.followNumber(number, templ);
    showChoices();
    replan();
}

void ExportDialog::followMainWindowAgain(const std::u16string& number,
                                         const std::u16string& templ) {
    followNumber(number, templ);
    // The note comes last because `replan`, inside `followNumber`, clears the one before it.
    showNote({m_form.mainWindowAgainNote(), Tone::Plain});
}

void ExportDialog::typed(FormField field) {
    // The form's choices are the fields' already, as each change of one is read at once; the
    // other settings are not read here, so that a keystroke in a long list reads it once.
    const auto choices = [this] {
        const DecalSettings& s = m_form.settings();
        // The source, the way of the series and the choice between height and scale are what
        // typing may switch. If all three are as before there is nothing to do here, since the
        // field's own textChanged plans the new text.
        return std::tuple(s.source, s.seriesCountOn, s.byScale);
    };
    const auto before = choices();
    m_form.typed(field);
    if (choices() != before) {
        // The texts are left alone, because setting the text of a field the user is typing in
        // would move the cursor.
        showChoices(false);
        replan();
    }
}

// Carries the form's choices into the controls, for the caller to plan them afterwards. With
// `texts` false the pattern and the first number are not touched.
void ExportDialog::showChoices(bool texts) {
    // A copy: nothing shown here may read the settings back before all are shown.
    const DecalSettings wanted = m_form.settings();
    // A group tells of its buttons' toggles whatever their own signals do.
    const QSignalBlocker sources(m_ui.sourceGroup);
    const QSignalBlocker series(m_ui.seriesGroup);
    const auto setText = [](QLineEdit* edit, const std::u16string& text) {
        const QString shown = toQString(text);
        // An equal text is not set again: even that would move the cursor to the end and drop the
        // field's Undo history.
        if (edit->text() != shown) {
            const QSignalBlocker blocker(edit);
            edit->setText(shown);
        }
    };
    if (texts) {
        setText(m_ui.patternEdit, wanted.pattern);
        setText(m_ui.startEdit, wanted.start);
    }
    // Nothing is ever unmarked here. A radio button loses its mark when its partner gets one, so
    // only the button that should be on has to act.
    const auto check = [](QAbstractButton* button, bool on) {
        if (on && !button->isChecked()) {
            const QSignalBlocker blocker(button);
            button->setChecked(true);
        }
    };
    check(m_ui.sourceGroup->button(static_cast<int>(wanted.source)), true);
    check(m_ui.seriesCountOnRadio, wanted.seriesCountOn);
    check(m_ui.seriesRandomRadio, !wanted.seriesCountOn);
    // Marking the scale unmarks the height button, whose toggled signal is not blocked and calls
    // `replan` in the middle of this method. The settings read then still have the old knock-out
    // mark, and the box below gets the right one only because `wanted` is a copy.
    check(m_ui.scaleRadio, wanted.byScale);
    check(m_ui.heightRadio, !wanted.byScale);
    if (m_ui.knockOutCheck->isChecked() != wanted.knockOut) {
        const QSignalBlocker blocker(m_ui.knockOutCheck);
        m_ui.knockOutCheck->setChecked(wanted.knockOut);
    }
}

void ExportDialog::fitScreen() {
    // As large as the settings need to show whole, and no larger than the screen leaves. The
    // sizes are read now that the controls have their fonts and style.
    const QSize page = m_settingsArea->widget()->sizeHint();
    const int bar = m_settingsArea->verticalScrollBar()->sizeHint().width();
    const int fewLines = m_settingsArea->fontMetrics().lineSpacing() * 10;
    // While the least size is that of the whole settings page, the dialog's size hint has room for
    // all of it. The least height then drops to ten lines, so that the user or a small screen can
    // make the dialog shorter; the least width stays, as there is no sideways bar.
    m_settingsArea->setMinimumSize(page.width() + bar, page.height());
    QSize wanted = sizeHint();
    m_settingsArea->setMinimumHeight(fewLines);
    if (const QScreen* where = screen()) {
        // The window frame takes some room of its own, which is not known before it is shown.
        const QSize frame(16, 48);
        wanted = wanted.boundedTo(where->availableGeometry().size() - frame);
    }
    resize(wanted);
    // The place for a dialog that follows no visible window; `openFor` moves it beside the window
    // when there is one.
    centreOnScreen(*this);
}

// Puts the dialog next to the window without covering it as long as the room on one side allows,
// narrowing the dialog first and overlapping only when it can get no narrower.
void ExportDialog::placeBeside(const QWidget& followed) {
    const QScreen* where = followed.screen();
    if (where == nullptr) {
        return;
    }
    const QRect screen = where->availableGeometry();
    const QRect other = followed.frameGeometry();
    // The dialog's frame is not known before it is shown; the window's own is the one it gets.
    const QSize frame = other.size() - followed.size();
    // A dialog the user has made wider keeps that width as its wish; one narrower than its
    // controls ask for wishes for their width.
    const int wanted = std::max(width(), sizeHint().width());
    // The least width follows the texts shown now, not those of the last opening.
    layout()->activate();
    const int least = std::max(minimumWidth(), minimumSizeHint().width());
    // `right()` is the last pixel inside a rectangle, so this difference is just the number of
    // free pixels. A window ending at 899 on a screen ending at 1919 leaves 1020.
    const int right = screen.right() - other.right();
    const int left = other.left() - screen.left();
    // The right side is taken when it has no less room than the left or enough for the full width.
    // With 1020 pixels right and 100 left it is the right; with 500 right, 619 left and 916 wanted
    // with the frame it is the left.
    const bool onRight = right >= left || right >= wanted + frame.width();
    const int room = onRight ? right : left;
    // As wide as it wants where there is room for that; else as the room allows, no narrower than
    // its controls need, and then over the window only by what it still lacks.
    const int inside = std::min(wanted, std::max(least, room - frame.width()));
    const int across = std::min(inside + frame.width(), screen.width());
    // On the right the dialog begins just after the window, or further left if it would pass the
    // screen's edge; on the left it ends where the window begins, but never starts off the screen.
    const int x = onRight ? std::min(other.right() + 1, screen.right() + 1 - across)
                          : std::max(other.left() - across, screen.left());
    const int height = std::min(this->height(), screen.height() - frame.height());
    // The height was cut to the screen just above, so the upper limit cannot be less than the
    // lower one, which std::clamp requires. Within them the dialog's top is level with the
    // window's.
    const int y =
        std::clamp(other.top(), screen.top(), screen.bottom() + 1 - (height + frame.height()));
    // `resize` takes the size inside the frame, while `move` places the frame's corner, so the
    // frame's width is taken off here and not from `x`.
    resize(across - frame.width(), height);
    move(x, std::max(y, screen.top()));
}

// Reads the controls as they stand, without judging them. What is typed into a text field stays
// text, so half a number or an empty field reaches the form unchanged, and it is the form that
// tells what is wrong.
DecalSettings ExportDialog::settings() const {
    DecalSettings settings;
    // Relies on the ids `buildControls` gave the buttons.
    settings.source = static_cast<NumberSource>(m_ui.sourceGroup->checkedId());
    settings.seriesCountOn = m_ui.seriesCountOnRadio->isChecked();
    settings.pattern = m_ui.patternEdit->text().toStdU16String();
    settings.count = m_ui.countEdit->text().toStdU16String();
    settings.seed = m_ui.seedEdit->text().toStdU16String();
    settings.start = m_ui.startEdit->text().toStdU16String();
    // Every line break counts as one character here as it does in the document, so a position in
    // this text is the same position in the field. `markList`, `eventFilter` and `showStatus`
    // depend on that.
    settings.list = m_ui.listEdit->toPlainText().toStdU16String();
    settings.byScale = m_ui.scaleRadio->isChecked();
    settings.height = m_ui.heightEdit->text().toStdU16String();
    settings.scale = m_ui.scaleCombo->currentText().toStdU16String();
    settings.prototypeHeight = m_ui.prototypeEdit->text().toStdU16String();
    settings.knockOut = m_ui.knockOutCheck->isChecked();
    settings.mirror = m_ui.mirrorCheck->isChecked();
    settings.ink = m_ui.inkEdit->text().toStdU16String();
    const QString paper = m_ui.paperCombo->currentData().toString();
    settings.paper = paper == kOwnPage       ? PaperKind::OwnPage
                     : paper == kCustomPaper ? PaperKind::Custom
                                             : PaperKind::Named;
    // For the other two kinds the data is a word of this dialog's own and no paper name, so the
    // name keeps its initial value.
    if (settings.paper == PaperKind::Named) {
        settings.paperName = paper.toStdU16String();
    }
    settings.customPaper = m_ui.paperEdit->text().toStdU16String();
    settings.margin = m_ui.marginEdit->text().toStdU16String();
    settings.gap = m_ui.gapEdit->text().toStdU16String();
    settings.labels = m_ui.labelsCheck->isChecked();
    settings.copies = m_ui.copiesSpin->value();
    settings.skip = m_ui.skipSpin->value();
    settings.ruler = m_ui.rulerCheck->isChecked();
    settings.caption = m_ui.captionCheck->isChecked();
    settings.dpi = m_ui.dpiSpin->value();
    settings.white = m_ui.whiteCheck->isChecked();
    settings.choke = m_ui.chokeEdit->text().toStdU16String();
    settings.cut = m_ui.cutCheck->isChecked();
    settings.cutDistance = m_ui.cutDistanceEdit->text().toStdU16String();
    settings.marks = m_ui.marksCheck->isChecked();
    settings.markInset = m_ui.markInsetEdit->text().toStdU16String();
    settings.markLength = m_ui.markLengthEdit->text().toStdU16String();
    settings.markThickness = m_ui.markThicknessEdit->text().toStdU16String();
    return settings;
}

// The one way from the controls to a new plan and back to everything shown of it. It may be called
// at any time after the controls are filled. `sheetChanged` is false when a change cannot alter
// the drawn sheet, as with the resolution, and the preview is then left alone.
void ExportDialog::replan(bool sheetChanged) {
    // The settings the plan was made of give it again: opening the dialog, which plans what it
    // was made with, does not lay out and draw a long list twice.
    m_form.update(settings());
    // The form answers whether it made a new plan. Even when it did not, the labels, marks and
    // buttons below are brought up to date; only the drawing is spared.
    const bool same = !m_form.replan();
    // What the last save or print reported belongs to the settings of that time, so it goes before
    // the status is written below.
    m_note = {};
    m_ui.currentRadio->setText(
        QStringLiteral("&Текущий номер: %1").arg(toQString(m_form.currentText())));
    const std::u16string series = m_form.seriesText();
    m_ui.seriesRadio->setText(
        series.empty() ? QStringLiteral("Серия &этого вагона")
                       : QStringLiteral("Серия &этого вагона: %1").arg(toQString(series)));
    enableFields();
    showSize();
    markList();
    markFields();
    if (sheetChanged && !same) {
        if (plan().sheet) {
            m_ui.preview->showSheet(*plan().sheet);
        } else {
            // Without a sheet the preview shows the reason in its place, so an outdated sheet
            // never stays in view.
            m_ui.preview->showReason(toQString(m_form.errorSentence()));
        }
    }
    showCount();
    // Saving and printing need a sheet. The methods behind the buttons test for one too, as they
    // can be called without them.
    for (QPushButton* button : {m_ui.saveButton, m_ui.printButton, m_ui.previewButton}) {
        button->setEnabled(plan().sheet.has_value());
    }
    showStatus();
}

// Asks the form about each control in the table. Both ways of the series go by the same answer as
// the series itself; a control that is not in the table is left as it is.
void ExportDialog::enableFields() {
    const std::pair<QWidget*, FormControl> controls[] = {
        {m_ui.currentRadio, FormControl::CurrentSource},
        {m_ui.seriesRadio, FormControl::SeriesSource},
        {m_ui.seriesRandomRadio, FormControl::SeriesSource},
        {m_ui.seriesCountOnRadio, FormControl::SeriesSource},
        {m_ui.addCurrentButton, FormControl::AddCurrent},
        {m_ui.paperEdit, FormControl::PaperSize},
        {m_ui.marginEdit, FormControl::Margin},
        {m_ui.gapEdit, FormControl::Gap},
        {m_ui.labelsCheck, FormControl::Labels},
        {m_ui.copiesSpin, FormControl::Copies},
        {m_ui.skipSpin, FormControl::Skip},
        {m_ui.rulerCheck, FormControl::Ruler},
        {m_ui.captionCheck, FormControl::Caption},
        {m_ui.whiteCheck, FormControl::White},
        {m_ui.chokeEdit, FormControl::Choke},
        {m_ui.cutDistanceEdit, FormControl::CutDistance},
        {m_ui.marksCheck, FormControl::Marks},
        {m_ui.markInsetEdit, FormControl::MarkInset},
        {m_ui.markLengthEdit, FormControl::MarkLength},
        {m_ui.markThicknessEdit, FormControl::MarkThickness},
    };
    for (const auto& [control, which] : controls) {
        control->setEnabled(m_form.isEnabled(which));
    }
}

void ExportDialog::showSize() {
    m_ui.sizeLabel->setText(toQString(m_form.sizeLine()));
}

// Called by `replan` and whenever the preview turns its page, as the line depends on the page in
// view.
void ExportDialog::showCount() {
    m_ui.pagesLabel->setText(toQString(m_form.countLine(m_ui.preview->page())));
}

// Colours the lines of the list that the plan has something to say about. With `again` true the
// marks are made anew, as after planning; with false, for scrolling and painting, only when lines
// in view lie outside the part already marked.
void ExportDialog::markList(bool again) {
    QPlainTextEdit& list = *m_ui.listEdit;
    QTextDocument* document = list.document();
    // Between an edit and the replan it brings, the lines read last are no longer the document's.
    if (static_cast<std::size_t>(document->characterCount() - 1) != m_form.settings().list.size()) {
        return;
    }
    // A list of many marks has only the lines in view and some around them marked: the list
    // field lays out every line it is given a mark for, which then takes longer than reading the
    // whole list, while a line's reason is told from the plan wherever it is.
    constexpr std::size_t kMarkedWhole = 1000;
    constexpr int kAround = 200;
    const std::vector<ListMark>& planned = plan().marks;
    const std::vector<std::size_t>& lineStarts = m_form.lineStarts();
    const bool whole = planned.size() <= kMarkedWhole;
    int first = 1;
    // Leaves room below the largest int, because kAround is added to this value further down and
    // the sum must not overflow.
    int last = std::numeric_limits<int>::max() - kAround;
    if (!whole) {
        const QRect view = list.viewport()->rect();
        // The characters at the two corners of the viewport give the first and last lines in view,
        // counted from 1 like the lines of the marks.
        first = static_cast<int>(m_form.lineOf(
            static_cast<std::size_t>(list.cursorForPosition(view.topLeft()).position())));
        last = static_cast<int>(m_form.lineOf(
            static_cast<std::size_t>(list.cursorForPosition(view.bottomRight()).position())));
    }
    // Lines around the view are marked in advance, so most short scrolls end here.
    if (!again && first >= m_markedFrom && last <= m_markedTo) {
        return;
    }
    m_markedFrom = std::max(1, first - kAround);
    m_markedTo = last + kAround;
    // One format of each kind, shared by every mark of that kind.
    QTextCharFormat wrong;
    wrong.setBackground(QColor(0xff, 0xcc, 0xcc));
    // Colours the full width of the line although the cursor selects nothing, so that an empty or
    // short line is seen as well.
    wrong.setProperty(QTextFormat::FullWidthSelection, true);
    QTextCharFormat doubtful = wrong;
    doubtful.setBackground(QColor(0xff, 0xf0, 0xb0));
    QList<QTextEdit::ExtraSelection> marks;
    // Finds the first mark of the range by halving, which needs the plan's marks to be in the
    // order of their lines.
    auto mark =
        std::lower_bound(planned.begin(), planned.end(), static_cast<std::size_t>(m_markedFrom),
                         [](const ListMark& m, std::size_t wanted) { return m.line < wanted; });
    for (; mark != planned.end() && mark->line <= static_cast<std::size_t>(m_markedTo) &&
           mark->line <= lineStarts.size();
         ++mark) {
        const int start = static_cast<int>(lineStarts[mark->line - 1]);
        const QTextBlock block = document->findBlock(start);
        // A cursor made at a block's start does not lay the block out, as moving one there does;
        // only a line after a line separator needs the move.
        QTextCursor cursor(block);
        if (block.position() != start) {
            cursor.setPosition(start);
        }
        marks.append({cursor, mark->error ? wrong : doubtful});
    }
    // Replaces all earlier marks at once. The repaint it brings comes back through `eventFilter`,
    // and the range test above then ends it instead of marking again without end.
    list.setExtraSelections(marks);
}

// Shows the form's verdict on each field by colour and tool tip. It has to follow the form's own
// replan, whose result it asks for; a field that is right again loses its mark in the same pass.
void ExportDialog::markFields() {
    const std::pair<QWidget*, FormField> fields[] = {
        {m_ui.patternEdit, FormField::Pattern},
        {m_ui.countEdit, FormField::Count},
        {m_ui.seedEdit, FormField::Seed},
        {m_ui.startEdit, FormField::Start},
        {m_ui.listEdit, FormField::List},
        {m_ui.heightEdit, FormField::Height},
        {m_ui.scaleCombo, FormField::Scale},
        {m_ui.prototypeEdit, FormField::PrototypeHeight},
        {m_ui.inkEdit, FormField::Ink},
        {m_ui.paperCombo, FormField::PaperChoice},
        {m_ui.paperEdit, FormField::PaperSize},
        {m_ui.marginEdit, FormField::Margin},
        {m_ui.gapEdit, FormField::Gap},
        {m_ui.copiesSpin, FormField::Copies},
        {m_ui.skipSpin, FormField::Skip},
        {m_ui.chokeEdit, FormField::Choke},
        {m_ui.cutDistanceEdit, FormField::CutDistance},
        {m_ui.markInsetEdit, FormField::MarkInset},
        {m_ui.markLengthEdit, FormField::MarkLength},
        {m_ui.markThicknessEdit, FormField::MarkThickness},
    };
    for (const auto& [field, which] : fields) {
        markField(*field, m_form.isMarked(which));
        // The reason goes with the mark, after the field's own help; a screen reader reads it
        // from the tool tip as well.
        if (const QString tip = toQString(m_form.toolTip(which)); field->toolTip() != tip) {
            field->setToolTip(tip);
        }
    }
}

// Draws the ink as the icon of its button. When the form gives no colour for the field, the
// picture stays transparent, so the button keeps its size and shows no swatch.
void ExportDialog::showInk() {
    const std::optional<Ink> ink = m_form.swatchInk();
    QPixmap swatch(m_ui.inkButton->iconSize());
    swatch.fill(Qt::transparent);
    if (ink) {
        QPainter painter(&swatch);
        painter.setPen(QColor(0x60, 0x60, 0x60));
        painter.setBrush(QColor(ink->red, ink->green, ink->blue));
        // The outline is drawn one pixel beyond the width and height of the rectangle, so these
        // are cut by one to keep the right and lower edges inside the picture.
        painter.drawRect(QRect(QPoint(0, 0), swatch.size()).adjusted(0, 0, -1, -1));
    }
    m_ui.inkButton->setIcon(QIcon(swatch));
}

// Changes nothing itself but the text of the ink field: its signal then plans the sheet and
// redraws the swatch, as if the user had typed the colour. A cancelled choice leaves the field
// alone.
void ExportDialog::chooseInk() {
    const Ink ink = m_form.chooserInk();
    const QColor initial(ink.red, ink.green, ink.blue);
    if (const std::optional<QColor> chosen = m_prompts->askColour(this, initial);
        chosen && chosen->isValid()) {
        const Ink picked{static_cast<std::uint8_t>(chosen->red()),
                         static_cast<std::uint8_t>(chosen->green()),
                         static_cast<std::uint8_t>(chosen->blue())};
        m_ui.inkEdit->setText(toQString(formatInk(picked)));
    }
}

void ExportDialog::addCurrentToList() {
    // The same test that enables the button, for a call that does not come from it.
    if (!m_form.isEnabled(FormControl::AddCurrent)) {
        return;
    }
    QTextCursor cursor(m_ui.listEdit->document());
    cursor.movePosition(QTextCursor::End);
    // A line break goes first only when the last line has text: after "220-1234" the number starts
    // a new line, while an empty list or one that ends in a break gets the number alone.
    const QString text = m_ui.listEdit->toPlainText();
    // Appended as typed, so that Undo in the list takes it back.
    cursor.insertText(
        (text.isEmpty() || text.endsWith(QLatin1Char('\n')) ? QString() : QStringLiteral("\n")) +
        toQString(m_form.currentText()));
    m_ui.listEdit->setTextCursor(cursor);
    m_ui.listEdit->ensureCursorVisible();
    // Chosen here because `typed` hears of a change in the list only while the list has the focus,
    // which a click on the button may have taken.
    m_ui.listRadio->setChecked(true);
}

// Collects what the message line may speak of, the list's line under the cursor, the last note and
// the name a save would offer, and lets the form choose. The line counts only while the list has
// the focus.
void ExportDialog::showStatus() {
    std::optional<std::size_t> edited;
    if (m_ui.listEdit->hasFocus()) {
        edited = m_form.lineOf(static_cast<std::size_t>(m_ui.listEdit->textCursor().position()));
    }
    // The name a save is offered tells which files it writes beside its pages.
    const FormMessage status = m_form.status(edited, m_note, m_form.suggestedName());
    showMessage(toQString(status.text), status.tone);
}

// The note is kept and not just shown, so that moving the cursor in the list, which writes the
// status anew, does not lose it. The next `replan` clears it.
void ExportDialog::showNote(const FormMessage& note) {
    m_note = note;
    showStatus();
}

void ExportDialog::showMessage(const QString& text, Tone tone) {
    // Starting from the dialog's own palette lets a plain message drop the red or brown of the one
    // before.
    QPalette palette = this->palette();
    if (tone == Tone::Error) {
        palette.setColor(QPalette::WindowText, QColor(0xb0, 0x00, 0x00));
    } else if (tone == Tone::Warning) {
        palette.setColor(QPalette::WindowText, QColor(0x8a, 0x4b, 0x00));
    }
    m_ui.messageLabel->setPalette(palette);
    m_ui.messageLabel->setText(text);
}

// The last file is offered whole, with its own name, as long as its folder still exists. Otherwise
// the form's suggested name is offered in the documents folder.
QString ExportDialog::suggestedFileName() const {
    const QString lastFile = toQString(m_form.lastFile());
    const QFileInfo last(lastFile);
    const QString name = toQString(m_form.suggestedName());
    if (!lastFile.isEmpty() && last.isAbsolute() && last.absoluteDir().exists()) {
        return last.absoluteFilePath();
    }
    // The system may name no documents folder, or one that is not there; the home folder is used
    // then.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QDir folder(!documents.isEmpty() && QDir(documents).exists() ? documents
                                                                       : QDir::homePath());
    return folder.absoluteFilePath(name);
}

// Only asks for the name. All checks and further questions are in `saveAs`, so a name that comes
// from elsewhere goes the same way.
void ExportDialog::save() {
    if (!plan().sheet) {
        return;
    }
    const std::optional<QString> chosen = m_prompts->askFileName(this, suggestedFileName());
    if (chosen) {
        saveAs(*chosen);
    }
}

// True only when every file is in place. A refusal by the user gives false without a note, a
// failure gives false with one that tells the reason.
bool ExportDialog::saveAs(const QString& fileName) {
    if (!plan().sheet) {
        return false;
    }
    if (!formatOf(fileName)) {
        showNote(m_form.saveFailure(SaveFault::UnknownFormat));
        return false;
    }
    // A large export takes minutes and much of the disk: the user hears how much before any of
    // it is made.
    const Format format = *formatOf(fileName);
    // A DXF page holds the paths an SVG page does, in as many bytes or so.
    const OutputEstimate estimate =
        estimateOutput(*plan().sheet,
                       format == Format::Svg || format == Format::Dxf ? SheetFormat::Svg
                       : format == Format::Pdf                        ? SheetFormat::Pdf
                                                                      : SheetFormat::Png,
                       m_ui.dpiSpin->value());
    // Declining ends the save before a byte is made, so neither the files nor the remembered name
    // change.
    if (estimate.bytes >= kLargeOutputBytes &&
        !m_prompts->askLargeOutput(this, toQString(largeOutputQuestion(estimate)))) {
        return false;
    }
    if (!writeFiles(fileName)) {
        return false;
    }
    // Only a save that succeeded becomes the last file, and it is stored at once rather than when
    // the dialog is next hidden.
    m_form.setLastFile(fileName.toStdU16String());
    storeSettings();
    return true;
}

// Works in stages, each of which can end the save: make every file in memory, look at the names
// and ask, write everything beside the old files, then, under the folder's lock, move earlier
// pages aside and put the new files in place. The caller must have made sure of a sheet and a
// known format, as both are taken without a test.
bool ExportDialog::writeFiles(const QString& fileName) {
    const Sheet& sheet = *plan().sheet;
    const Format format = *formatOf(fileName);
    const std::size_t pages = sheet.pages.size();
    struct File {
        QString name;
        QByteArray bytes;
    };
    std::vector<File> files;
    if (format == Format::Pdf) {
        // A PDF holds all the pages in one file, so it needs no numbers in its name. Empty bytes
        // mean that it could not be made.
        files.push_back({fileName, bytesOf(sheetPdf(sheet))});
        if (files.back().bytes.isEmpty()) {
            showNote(m_form.saveFailure(SaveFault::PdfNotMade));
            return false;
        }
    } else {
        const int dpi = m_ui.dpiSpin->value();
        const bool white = format != Format::Dxf && sheet.style.white != WhitePlate::None;
        // One page with cut lines is enough for cut files to be made for all pages, so the numbers
        // of the cut set match those of the pages.
        const bool cut = format != Format::Dxf &&
                         std::any_of(sheet.pages.begin(), sheet.pages.end(),
                                     [](const Page& page) { return !page.cuts.empty(); });
        for (std::size_t page = 0; page < pages; ++page) {
            const QString name = pageFileName(fileName, page, pages);
            // Each side set is a page set of its own, numbered as the pages are: "лист-2.svg",
            // "лист-white-2.svg", "лист-cut-2.svg", ….
            const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
            const QString stem = fileName.left(dot);
            // The part that the page's name has and the chosen name has not. For "лист.svg" and
            // its second page of three the dot is at 4 and the last dot of "лист-2.svg" at 6,
            // which gives "-2"; for a single page it is empty, and the plate is just
            // "лист-white.svg".
            const QString number = name.mid(dot, name.lastIndexOf(QLatin1Char('.')) - dot);
            File file{name, {}};
            if (format == Format::Svg) {
                file.bytes = bytesOf(sheetPageSvg(sheet, page));
            } else if (format == Format::Dxf) {
                file.bytes = bytesOf(sheetPageDxf(sheet, page, DxfContent::Mask));
            } else if (const std::optional<QByteArray> png =
                           exporting::sheetPagePng(sheet, page, dpi)) {
                file.bytes = *png;
            } else {
                // Nothing has been written yet at this point, so leaving here only drops the bytes
                // made so far.
                showNote(m_form.saveFailure(SaveFault::PngTooLarge));
                return false;
            }
            files.push_back(std::move(file));
            if (white) {
                File plate{stem + QStringLiteral("-white") + number + fileName.mid(dot), {}};
                if (format == Format::Svg) {
                    plate.bytes = bytesOf(sheetPageWhiteSvg(sheet, page));
                } else if (const std::optional<QByteArray> png =
                               exporting::sheetPageWhitePng(sheet, page, dpi)) {
                    plate.bytes = *png;
                } else {
                    showNote(m_form.saveFailure(SaveFault::PngTooLarge));
                    return false;
                }
                files.push_back(std::move(plate));
            }
            if (cut) {
                files.push_back({stem + QStringLiteral("-cut") + number + QStringLiteral(".svg"),
                                 bytesOf(sheetPageCutSvg(sheet, page))});
                files.push_back({stem + QStringLiteral("-cut") + number + QStringLiteral(".dxf"),
                                 bytesOf(sheetPageDxf(sheet, page, DxfContent::Cut))});
            }
        }
    }

    QStringList existing;
    QStringList names;
    for (const File& file : files) {
        // A file cannot take the place of a folder, so this is told before the user is asked about
        // replacing anything.
        if (QFileInfo(file.name).isDir()) {
            showNote(m_form.saveFailure(SaveFault::IsFolder, shownName(file.name)));
            return false;
        }
        if (QFileInfo::exists(file.name)) {
            existing.append(file.name);
        }
        names.append(file.name);
    }
    // The pages of an earlier save to the name that this one has not go with it, as the
    // command line removes them; the user is told which before anything is written.
    const QStringList earlier = earlierSavePages(fileName, format, names);
    // One question covers the files to be overwritten and the earlier pages to be removed; when
    // neither exist the save goes on without asking.
    if ((!existing.isEmpty() || !earlier.isEmpty()) &&
        !m_prompts->askReplace(this, existing, earlier)) {
        return false;
    }

    // Every file is written in full beside its old one before any of them replaces it, so a
    // failure leaves every old file as it was.
    std::vector<std::unique_ptr<QSaveFile>> writers;
    for (const File& file : files) {
        // QSaveFile writes to a temporary file and gives it the real name only in `commit`. A
        // writer that is destroyed without that removes its temporary file, so each early return
        // below cleans up by itself.
        auto writer = std::make_unique<QSaveFile>(file.name);
        // Unbuffered, so that a write that fails is seen here and not lost in a later flush.
        if (!writer->open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
            writer->write(file.bytes) != file.bytes.size()) {
            showNote(m_form.saveFailure(SaveFault::NotWritten, shownName(file.name),
                                        writer->errorString().toStdU16String()));
            return false;
        }
        writers.push_back(std::move(writer));
    }
    // The command line's saves to the folder and this one follow each other, so that the set
    // under the name is always one save's. The earlier pages wait aside until every new file is
    // in place, and go back if one cannot be.
    const FolderLock lock(QFileInfo(fileName).absolutePath());
    std::vector<std::u16string> removed;
    std::vector<std::pair<QString, QString>> aside;
    // Gives the pages moved aside their own names back, for a save that cannot be finished.
    const auto putBack = [&aside] {
        for (const auto& [page, temporary] : aside) {
            QFile::rename(temporary, page);
        }
    };
    // The folder is read again now that the lock is held, because another save may have changed it
    // while the user was being asked. Pages that are gone by now are not looked for.
    for (const QString& page : earlierSavePages(fileName, format, names)) {
        // Only those the user was told of.
        if (!earlier.contains(page)) {
            continue;
        }
        // The temporary name is in the page's own folder, so moving there and back is a plain
        // rename. Its number is 16 hexadecimal digits with zeros in front: 255 would give
        // ".vagonum-00000000000000ff".
        const QString temporary = QFileInfo(page).absoluteDir().filePath(
            QStringLiteral(".vagonum-%1")
                .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0')));
        // A page that cannot be moved ends the save before any new file has its name; those
        // already moved go back.
        if (!QFile::rename(page, temporary)) {
            putBack();
            showNote(m_form.saveFailure(SaveFault::PageKept, shownName(page)));
            return false;
        }
        aside.emplace_back(page, temporary);
    }
    // `writers` and `files` were filled in the same order, so one index gives the writer and the
    // name to report.
    for (std::size_t i = 0; i < writers.size(); ++i) {
        if (!writers[i]->commit()) {
            putBack();
            showNote(m_form.saveFailure(SaveFault::NotReplaced, shownName(files[i].name),
                                        writers[i]->errorString().toStdU16String()));
            return false;
        }
    }
    // The earlier pages are deleted only now that all the new files have their names. One that
    // cannot be deleted gets its old name back and is left out of what the note says was removed.
    for (const auto& [page, temporary] : aside) {
        if (QFile::remove(temporary)) {
            removed.push_back(QFileInfo(page).fileName().toStdU16String());
        } else {
            QFile::rename(temporary, page);
        }
    }
    showNote(m_form.savedNote(files.size(), shownName(files.front().name),
                              QFileInfo(files.back().name).fileName().toStdU16String(), removed));
    return true;
}

// Prints on a printer already chosen, without a dialog. Only a failure gives a note; any other
// outcome counts as success.
bool ExportDialog::printTo(QPrinter& printer) {
    if (!plan().sheet) {
        return false;
    }
    const PrintOutcome outcome = printCommands().printOn(printer, *plan().sheet);
    if (outcome.kind == PrintOutcome::Kind::failed) {
        showNote(m_form.printFailure(outcome.printerName.toStdU16String()));
        return false;
    }
    return true;
}

void ExportDialog::print() {
    if (!plan().sheet) {
        return;
    }
    const PrintOutcome outcome =
        printCommands().askAndPrint(this, QStringLiteral("Печать наклеек"), *plan().sheet);
    // There are more outcomes than these two branches treat; for one that is neither a failure nor
    // a print, the message stays as it was.
    if (outcome.kind == PrintOutcome::Kind::failed) {
        showNote(m_form.printFailure(outcome.printerName.toStdU16String()));
    } else if (outcome.kind == PrintOutcome::Kind::printed) {
        showNote(m_form.printedNote());
    }
}

void ExportDialog::printPreview() {
    if (!plan().sheet) {
        return;
    }
    // The sheet is given as a function and not as a copy, so each call takes it from the plan of
    // that moment. The function needs this dialog and a plan that has a sheet whenever it is
    // called.
    printCommands().preview(this, QStringLiteral("Просмотр печати наклеек"),
                            [this]() -> const Sheet& { return *plan().sheet; });
}

} // namespace vagonum::ui
