#include "export_dialog.h"

#include "export/pdf_png.h"
#include "export/print.h"
#include "sheet/svg.h"
#include "sheet_preview.h"
#include "text/text.h"
#include "window_setup.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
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
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <vector>

namespace vagonum::ui {

namespace {

constexpr int kMinDpi = 72;
constexpr int kMaxDpi = 9600;
// The paper list's entries that are not paper names.
const QString kCustomPaper = QStringLiteral("custom");
const QString kOwnPage = QStringLiteral("own");

QLabel* buddyLabel(QWidget* parent, const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

QSettings userSettings() {
    return QSettings(QSettings::UserScope, QStringLiteral("VAGONUM"), QStringLiteral("VAGONUM"));
}

QString randomSeedText() {
    return QString::number(QRandomGenerator::global()->generate64());
}

enum class Format { Svg, Pdf, Png };

std::optional<Format> formatOf(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("svg")) {
        return Format::Svg;
    }
    if (suffix == QLatin1String("pdf")) {
        return Format::Pdf;
    }
    if (suffix == QLatin1String("png")) {
        return Format::Png;
    }
    return std::nullopt;
}

// The file of page `page` (from 0) of `pages`: the name itself for one page, else the name with
// the page's number before the suffix, as the command line names them.
QString pageFileName(const QString& fileName, std::size_t page, std::size_t pages) {
    if (pages == 1) {
        return fileName;
    }
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return fileName.left(dot) + QLatin1Char('-') + QString::number(page + 1) + fileName.mid(dot);
}

QByteArray bytesOf(const std::string& text) {
    return {text.data(), static_cast<qsizetype>(text.size())};
}

class QtExportPrompts : public ExportPrompts {
public:
    std::optional<QString> askFileName(QWidget* owner, const QString& suggested) override {
        QFileDialog dialog(owner, QStringLiteral("Сохранить наклейки"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilters({QStringLiteral("PDF (*.pdf)"), QStringLiteral("SVG (*.svg)"),
                               QStringLiteral("PNG (*.png)")});
        const std::optional<Format> format = formatOf(suggested);
        dialog.selectNameFilter(format == Format::Svg   ? QStringLiteral("SVG (*.svg)")
                                : format == Format::Png ? QStringLiteral("PNG (*.png)")
                                                        : QStringLiteral("PDF (*.pdf)"));
        dialog.setDefaultSuffix(QFileInfo(suggested).suffix());
        // Several pages go to several files; the dialog asks about them all at once.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog](const QString& filter) {
                             dialog.setDefaultSuffix(filter.mid(filter.indexOf(u'.') + 1, 3));
                         });
        dialog.selectFile(suggested);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return std::nullopt;
        }
        return dialog.selectedFiles().front();
    }

    bool askReplace(QWidget* owner, const QStringList& names) override {
        QStringList shown;
        for (const QString& name : names) {
            shown.append(QDir::toNativeSeparators(name));
        }
        const QString text =
            (names.size() == 1 ? QStringLiteral("Файл %1 уже есть. Заменить его?")
                               : QStringLiteral("Эти файлы уже есть:\n%1\nЗаменить их?"))
                .arg(shown.join(QLatin1Char('\n')));
        return QMessageBox::question(owner, QStringLiteral("Сохранить наклейки"), text,
                                     QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    }
};

// Marks a field whose text is wrong by its ground colour, or takes the mark away.
void markField(QWidget& field, bool wrong) {
    QPalette palette = field.parentWidget() ? field.parentWidget()->palette() : field.palette();
    if (wrong) {
        palette.setColor(QPalette::Base, QColor(0xff, 0xdd, 0xdd));
    }
    field.setPalette(palette);
}

} // namespace

ExportDialog::ExportDialog(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint),
      m_prompts(std::make_unique<QtExportPrompts>()) {
    setObjectName(QStringLiteral("exportDialog"));
    setWindowTitle(QStringLiteral("Печать и экспорт наклеек"));
    setWindowModality(Qt::WindowModal);
    buildControls();
    layOut();
    restoreSettings();
    connectEvents();
    replan();
}

ExportDialog::~ExportDialog() = default;

void ExportDialog::setPrompts(std::unique_ptr<ExportPrompts> prompts) {
    m_prompts = std::move(prompts);
}

void ExportDialog::buildControls() {
    m_ui.currentRadio = make<QRadioButton>(this, "currentRadio");
    m_ui.randomRadio = make<QRadioButton>(this, "randomRadio");
    m_ui.randomRadio->setText(QStringLiteral("С&лучайные номера шаблона"));
    m_ui.countOnRadio = make<QRadioButton>(this, "countOnRadio");
    m_ui.countOnRadio->setText(QStringLiteral("Номера шаблона по&дряд, начиная с"));
    m_ui.listRadio = make<QRadioButton>(this, "listRadio");
    m_ui.listRadio->setText(QStringLiteral("Сп&исок номеров, по одному в строке:"));
    m_ui.sourceGroup = new QButtonGroup(this);
    m_ui.sourceGroup->addButton(m_ui.currentRadio, static_cast<int>(NumberSource::Current));
    m_ui.sourceGroup->addButton(m_ui.randomRadio, static_cast<int>(NumberSource::Random));
    m_ui.sourceGroup->addButton(m_ui.countOnRadio, static_cast<int>(NumberSource::CountOn));
    m_ui.sourceGroup->addButton(m_ui.listRadio, static_cast<int>(NumberSource::List));

    m_ui.patternEdit = make<QLineEdit>(this, "patternEdit");
    m_ui.patternEdit->setPlaceholderText(QStringLiteral("220***Т или 220-????"));
    m_ui.countEdit = make<QLineEdit>(this, "countEdit");
    m_ui.seedEdit = make<QLineEdit>(this, "seedEdit");
    m_ui.seedEdit->setToolTip(QStringLiteral("Одно и то же зерно всегда даёт одни и те же номера"));
    m_ui.newSeedButton = make<QPushButton>(this, "newSeedButton");
    m_ui.newSeedButton->setText(QStringLiteral("&Новое"));
    m_ui.newSeedButton->setAutoDefault(false);
    m_ui.startEdit = make<QLineEdit>(this, "startEdit");
    m_ui.startEdit->setPlaceholderText(QStringLiteral("первого"));
    m_ui.listEdit = make<QPlainTextEdit>(this, "listEdit");
    m_ui.listEdit->setTabChangesFocus(true);
    m_ui.listEdit->setPlaceholderText(QStringLiteral("220-1234\n220-1235"));

    m_ui.heightRadio = make<QRadioButton>(this, "heightRadio");
    m_ui.heightRadio->setText(QStringLiteral("&Высота цифр, мм:"));
    m_ui.scaleRadio = make<QRadioButton>(this, "scaleRadio");
    m_ui.scaleRadio->setText(QStringLiteral("&Масштаб:"));
    m_ui.heightEdit = make<QLineEdit>(this, "heightEdit");
    m_ui.scaleCombo = make<QComboBox>(this, "scaleCombo");
    m_ui.scaleCombo->setEditable(true);
    QStringList scales;
    for (const ModelScale& scale : modelScalePresets()) {
        scales.append(toQString(scale.name));
    }
    m_ui.scaleCombo->addItems(scales);
    m_ui.scaleCombo->setToolTip(scales.join(QStringLiteral(", ")) + QStringLiteral(" или 1:N"));
    m_ui.scaleCombo->setInsertPolicy(QComboBox::NoInsert);
    m_ui.prototypeEdit = make<QLineEdit>(this, "prototypeEdit");
    m_ui.sizeLabel = make<QLabel>(this, "sizeLabel");
    m_ui.sizeLabel->setTextFormat(Qt::PlainText);

    m_ui.knockOutCheck = make<QCheckBox>(this, "knockOutCheck");
    m_ui.knockOutCheck->setText(QStringLiteral("Выво&ротка: цифры прозрачные на чёрном"));
    m_ui.mirrorCheck = make<QCheckBox>(this, "mirrorCheck");
    m_ui.mirrorCheck->setText(QStringLiteral("Зер&кально"));

    m_ui.paperCombo = make<QComboBox>(this, "paperCombo");
    for (const Paper& paper : standardPapers()) {
        const QString name = toQString(paper.name);
        m_ui.paperCombo->addItem(QStringLiteral("%1, %2 × %3 мм")
                                     .arg(name, toQString(formatMillimetres(paper.width)),
                                          toQString(formatMillimetres(paper.height))),
                                 name);
    }
    m_ui.paperCombo->addItem(QStringLiteral("Свой размер, мм:"), kCustomPaper);
    m_ui.paperCombo->addItem(QStringLiteral("По размеру наклейки (один номер)"), kOwnPage);
    m_ui.paperEdit = make<QLineEdit>(this, "paperEdit");
    m_ui.paperEdit->setPlaceholderText(QStringLiteral("100x150"));
    m_ui.paperEdit->setToolTip(QStringLiteral("Ширина и высота листа в миллиметрах"));
    m_ui.marginEdit = make<QLineEdit>(this, "marginEdit");
    m_ui.gapEdit = make<QLineEdit>(this, "gapEdit");
    m_ui.labelsCheck = make<QCheckBox>(this, "labelsCheck");
    m_ui.labelsCheck->setText(QStringLiteral("Номера подписью под накле&йками"));
    m_ui.dpiSpin = make<QSpinBox>(this, "dpiSpin");
    m_ui.dpiSpin->setRange(kMinDpi, kMaxDpi);
    m_ui.dpiSpin->setSingleStep(100);
    m_ui.dpiSpin->setSuffix(QStringLiteral(" dpi"));

    m_ui.preview = make<SheetPreview>(this, "preview");
    m_ui.pagesLabel = make<QLabel>(this, "pagesLabel");
    m_ui.pagesLabel->setTextFormat(Qt::PlainText);
    m_ui.messageLabel = make<QLabel>(this, "messageLabel");
    m_ui.messageLabel->setTextFormat(Qt::PlainText);
    m_ui.messageLabel->setWordWrap(true);
    m_ui.messageLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_ui.saveButton = make<QPushButton>(this, "saveButton");
    m_ui.saveButton->setText(QStringLiteral("&Сохранить…"));
    m_ui.printButton = make<QPushButton>(this, "printButton");
    m_ui.printButton->setText(QStringLiteral("П&ечать…"));
    m_ui.previewButton = make<QPushButton>(this, "previewButton");
    m_ui.previewButton->setText(QStringLiteral("Просмотр пе&чати…"));
    m_ui.closeButton = make<QPushButton>(this, "closeButton");
    m_ui.closeButton->setText(QStringLiteral("Закрыть"));
    for (QPushButton* button :
         {m_ui.saveButton, m_ui.printButton, m_ui.previewButton, m_ui.closeButton}) {
        button->setAutoDefault(false);
    }
}

void ExportDialog::layOut() {
    auto* what = make<QGroupBox>(this, "whatBox");
    what->setTitle(QStringLiteral("Что печатать"));
    auto* whatRows = new QGridLayout(what);
    whatRows->addWidget(m_ui.currentRadio, 0, 0, 1, 4);
    whatRows->addWidget(m_ui.randomRadio, 1, 0, 1, 4);
    whatRows->addWidget(m_ui.countOnRadio, 2, 0, 1, 2);
    whatRows->addWidget(m_ui.startEdit, 2, 2, 1, 2);
    auto* templateLabel = buddyLabel(what, QStringLiteral("Ша&блон:"), m_ui.patternEdit);
    auto* countLabel = buddyLabel(what, QStringLiteral("Ск&олько:"), m_ui.countEdit);
    auto* seedLabel = buddyLabel(what, QStringLiteral("&Зерно:"), m_ui.seedEdit);
    const int indent = 24;
    templateLabel->setIndent(indent);
    seedLabel->setIndent(indent);
    whatRows->addWidget(templateLabel, 3, 0);
    whatRows->addWidget(m_ui.patternEdit, 3, 1);
    whatRows->addWidget(countLabel, 3, 2);
    whatRows->addWidget(m_ui.countEdit, 3, 3);
    whatRows->addWidget(seedLabel, 4, 0);
    whatRows->addWidget(m_ui.seedEdit, 4, 1, 1, 2);
    whatRows->addWidget(m_ui.newSeedButton, 4, 3);
    whatRows->addWidget(m_ui.listRadio, 5, 0, 1, 4);
    whatRows->addWidget(m_ui.listEdit, 6, 0, 1, 4);
    whatRows->setColumnStretch(1, 1);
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
    auto* variantRows = new QHBoxLayout(variantBox);
    variantRows->addWidget(m_ui.knockOutCheck);
    variantRows->addWidget(m_ui.mirrorCheck);
    variantRows->addStretch(1);

    auto* pageBox = make<QGroupBox>(this, "pageBox");
    pageBox->setTitle(QStringLiteral("Лист"));
    auto* pageRows = new QGridLayout(pageBox);
    pageRows->addWidget(buddyLabel(pageBox, QStringLiteral("Б&умага:"), m_ui.paperCombo), 0, 0);
    pageRows->addWidget(m_ui.paperCombo, 0, 1, 1, 2);
    pageRows->addWidget(m_ui.paperEdit, 0, 3);
    pageRows->addWidget(buddyLabel(pageBox, QStringLiteral("&Поля, мм:"), m_ui.marginEdit), 1, 0);
    pageRows->addWidget(m_ui.marginEdit, 1, 1);
    pageRows->addWidget(buddyLabel(pageBox, QStringLiteral("Проме&жуток, мм:"), m_ui.gapEdit), 1,
                        2);
    pageRows->addWidget(m_ui.gapEdit, 1, 3);
    pageRows->addWidget(m_ui.labelsCheck, 2, 0, 1, 4);
    pageRows->addWidget(buddyLabel(pageBox, QStringLiteral("Разре&шение PNG:"), m_ui.dpiSpin), 3,
                        0);
    pageRows->addWidget(m_ui.dpiSpin, 3, 1);
    pageRows->setColumnStretch(1, 1);
    pageRows->setColumnStretch(3, 1);

    auto* settingsPage = make<QWidget>(this, "settingsPage");
    auto* settings = new QVBoxLayout(settingsPage);
    settings->setContentsMargins(0, 0, 0, 0);
    settings->addWidget(what, 1);
    settings->addWidget(sizeBox);
    settings->addWidget(variantBox);
    settings->addWidget(pageBox);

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
    m_settingsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* columns = new QHBoxLayout;
    columns->addWidget(m_settingsArea, 0);
    columns->addLayout(previewColumn, 1);

    auto* buttons = new QDialogButtonBox(this);
    buttons->setObjectName(QStringLiteral("buttons"));
    buttons->addButton(m_ui.saveButton, QDialogButtonBox::ActionRole);
    buttons->addButton(m_ui.printButton, QDialogButtonBox::ActionRole);
    buttons->addButton(m_ui.previewButton, QDialogButtonBox::ActionRole);
    buttons->addButton(m_ui.closeButton, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* rows = new QVBoxLayout(this);
    rows->addLayout(columns, 1);
    rows->addWidget(buttons);

    // Tab goes down the settings as they read, then to the buttons.
    QWidget* order[] = {
        m_ui.currentRadio, m_ui.randomRadio,   m_ui.countOnRadio,  m_ui.startEdit,
        m_ui.patternEdit,  m_ui.countEdit,     m_ui.seedEdit,      m_ui.newSeedButton,
        m_ui.listRadio,    m_ui.listEdit,      m_ui.heightRadio,   m_ui.heightEdit,
        m_ui.scaleRadio,   m_ui.scaleCombo,    m_ui.prototypeEdit, m_ui.knockOutCheck,
        m_ui.mirrorCheck,  m_ui.paperCombo,    m_ui.paperEdit,     m_ui.marginEdit,
        m_ui.gapEdit,      m_ui.labelsCheck,   m_ui.dpiSpin,       m_ui.saveButton,
        m_ui.printButton,  m_ui.previewButton, m_ui.closeButton};
    for (std::size_t i = 1; i < std::size(order); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

void ExportDialog::connectEvents() {
    const auto changed = [this] { replan(); };
    connect(m_ui.sourceGroup, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on) {
            replan();
        }
    });
    for (QLineEdit* edit :
         {m_ui.patternEdit, m_ui.countEdit, m_ui.seedEdit, m_ui.startEdit, m_ui.heightEdit,
          m_ui.prototypeEdit, m_ui.paperEdit, m_ui.marginEdit, m_ui.gapEdit}) {
        connect(edit, &QLineEdit::textChanged, this, changed);
    }
    connect(m_ui.listEdit, &QPlainTextEdit::textChanged, this, changed);
    connect(m_ui.scaleCombo, &QComboBox::currentTextChanged, this, changed);
    connect(m_ui.paperCombo, &QComboBox::currentIndexChanged, this, changed);
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(m_ui.heightRadio),
                                    static_cast<QAbstractButton*>(m_ui.knockOutCheck),
                                    static_cast<QAbstractButton*>(m_ui.mirrorCheck),
                                    static_cast<QAbstractButton*>(m_ui.labelsCheck)}) {
        connect(button, &QAbstractButton::toggled, this, changed);
    }
    // The resolution is the PNG's alone: the sheet and its preview stay as they are. The size
    // shown changes, and a message the last save left goes, as after any other setting.
    connect(m_ui.dpiSpin, &QSpinBox::valueChanged, this, [this] {
        showSize();
        if (m_plan.sheet) {
            showMessage(QString(), false);
        }
    });
    connect(m_ui.newSeedButton, &QPushButton::clicked, this,
            [this] { m_ui.seedEdit->setText(randomSeedText()); });
    // Typing into a field of one way of choosing the numbers chooses them that way.
    connect(m_ui.startEdit, &QLineEdit::textEdited, this,
            [this] { m_ui.countOnRadio->setChecked(true); });
    connect(m_ui.seedEdit, &QLineEdit::textEdited, this,
            [this] { m_ui.randomRadio->setChecked(true); });
    for (QLineEdit* edit : {m_ui.patternEdit, m_ui.countEdit}) {
        connect(edit, &QLineEdit::textEdited, this, [this] {
            if (!m_ui.countOnRadio->isChecked()) {
                m_ui.randomRadio->setChecked(true);
            }
        });
    }
    connect(m_ui.heightEdit, &QLineEdit::textEdited, this,
            [this] { m_ui.heightRadio->setChecked(true); });
    connect(m_ui.prototypeEdit, &QLineEdit::textEdited, this,
            [this] { m_ui.scaleRadio->setChecked(true); });
    connect(m_ui.scaleCombo, &QComboBox::textActivated, this,
            [this] { m_ui.scaleRadio->setChecked(true); });
    connect(m_ui.scaleCombo->lineEdit(), &QLineEdit::textEdited, this,
            [this] { m_ui.scaleRadio->setChecked(true); });
    connect(m_ui.listEdit, &QPlainTextEdit::textChanged, this, [this] {
        if (m_ui.listEdit->hasFocus()) {
            m_ui.listRadio->setChecked(true);
        }
    });
    connect(m_ui.saveButton, &QPushButton::clicked, this, &ExportDialog::save);
    connect(m_ui.printButton, &QPushButton::clicked, this, &ExportDialog::print);
    connect(m_ui.previewButton, &QPushButton::clicked, this, &ExportDialog::printPreview);
}

void ExportDialog::restoreSettings() {
    QSettings settings = userSettings();
    settings.beginGroup(QStringLiteral("export"));
    const int source = settings.value(QStringLiteral("source"), 1).toInt();
    if (QAbstractButton* button = m_ui.sourceGroup->button(source)) {
        button->setChecked(true);
    } else {
        m_ui.randomRadio->setChecked(true);
    }
    m_ui.countEdit->setText(
        settings.value(QStringLiteral("count"), QStringLiteral("20")).toString());
    m_ui.seedEdit->setText(settings.value(QStringLiteral("seed"), randomSeedText()).toString());
    m_ui.listEdit->setPlainText(settings.value(QStringLiteral("list")).toString());
    const bool byScale = settings.value(QStringLiteral("byScale"), true).toBool();
    (byScale ? m_ui.scaleRadio : m_ui.heightRadio)->setChecked(true);
    m_ui.heightEdit->setText(
        settings.value(QStringLiteral("height"), QStringLiteral("2,3")).toString());
    m_ui.scaleCombo->setCurrentText(
        settings.value(QStringLiteral("scale"), QStringLiteral("H0")).toString());
    m_ui.prototypeEdit->setText(
        settings.value(QStringLiteral("prototypeHeight"), QStringLiteral("200")).toString());
    m_ui.knockOutCheck->setChecked(settings.value(QStringLiteral("knockOut"), false).toBool());
    m_ui.mirrorCheck->setChecked(settings.value(QStringLiteral("mirror"), false).toBool());
    const int paper = m_ui.paperCombo->findData(
        settings.value(QStringLiteral("paper"), QStringLiteral("A4")).toString());
    m_ui.paperCombo->setCurrentIndex(paper >= 0 ? paper : 0);
    m_ui.paperEdit->setText(
        settings.value(QStringLiteral("customPaper"), QStringLiteral("100x150")).toString());
    m_ui.marginEdit->setText(
        settings.value(QStringLiteral("margin"), QStringLiteral("10")).toString());
    m_ui.gapEdit->setText(settings.value(QStringLiteral("gap"), QStringLiteral("2")).toString());
    m_ui.labelsCheck->setChecked(settings.value(QStringLiteral("labels"), false).toBool());
    m_ui.dpiSpin->setValue(settings.value(QStringLiteral("dpi"), 1200).toInt());
    m_lastFile = settings.value(QStringLiteral("lastFile")).toString();
}

void ExportDialog::storeSettings() const {
    QSettings settings = userSettings();
    settings.beginGroup(QStringLiteral("export"));
    settings.setValue(QStringLiteral("source"), m_ui.sourceGroup->checkedId());
    settings.setValue(QStringLiteral("count"), m_ui.countEdit->text());
    settings.setValue(QStringLiteral("seed"), m_ui.seedEdit->text());
    settings.setValue(QStringLiteral("list"), m_ui.listEdit->toPlainText());
    settings.setValue(QStringLiteral("byScale"), m_ui.scaleRadio->isChecked());
    settings.setValue(QStringLiteral("height"), m_ui.heightEdit->text());
    settings.setValue(QStringLiteral("scale"), m_ui.scaleCombo->currentText());
    settings.setValue(QStringLiteral("prototypeHeight"), m_ui.prototypeEdit->text());
    settings.setValue(QStringLiteral("knockOut"), m_ui.knockOutCheck->isChecked());
    settings.setValue(QStringLiteral("mirror"), m_ui.mirrorCheck->isChecked());
    settings.setValue(QStringLiteral("paper"), m_ui.paperCombo->currentData());
    settings.setValue(QStringLiteral("customPaper"), m_ui.paperEdit->text());
    settings.setValue(QStringLiteral("margin"), m_ui.marginEdit->text());
    settings.setValue(QStringLiteral("gap"), m_ui.gapEdit->text());
    settings.setValue(QStringLiteral("labels"), m_ui.labelsCheck->isChecked());
    settings.setValue(QStringLiteral("dpi"), m_ui.dpiSpin->value());
    settings.setValue(QStringLiteral("lastFile"), m_lastFile);
}

void ExportDialog::hideEvent(QHideEvent* event) {
    storeSettings();
    QDialog::hideEvent(event);
}

void ExportDialog::openFor(const std::u16string& number, const std::u16string& templ) {
    m_current = number;
    {
        const QSignalBlocker blocker(m_ui.sourceGroup);
        m_ui.patternEdit->setText(toQString(templ));
        const bool complete = isSevenDigits(number);
        m_ui.startEdit->setText(complete ? toQString(dashed(number)) : QString());
        if (complete) {
            m_ui.currentRadio->setChecked(true);
        } else if (m_ui.currentRadio->isChecked()) {
            m_ui.randomRadio->setChecked(true);
        }
    }
    replan();
    if (!m_sized) {
        fitScreen();
        m_sized = true;
    }
    open();
}

void ExportDialog::fitScreen() {
    // As large as the settings need to show whole, and no larger than the screen leaves. The
    // sizes are read now that the controls have their fonts and style.
    const QSize page = m_settingsArea->widget()->sizeHint();
    const int bar = m_settingsArea->verticalScrollBar()->sizeHint().width();
    const int fewLines = m_settingsArea->fontMetrics().lineSpacing() * 10;
    m_settingsArea->setMinimumSize(page.width() + bar, page.height());
    QSize wanted = sizeHint();
    m_settingsArea->setMinimumHeight(fewLines);
    if (const QScreen* where = screen()) {
        // The window frame takes some room of its own, which is not known before it is shown.
        const QSize frame(16, 48);
        wanted = wanted.boundedTo(where->availableGeometry().size() - frame);
    }
    resize(wanted);
    centreOnScreen(*this);
}

SheetRequest ExportDialog::request() const {
    SheetRequest request;
    request.source = static_cast<NumberSource>(m_ui.sourceGroup->checkedId());
    request.current = m_current;
    request.pattern = m_ui.patternEdit->text().toStdU16String();
    request.count = m_ui.countEdit->text().toStdU16String();
    request.seed = m_ui.seedEdit->text().toStdU16String();
    request.start = m_ui.startEdit->text().toStdU16String();
    request.list = m_ui.listEdit->toPlainText().toStdU16String();
    request.byScale = m_ui.scaleRadio->isChecked();
    request.height = m_ui.heightEdit->text().toStdU16String();
    request.scale = m_ui.scaleCombo->currentText().toStdU16String();
    request.prototypeHeight = m_ui.prototypeEdit->text().toStdU16String();
    request.style.knockOut = m_ui.knockOutCheck->isChecked();
    request.style.mirror = m_ui.mirrorCheck->isChecked();
    const QString paper = m_ui.paperCombo->currentData().toString();
    request.paper = paper == kOwnPage       ? std::u16string()
                    : paper == kCustomPaper ? m_ui.paperEdit->text().toStdU16String()
                                            : paper.toStdU16String();
    request.margin = m_ui.marginEdit->text().toStdU16String();
    request.gap = m_ui.gapEdit->text().toStdU16String();
    request.labels = m_ui.labelsCheck->isChecked();
    return request;
}

void ExportDialog::replan() {
    m_plan = planSheet(request());
    m_ui.currentRadio->setText(
        QStringLiteral("&Текущий номер %1").arg(toQString(dashed(m_current))));
    enableFields();
    showSize();
    markList();

    const std::pair<QWidget*, RequestField> fields[] = {
        {m_ui.patternEdit, RequestField::Pattern},
        {m_ui.countEdit, RequestField::Count},
        {m_ui.seedEdit, RequestField::Seed},
        {m_ui.startEdit, RequestField::Start},
        {m_ui.heightEdit, RequestField::Height},
        {m_ui.scaleCombo, RequestField::Scale},
        {m_ui.prototypeEdit, RequestField::PrototypeHeight},
        {m_ui.paperEdit, RequestField::Paper},
        {m_ui.marginEdit, RequestField::Margin},
        {m_ui.gapEdit, RequestField::Gap},
    };
    for (const auto& [field, which] : fields) {
        markField(*field, m_plan.errorField == which);
    }

    if (m_plan.sheet) {
        m_ui.preview->showSheet(*m_plan.sheet);
        const std::size_t decals = m_plan.numbers.size();
        const std::size_t pages = m_plan.sheet->pages.size();
        m_ui.pagesLabel->setText(
            QStringLiteral("Наклеек: %1, листов: %2%3")
                .arg(decals)
                .arg(pages)
                .arg(pages > 1 ? QStringLiteral(" (показан первый)") : QString()));
        showMessage(QString(), false);
    } else {
        m_ui.preview->showReason(toQString(m_plan.error));
        m_ui.pagesLabel->setText(QString());
        showMessage(toQString(m_plan.error), true);
    }
    for (QPushButton* button : {m_ui.saveButton, m_ui.printButton, m_ui.previewButton}) {
        button->setEnabled(m_plan.sheet.has_value());
    }
}

void ExportDialog::enableFields() {
    m_ui.currentRadio->setEnabled(isSevenDigits(m_current) || m_ui.currentRadio->isChecked());
    const QString paper = m_ui.paperCombo->currentData().toString();
    const bool sheet = paper != kOwnPage;
    m_ui.paperEdit->setEnabled(paper == kCustomPaper);
    m_ui.marginEdit->setEnabled(sheet);
    m_ui.gapEdit->setEnabled(sheet);
    m_ui.labelsCheck->setEnabled(sheet);
}

void ExportDialog::showSize() {
    if (!m_plan.size) {
        m_ui.sizeLabel->setText(QStringLiteral("Высота цифр: —"));
        return;
    }
    const DecalSize& size = *m_plan.size;
    const int dpi = m_ui.dpiSpin->value();
    const long dots = std::lround(size.digitHeight / exporting::kMillimetresPerInch * dpi);
    QString text =
        QStringLiteral("Высота цифр: %1 мм").arg(toQString(formatMillimetres(size.digitHeight)));
    if (size.scale) {
        text += QStringLiteral(" (1:%1)").arg(toQString(formatMillimetres(size.scale->ratio)));
    }
    text += QStringLiteral(", при %1 dpi — %2 точек").arg(dpi).arg(dots);
    m_ui.sizeLabel->setText(text);
}

void ExportDialog::markList() {
    QList<QTextEdit::ExtraSelection> marks;
    QTextDocument* document = m_ui.listEdit->document();
    for (const ListMark& mark : m_plan.marks) {
        const QTextBlock block = document->findBlockByNumber(static_cast<int>(mark.line) - 1);
        if (!block.isValid()) {
            continue;
        }
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(block);
        selection.format.setBackground(mark.error ? QColor(0xff, 0xcc, 0xcc)
                                                  : QColor(0xff, 0xf0, 0xb0));
        selection.format.setProperty(QTextFormat::FullWidthSelection, true);
        selection.format.setToolTip(mark.error
                                        ? QStringLiteral("Не 7-значный номер")
                                        : QStringLiteral("Номер не подходит ни к одному шаблону"));
        marks.append(selection);
    }
    m_ui.listEdit->setExtraSelections(marks);
}

void ExportDialog::showMessage(const QString& text, bool error) {
    QPalette palette = this->palette();
    if (error) {
        palette.setColor(QPalette::WindowText, QColor(0xb0, 0x00, 0x00));
    }
    m_ui.messageLabel->setPalette(palette);
    m_ui.messageLabel->setText(text);
}

void ExportDialog::save() {
    if (!m_plan.sheet) {
        return;
    }
    QString suggested = m_lastFile;
    if (suggested.isEmpty()) {
        suggested = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                        .filePath(toQString(m_plan.numbers.front()) + QStringLiteral(".pdf"));
    }
    const std::optional<QString> chosen = m_prompts->askFileName(this, suggested);
    if (chosen) {
        saveAs(*chosen);
    }
}

bool ExportDialog::saveAs(const QString& fileName) {
    if (!m_plan.sheet) {
        return false;
    }
    if (!formatOf(fileName)) {
        showMessage(QStringLiteral("Формат файла задаётся его окончанием: назовите файл .pdf, "
                                   ".svg или .png."),
                    true);
        return false;
    }
    if (!writeFiles(fileName)) {
        return false;
    }
    m_lastFile = fileName;
    storeSettings();
    return true;
}

bool ExportDialog::writeFiles(const QString& fileName) {
    const Sheet& sheet = *m_plan.sheet;
    const Format format = *formatOf(fileName);
    const std::size_t pages = sheet.pages.size();
    struct File {
        QString name;
        QByteArray bytes;
    };
    std::vector<File> files;
    if (format == Format::Pdf) {
        files.push_back({fileName, exporting::sheetPdf(sheet)});
        if (files.back().bytes.isEmpty()) {
            showMessage(QStringLiteral("Не удалось составить PDF."), true);
            return false;
        }
    } else {
        for (std::size_t page = 0; page < pages; ++page) {
            File file{pageFileName(fileName, page, pages), {}};
            if (format == Format::Svg) {
                file.bytes = bytesOf(sheetPageSvg(sheet, page));
            } else if (const std::optional<QByteArray> png =
                           exporting::sheetPagePng(sheet, page, m_ui.dpiSpin->value())) {
                file.bytes = *png;
            } else {
                showMessage(QStringLiteral("Лист слишком велик для PNG при %1 dpi: уменьшите "
                                           "разрешение.")
                                .arg(m_ui.dpiSpin->value()),
                            true);
                return false;
            }
            files.push_back(std::move(file));
        }
    }

    QStringList existing;
    for (const File& file : files) {
        if (QFileInfo(file.name).isDir()) {
            showMessage(QStringLiteral("Не удалось сохранить: %1 — это папка.")
                            .arg(QDir::toNativeSeparators(file.name)),
                        true);
            return false;
        }
        if (QFileInfo::exists(file.name)) {
            existing.append(file.name);
        }
    }
    if (!existing.isEmpty() && !m_prompts->askReplace(this, existing)) {
        return false;
    }

    // Every file is written in full beside its old one before any of them replaces it, so a
    // failure leaves every old file as it was.
    std::vector<std::unique_ptr<QSaveFile>> writers;
    for (const File& file : files) {
        auto writer = std::make_unique<QSaveFile>(file.name);
        // Unbuffered, so that a write that fails is seen here and not lost in a later flush.
        if (!writer->open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
            writer->write(file.bytes) != file.bytes.size()) {
            showMessage(QStringLiteral("Не удалось записать файл %1 (%2). Прежний файл не "
                                       "тронут.")
                            .arg(QDir::toNativeSeparators(file.name), writer->errorString()),
                        true);
            return false;
        }
        writers.push_back(std::move(writer));
    }
    for (std::size_t i = 0; i < writers.size(); ++i) {
        if (!writers[i]->commit()) {
            showMessage(
                QStringLiteral("Не удалось записать файл %1 (%2).")
                    .arg(QDir::toNativeSeparators(files[i].name), writers[i]->errorString()),
                true);
            return false;
        }
    }
    showMessage(files.size() == 1
                    ? QStringLiteral("Сохранено: %1").arg(QDir::toNativeSeparators(fileName))
                    : QStringLiteral("Сохранено %1 файлов: %2 … %3")
                          .arg(files.size())
                          .arg(QDir::toNativeSeparators(files.front().name),
                               QFileInfo(files.back().name).fileName()),
                false);
    return true;
}

bool ExportDialog::printTo(QPrinter& printer) {
    if (!m_plan.sheet) {
        return false;
    }
    if (!exporting::printSheet(printer, *m_plan.sheet)) {
        showMessage(
            QStringLiteral("Не удалось начать печать на принтере %1.").arg(printer.printerName()),
            true);
        return false;
    }
    return true;
}

void ExportDialog::print() {
    if (!m_plan.sheet) {
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Печать наклеек"));
    if (dialog.exec() == QDialog::Accepted && printTo(printer)) {
        showMessage(QStringLiteral("Отправлено на печать: листов %1. Проверьте по линейке, что "
                                   "принтер печатает без масштабирования.")
                        .arg(m_plan.sheet->pages.size()),
                    false);
    }
}

void ExportDialog::printPreview() {
    if (!m_plan.sheet) {
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    QPrintPreviewDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Просмотр печати наклеек"));
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* target) { exporting::printSheet(*target, *m_plan.sheet); });
    dialog.exec();
}

} // namespace vagonum::ui
