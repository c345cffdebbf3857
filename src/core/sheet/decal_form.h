#pragma once

#include "sheet/sheet_request.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The decal settings as a form of plain values: what each field holds, which fields are open,
/// which one is marked and why, and the sentences shown beside them. A window or the page passes
/// each change in and shows what comes back; the form reads the settings with `planSheet`.
namespace vagonum {

/// How the sheet's page is chosen.
enum class PaperKind {
    Named,   ///< a paper of `standardPapers`, by `DecalSettings::paperName`
    Custom,  ///< `DecalSettings::customPaper`, "WxH" in mm
    OwnPage, ///< a page the size of the one decal
};

/// The settings as their fields hold them.
struct DecalSettings {
    NumberSource source = NumberSource::Random;
    bool seriesCountOn = false;
    std::u16string pattern;
    std::u16string count = u"20";
    std::u16string seed;
    std::u16string start;
    std::u16string list;

    bool byScale = true;
    std::u16string height = u"2,3";
    std::u16string scale = u"H0";
    std::u16string prototypeHeight = u"200";

    bool knockOut = false;
    bool mirror = false;
    std::u16string ink = u"#000000";

    PaperKind paper = PaperKind::Named;
    std::u16string paperName = u"A4";
    std::u16string customPaper = u"100x150";
    std::u16string margin = u"10";
    std::u16string gap = u"2";
    bool labels = false;
    int copies = 1;
    int skip = 0;
    bool ruler = true;
    bool caption = true;
    int dpi = 1200; ///< the PNG resolution, `kMinDpi` to `kMaxDpi`

    /// The white plate under the ink, and how far it keeps inside the ink's edges, mm; white ink
    /// ("белый") is the white plate alone.
    bool white = false;
    std::u16string choke = u"0,1";
    /// Cut lines around the decals, this many mm outside them.
    bool cut = false;
    std::u16string cutDistance = u"1";
    /// Registration marks for a cutting plotter, by their inset, arm length and thickness, mm.
    bool marks = false;
    std::u16string markInset = u"10";
    std::u16string markLength = u"20";
    std::u16string markThickness = u"0,3";

    friend bool operator==(const DecalSettings&, const DecalSettings&) = default;
};

/// The PNG resolution's limits, in whole dots per inch.
inline constexpr int kMinDpi = 72;
inline constexpr int kMaxDpi = 9600;

/// Settings as the user's settings store keeps them: a text for each key stored ("true", "12",
/// "A5"); a key that is missing was not stored.
using StoredSettings = std::map<std::string, std::u16string, std::less<>>;

/// The settings and the last file's name to store, under the keys `DecalForm::restore` reads.
StoredSettings storedSettings(const DecalSettings& settings, std::u16string_view lastFile);

/// The size line of `plan` with its dots at `dpi`: "Высота цифр: 2,3 мм (1:87), при 1200 dpi — 109
/// точек", or "Высота цифр: —" while the size settings are wrong.
std::u16string sizeLineOf(const SheetPlan& plan, int dpi);
/// The count line of `plan` with its page `shownPage` (from 0) shown: "40 наклеек (20 номеров) на
/// 2 листах (показан первый)", "… (показан 2-й)"; a page past the last is taken as the last. Empty
/// without a sheet.
std::u16string countLineOf(const SheetPlan& plan, std::size_t shownPage = 0);

/// A new seed for the random numbers, written as the seed field holds one, from `random`: any
/// 64-bit value the caller draws, so that the same value always gives the same seed.
std::u16string newSeed(std::uint64_t random);

/// An entry of the paper list.
struct PaperChoice {
    std::u16string label; ///< as the list shows it: "A4, 210 × 297 мм", "Свой размер, мм:"
    PaperKind kind = PaperKind::Named;
    std::u16string name; ///< the paper's name for a named paper, else empty

    friend bool operator==(const PaperChoice&, const PaperChoice&) = default;
};

/// The paper list's entries in order: each of `standardPapers`, then a paper of its own size,
/// then the decal's own page.
std::vector<PaperChoice> paperChoices();
/// The scale list's entries in order, as `scaleLabel` writes each of `modelScalePresets`.
std::vector<std::u16string> scaleChoices();

/// The formats a sheet is saved in, told by the file name's ending.
enum class SaveFormat { Pdf, Svg, Png, Dxf };

/// The format of a file named `fileName` by its ending (".pdf", ".svg", ".png", ".dxf", in any
/// letter case); nothing for any other name.
std::optional<SaveFormat> saveFormatOf(std::u16string_view fileName);

/// Whether `ink` is the white of the white plate alone ("white" or "белый" in any letter case,
/// blanks around it aside), as the sheet's settings read it.
bool isWhiteInk(std::u16string_view ink);

/// How a save of the sheet went wrong.
enum class SaveFault {
    UnknownFormat,   ///< the file's name ends in none of the formats
    PdfNotMade,      ///< the PDF could not be composed
    PngTooLarge,     ///< a page is too large for a PNG at the resolution
    IsFolder,        ///< the file's name is a folder's
    NotWritten,      ///< a file could not be written beside the old one, which stays
    PageKept,        ///< a page of an earlier save could not be put aside; no file was touched
    NotReplaced,     ///< a file written could not take the old one's place
    ArchiveTooLarge, ///< the sheet's pages are too large for one ZIP archive
};

/// The question asked before a save replaces the files `replaced`, which exist, and removes the
/// pages `removed` of an earlier save to the same name that the new one has not; either may be
/// empty, not both. The files are named as given, one a line.
std::u16string replaceQuestion(const std::vector<std::u16string>& replaced,
                               const std::vector<std::u16string>& removed);

/// A field of the form that can be marked as wrong.
enum class FormField {
    Pattern,
    Count,
    Seed,
    Start,
    List,
    Height,
    Scale,
    PrototypeHeight,
    Ink,
    PaperChoice, ///< the choice of paper, for a named paper or the decal's own page
    PaperSize,   ///< the custom paper's size
    Margin,
    Gap,
    Copies,
    Skip,
    Choke,
    CutDistance,
    MarkInset,
    MarkLength,
    MarkThickness,
};

/// The field that shows a fault of the setting `fault` with `settings` as the fields hold them:
/// the pattern only while the template's numbers are chosen (a series' pattern is the working
/// number's), the list only while `listMarked` is false (its faulty lines are marked themselves),
/// the paper's list or its size as the paper is chosen; nothing for a fault no one field holds
/// (the working number, the layout) or for none.
std::optional<FormField> faultyField(RequestField fault, const DecalSettings& settings,
                                     bool listMarked);

/// A control of the form that may be closed.
enum class FormControl {
    CurrentSource, ///< the choice of the working number alone
    SeriesSource,  ///< the choice of the working number's series, and how it is chosen
    AddCurrent,    ///< adding the working number to the list
    PaperSize,
    Margin,
    Gap,
    Labels,
    Copies,
    Skip,
    Ruler,
    Caption,
    White,       ///< the white plate under the ink
    Choke,       ///< how far the white plate keeps inside the ink's edges
    CutDistance, ///< how far outside the decals the cut lines run
    Marks,       ///< the plotter's registration marks
    MarkInset,   ///< and their three values
    MarkLength,
    MarkThickness,
};

/// How a sentence under the preview is shown.
enum class Tone { Plain, Warning, Error };

struct FormMessage {
    std::u16string text;
    Tone tone = Tone::Plain;

    friend bool operator==(const FormMessage&, const FormMessage&) = default;
};

/// The decal form. It is made with the default settings and no working number. Its changes are
/// read by `replan`; the plan, the sentences and the marks are those of the last `replan`.
class DecalForm {
public:
    /// Takes the settings as the fields now hold them.
    void update(const DecalSettings& settings);
    /// Takes the working number (seven digits, or eight of the 8-digit numbering, complete or
    /// not) and its template line (empty for an 8-digit number), and fills in the pattern and the
    /// start that follow it where they hold what the form itself filled in last: the pattern of
    /// the number's series (`seriesText`), else the template; the number as the start when it is
    /// complete, else nothing.
    void followNumber(std::u16string_view current, std::u16string_view templ);
    /// Names where the working number is typed, for the sentence that asks to finish it: a
    /// number of the 7-digit numbering at `sevenDigits`, one of the 8-digit numbering (taken
    /// without a template line) at `eightDigits`. Until this is called, "в главном окне" and
    /// "в окне 8-значных номеров", the desktop's windows.
    void setWhere(std::u16string_view sevenDigits, std::u16string_view eightDigits);
    /// Takes the number of a window that opens the form anew, as `followNumber` does, with
    /// whatever the pattern and the start hold counting as filled in by the form. The numbers
    /// are then chosen from the number's series when it has one, else the number alone when it
    /// is complete, else at random from the template when the number or its series was chosen.
    /// On the form's first opening, when no stored settings hold the knock-out, it follows
    /// `inverted`, the picture's colours.
    void openWith(std::u16string_view current, std::u16string_view templ, bool inverted);
    /// Typing into `field` chooses what the field belongs to: the start counts on, the seed
    /// picks at random (within the series when it is chosen), the pattern and the count choose
    /// the template's numbers unless its numbers counted on (or, for the count, the series) are
    /// chosen, the list chooses the list, the height the size by height, the scale and the
    /// prototype's height the size by scale. Other fields choose nothing.
    void typed(FormField field);
    /// Picks how the series is chosen, which chooses the series when it can be chosen.
    void pickSeriesMode(bool countOn);
    /// Takes the settings stored by `storedSettings`; `newSeed` is the seed when none is stored.
    /// A stored value that no longer fits (a choice or a switch that is none of its own, copies,
    /// places to skip or a resolution out of their limits or not whole) gives way to its default,
    /// and `restoredNote` says so until the settings next change. A paper no longer in the list
    /// is kept as a paper of its own size, with its name in that field, where it is marked, so
    /// that it is not taken for another one; a scale is shown as the list of scales shows it.
    void restore(const StoredSettings& stored, std::u16string_view newSeed);
    /// As `restore`, with `defaults` for what is not stored and for what gives way, in place of
    /// the settings a form is made with: a shell that starts with other settings keeps its own.
    void restore(const StoredSettings& stored, std::u16string_view newSeed,
                 const DecalSettings& defaults);
    /// The last file saved, as `restore` read it.
    const std::u16string& lastFile() const { return m_lastFile; }
    /// Keeps `lastFile` as the last file saved.
    void setLastFile(std::u16string_view lastFile) { m_lastFile = lastFile; }
    /// What `restore` could not take as it was stored, in one sentence; empty when it took all.
    const std::u16string& restoredNote() const { return m_restoredNote; }
    /// The name offered for saving, without its folder: the last file's when there is one, else
    /// the first number's digits with ".pdf"; empty without numbers.
    std::u16string suggestedName() const;

    /// Reads the settings and the working number again when they changed since the last time;
    /// true when the plan was made anew.
    bool replan();

    const DecalSettings& settings() const { return m_settings; }
    const std::u16string& current() const { return m_current; }
    const std::u16string& templ() const { return m_templ; }
    /// What `planSheet` is given for the settings and the working number. A decal's own page
    /// leaves the copies, the skip, the ruler and the caption at their defaults, so that the
    /// sheet's settings stay for when a paper is chosen again.
    SheetRequest request() const;
    /// What the settings give.
    const SheetPlan& plan() const { return m_plan; }

    /// The working number as the form writes it ("220-1234", "5565013-9"), or "ещё не набран".
    std::u16string currentText() const;
    /// The pattern of the working number's series as the form writes it ("220-???4",
    /// "556????-?"); empty when it has none.
    std::u16string seriesText() const;
    /// Whether `control` is open: the working number alone while it is complete or chosen, its
    /// series while it has one or it is chosen, adding it to the list while it is complete, the
    /// paper's size for a custom paper, and the sheet's settings unless the page is the decal's
    /// own. The white plate under the ink is open unless the ink is white itself, and its choke
    /// while it is on; the cut lines' distance while they are on; the registration marks with a
    /// paper, and their values while they are on.
    bool isEnabled(FormControl control) const;
    /// The note shown once the 8-digit window the form followed has closed and the main window's
    /// number is the working number again.
    std::u16string mainWindowAgainNote() const;

    /// The size line of the plan (sizeLineOf) at the form's resolution.
    std::u16string sizeLine() const;
    /// The count line of the plan with its page `shownPage` (from 0) shown (countLineOf).
    std::u16string countLine(std::size_t shownPage = 0) const;
    /// Whether `field` is marked as the one at fault.
    bool isMarked(FormField field) const;
    /// Why `field` is marked; empty when it is not.
    std::u16string reason(FormField field) const;

    /// Where each line of the list starts, as `readNumberList` ends its lines; one place is one
    /// UTF-16 unit, as in the list's field.
    const std::vector<std::size_t>& lineStarts() const { return m_lineStarts; }
    /// The line of the list (from 1) that place `position` is on; the last line past the end.
    std::size_t lineOf(std::size_t position) const;
    /// The text of the list's line `line` (from 1) without its end; empty past the last line.
    std::u16string_view lineText(std::size_t line) const;
    /// What is wrong with the list's line `line` (from 1), naming the number or the text at
    /// fault rather than the whole line, as an error when it is not printed and a warning when it
    /// is; nothing for a line that is right.
    std::optional<FormMessage> lineTrouble(std::size_t line) const;
    /// The lines of the list that are not printed, in order.
    std::vector<std::size_t> faultyLines() const;
    /// Why there is no sheet: for a list with several faulty lines one sentence naming them all,
    /// otherwise the plan's own sentence; empty with a sheet.
    std::u16string errorSentence() const;

    /// What to show under the preview: what is wrong with the list's line `editedLine` while the
    /// list is being edited, else `restoredNote`, else why there is no sheet, else `note` (the
    /// outcome of the last save or print) when it has a text, else the warnings, followed by
    /// `filesNote` of `saveName` and `onePage` (the name a save would now be given, and the page
    /// it saves when it saves one alone).
    FormMessage status(std::optional<std::size_t> editedLine, const FormMessage& note,
                       std::u16string_view saveName = {},
                       std::optional<std::size_t> onePage = std::nullopt) const;

    /// The files a save of the sheet as `fileName` writes, named as `fileName` is, folder and
    /// all, in order: each page's file (see sheet/page_set.h; a PDF is one file of every page),
    /// and after it, for SVG and PNG, its white plate ("…-white.svg", "…-white.png") when the
    /// sheet has one and its cut lines ("…-cut.svg", "…-cut.dxf") when it has them. With
    /// `onePage`, the save of that page (from 0) alone, `fileName` its own file: that file and
    /// its side files. Empty without a sheet, for a page past the last, or for a name of no
    /// format.
    std::vector<std::u16string>
    filesOfSave(std::u16string_view fileName,
                std::optional<std::size_t> onePage = std::nullopt) const;
    /// The sentence that names the files a save as `fileName` writes, by their names alone,
    /// when it writes some beside its pages ("Будут записаны файлы: лист.svg, лист-white.svg,
    /// лист-cut.svg и лист-cut.dxf."); empty otherwise. `onePage` as for `filesOfSave`.
    std::u16string filesNote(std::u16string_view fileName,
                             std::optional<std::size_t> onePage = std::nullopt) const;

    /// The help of `field` as its tool tip shows it: the field's own help, and while the field is
    /// marked its reason after it, a blank line between; empty for a field with neither. A field's
    /// reason is shown here, with the field, as well as in the status.
    std::u16string toolTip(FormField field) const;

    /// The colour the ink's swatch shows: the ink as typed, blanks around it aside; nothing for a
    /// text that is no colour, whose swatch stays empty.
    std::optional<Ink> swatchInk() const;
    /// The colour a colour chooser starts from: the swatch's, else black.
    Ink chooserInk() const;

    /// The note after a save of `files` files (at least one): the first named by `first`, its
    /// full name as shown, and the last, when there are several, by `lastName` alone; `removed`
    /// names the pages of an earlier save that went with it, by their names alone, in order.
    FormMessage savedNote(std::size_t files, std::u16string_view first,
                          std::u16string_view lastName,
                          const std::vector<std::u16string>& removed) const;
    /// The note after a save as `fileName` (`onePage` as for `filesOfSave`) went into the archive
    /// `archive`, named as shown: the archive and every file in it by their names alone, in order
    /// ("Сохранено: лист-svg.zip, в нём лист.svg, лист-white.svg, лист-cut.svg и лист-cut.dxf.");
    /// an empty text when `filesOfSave` names none.
    FormMessage archivedNote(std::u16string_view archive, std::u16string_view fileName,
                             std::optional<std::size_t> onePage = std::nullopt) const;
    /// The note when a save fails with `fault`: `file` names the file at fault as shown, `why` is
    /// the system's reason; a page too large for a PNG is told at the form's resolution.
    FormMessage saveFailure(SaveFault fault, std::u16string_view file = {},
                            std::u16string_view why = {}) const;
    /// The note after the sheet's pages were sent to the printer, asking to check the scale by the
    /// ruler when the sheet has one; nothing without a sheet.
    FormMessage printedNote() const;
    /// The note when the printer `printer` could not be started.
    FormMessage printFailure(std::u16string_view printer) const;
    /// How far the pages of the sheet to print are made, `made` of them so far: "Готовится
    /// печать: 3 из 21 листа…"; empty without a sheet.
    std::u16string printProgress(std::size_t made) const;
    /// How far the pages of an archive of the whole sheet are made, `made` of them so far:
    /// "Готовится архив: 3 из 12 листов…"; empty without a sheet.
    std::u16string archiveProgress(std::size_t made) const;

private:
    void takeNumber(std::u16string_view current, std::u16string_view templ);

    DecalSettings m_settings;
    std::u16string m_current;
    std::u16string m_templ;
    // What the form itself last put into the pattern and start fields.
    std::u16string m_filledPattern;
    std::u16string m_filledStart;
    bool m_opened = false;
    std::u16string m_whereSeven = u"в главном окне";
    std::u16string m_whereEight = u"в окне 8-значных номеров";
    std::u16string m_lastFile;
    std::u16string m_restoredNote;
    std::vector<std::size_t> m_lineStarts{0};
    std::optional<SheetRequest> m_planned;
    SheetPlan m_plan;
};

} // namespace vagonum
