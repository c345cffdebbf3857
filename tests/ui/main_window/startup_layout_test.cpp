// The main window as it starts: its controls, captions, menu, looks and tab order.
#include "main_window_fixture.h"

using namespace mainwindowtest;

// Holds the newly opened window to tables of names, captions, menu items, tab order and relative
// positions, and checks the drawn picture pixel by pixel. The geometry is judged by private
// helpers: checkArrangement() for places, and checkTextsFit(), which ends by calling
// checkListsFit(), for text room. arrangementInEveryFace() runs them in several font faces and
// repeats them as the lists change, while the window must keep its size. A failing check inside a
// helper normally leaves only that helper, so the calling test goes on and may report more
// failures.
class StartupLayoutTest : public MainWindowFixture {
    Q_OBJECT

private slots:
    // The recorder is installed once, since it belongs to the application; openWindow() empties
    // the recorded list before each test.
    void initTestCase() { recordShownErrors(); }
    void init() { openWindow(); }
    void cleanup() { closeWindow(); }

    // The rows come from the same helper class that applies the face, so the faces to test are
    // listed in one place.
    void arrangementInEveryFace_data() { dialogtest::FaceForTest::addRows(); }

    // Whatever the face and the scale factor, every control keeps its row and column, lies
    // inside its frame, overlaps no other control and shows its whole text.
    void arrangementInEveryFace() {
        QFETCH(QString, family);
        // Kept as a local so that it lives until the test ends, past the reopening of the window
        // and the later checks.
        const dialogtest::FaceForTest face(family);
        // init() opened the window before this face was chosen, so the window is built again under
        // it. An empty family keeps the window from init().
        if (!family.isEmpty()) {
            closeWindow();
            openWindow();
            // QFontInfo tells the face really used, not the one asked for, so a substituted font
            // fails here instead of passing the layout checks unnoticed.
            QCOMPARE(QFontInfo(find<QLabel>("Label5")->font()).family(), family);
        }
        // Taken before any list is changed; the later comparisons show that no choice of contents
        // makes the window grow or shrink.
        const QSize size = m_form->size();
        checkArrangement();
        checkTextsFit();

        // Every list of every type shows its entries whole, in a window of one size.
        const QStringList types = itemsOf(find<QComboBox>("cmbType"));
        // Picking a type refills the lists that depend on it, so the entries are measured again
        // after each pick.
        for (const QString& type : types) {
            QVERIFY(userPicks("cmbType", type));
            checkListsFit();
            QCOMPARE(m_form->size(), size);
        }
        // The transporter shows its axle count where the window kept room for it.
        QVERIFY(userPicks("cmbChars", "транспортёр"));
        // The loop left the last type selected, and the transporter is picked from that type's
        // list. The axle field is hidden at start, so this is its first appearance.
        QVERIFY(find<QLineEdit>("eAxes")->isVisible());
        // Repeated because the axle field and its caption are now showing and must not push into
        // their neighbours.
        checkArrangement();
        checkTextsFit();
        QCOMPARE(m_form->size(), size);

        // The longest state line: the longest description with a stale-picture warning.
        QVERIFY(userPicks("cmbType", "крытый"));
        QVERIFY(userPicks("cmbChars", "4-осный вагон, объём кузова 120 куб.м. и более (с "
                                      "щитами или самоуплотн. дверями)"));
        // Completes the number, which is what brings the description into the state line.
        QTest::keyClicks(find<QLineEdit>("eOwn"), "123");
        typeIntoDialog("2201234");
        // Draws the typed number in place of the working one, so the line gains its note about
        // another number on top of the description.
        find<QAction>("N7")->trigger();
        auto* state = find<QLabel>("lblState");
        // Checks the ending first, so that the height below is measured on the long form of the
        // line and not on a shorter one.
        QVERIFY(state->text().endsWith(QStringLiteral("На картинке другой номер: 220-1234.")));
        // heightForWidth() gives the height of the wrapped text at the label's present width; a
        // greater value than the label's height would mean cut-off lines.
        QVERIFY2(state->heightForWidth(state->width()) <= state->height(),
                 qPrintable(state->text()));
        QCOMPARE(m_form->size(), size);
    }

    // The number follows from the controls: 20 from the template, 0 from combo3, three stars for
    // the empty serial and 0 from combo7 make 200***0.
    void startUpState() {
        QCOMPARE(find<QComboBox>("cmbType")->currentText(), QStringLiteral("крытый"));
        QCOMPARE(find<QComboBox>("cmbChars")->currentText(), QStringLiteral("2-осный вагон"));
        QCOMPARE(find<QComboBox>("cmbNumbers")->currentText(), QStringLiteral("20****Т"));
        QCOMPARE(find<QComboBox>("combo3")->currentText(), QStringLiteral("0"));
        QCOMPARE(find<QComboBox>("combo7")->currentText(), QStringLiteral("0"));
        QCOMPARE(itemsOf(find<QComboBox>("combo7")), (QStringList{"0", "1", "2"}));
        QVERIFY(find<QRadioButton>("chkBrakeBudka")->isChecked());
        QVERIFY(!find<QLabel>("Label1")->isVisible());
        QVERIFY(!find<QLineEdit>("eAxes")->isVisible());
        QVERIFY(find<QLabel>("Label2")->isVisible());
        QCOMPARE(find<QLineEdit>("eOwn")->text(), QString());
        // Three characters, one for each star in the middle of the number.
        QCOMPARE(find<QLineEdit>("eOwn")->maxLength(), 3);
        QCOMPARE(curNumber(), QStringLiteral("200***0"));
        QVERIFY(shownPicture().isNull());
        // The view being empty is not enough: the window itself must hold no picture either.
        QVERIFY(!m_form->picture());
        QVERIFY(!m_form->invertColors());
        compareWithFields();
    }

    // An empty caption demands an empty title from a group box; for the lists, edits, bevel and
    // picture, which have no caption to compare, the row only asks that the control exists.
    void controlsCarryTheirNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        const char* const rows[][2] = {
            {"GroupBox1", ""},
            {"GroupBox3", "Инвентарный номер вагона"},
            {"RadioGroup1", "7-я цифра - наличие тормоза"},
            {"Label1", "Число осей транспортёра (04 для 4-осного) :"},
            {"Label2", "3-я цифра"},
            {"Label3", "Собственно порядковый номер"},
            {"Label5", "Тип вагона :"},
            {"Label6", "Характеристика вагона :"},
            {"Label7", "Шаблон номера :"},
            {"Label8", "* - любая цифра диапазона (0 - 9)"},
            {"Label9", "Т - наличие тормозной/переходной площадки"},
            {"Label10", "К - знак кодовой защиты"},
            {"chkBrakeBudka", "Сквозная тормозная площадка"},
            {"chkHandBrake", "Ручной стояночный тормоз"},
            {"chkBrakeNone", "Без ручного тормоза"},
            {"Bevel1", ""},
            {"Image2", ""},
            {"cmbType", ""},
            {"cmbChars", ""},
            {"cmbNumbers", ""},
            {"combo3", ""},
            {"combo7", ""},
            {"eOwn", ""},
            {"eAxes", ""},
        };
        // Names are plain ASCII, but captions hold Cyrillic text in UTF-8 and would be garbled by
        // a Latin-1 conversion.
        for (const auto& [name, caption] : rows) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(caption);
        }
    }

    void controlsCarryTheirNames() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        // Looked up directly because find() ends the whole run on an unknown name; here a missing
        // control fails just its own row.
        auto* widget = m_form->findChild<QWidget*>(name);
        QVERIFY(widget != nullptr);
        // Image2 is kept out of this branch because it shows a picture, so neither a caption nor a
        // text width applies to it.
        if (auto* label = qobject_cast<QLabel*>(widget); label && label->objectName() != "Image2") {
            QCOMPARE(label->text(), caption);
            // Every text is readable: the label is as wide as its text needs.
            QVERIFY(label->width() >= label->sizeHint().width());
        } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
            QCOMPARE(box->title(), caption);
        } else if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
            QCOMPARE(radio->text(), caption);
            QVERIFY(radio->width() >= radio->sizeHint().width());
        }
    }

    // An empty `under` marks an item of the menu bar itself; otherwise it names the menu that
    // holds the item.
    void menuAsTabled_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("under");
        const char* const rows[][3] = {
            {"N1", "Картинка номера", ""},
            {"N3", "Инвертировать цвета", "N1"},
            {"N8", "", "N1"},
            {"N2", "Скопировать в буфер как изображение", "N1"},
            {"bmp2", "Сохранить как *.bmp-файл", "N1"},
            {"N5", "Свой номер вагона", ""},
            {"N6", "Восстановить характеристики по номеру", "N5"},
            {"N7", "Вывести в битовую матрицу", "N5"},
            {"N4", "О программе", ""},
        };
        for (const auto& [name, caption, under] : rows) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(caption)
                                << QString::fromLatin1(under);
        }
    }

    void menuAsTabled() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, under);
        auto* action = m_form->findChild<QAction*>(name);
        // A menu and the action that opens it share one name, such as N1, and the requested type
        // decides which of the two is found.
        QVERIFY(action != nullptr);
        QCOMPARE(action->text(), caption);
        // Compared as a yes or no for each row, so N8 must be a separator and no other item may be
        // one.
        QCOMPARE(action->isSeparator(), name == "N8");
        QVERIFY(action->shortcut().isEmpty());
        // Only the invert item carries a check mark, off at start.
        QCOMPARE(action->isCheckable(), name == "N3");
        QVERIFY(!action->isChecked());
        QVERIFY(action->isEnabled());
        const QList<QAction*> topLevel = m_form->menuBar()->actions();
        if (under.isEmpty()) {
            QVERIFY(topLevel.contains(action));
            // The top-level items open menus, except N4, which is a command in its own right.
            QCOMPARE(action->menu() != nullptr, name != "N4");
        } else {
            auto* menu = m_form->findChild<QMenu*>(under);
            QVERIFY(menu != nullptr);
            QVERIFY(menu->actions().contains(action));
        }
    }

    // menuAsTabled() only asks whether an item is in its menu; comparing whole name lists here
    // also fixes the order and catches extra items.
    void menuOrder() {
        const auto names = [](const QList<QAction*>& actions) {
            QStringList result;
            for (const QAction* action : actions) {
                result << action->objectName();
            }
            return result;
        };
        QCOMPARE(names(m_form->menuBar()->actions()), (QStringList{"N1", "N5", "N4"}));
        // The printing item of our own comes last, after a separator of its own.
        QCOMPARE(names(find<QMenu>("N1")->actions()),
                 (QStringList{"N3", "N8", "N2", "bmp2", "printSeparator", "printExport"}));
        // The 8-digit window's item of our own comes after the given two.
        QCOMPARE(names(find<QMenu>("N5")->actions()), (QStringList{"N6", "N7", "eightDigit"}));
    }

    void windowLooks() {
        QCOMPARE(m_form->windowTitle(),
                 QStringLiteral("7-значная нумерация вагонов грузового парка"));
        // Equal limits mean the user cannot resize the window.
        QCOMPARE(m_form->minimumSize(), m_form->maximumSize());
        QVERIFY(!(m_form->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(m_form->windowFlags() & Qt::WindowMinimizeButtonHint);
        // The desktop's own face, at the stated sizes.
        QCOMPARE(m_form->font().family(), QApplication::font().family());
        QVERIFY(m_form->font().bold());
        // pointSize() is -1 for a font sized in pixels, so this also requires the size to be set
        // in points.
        QCOMPARE(m_form->font().pointSize(), 8);
        QCOMPARE(find<QLineEdit>("eOwn")->font().family(), QApplication::font().family());
        QCOMPARE(find<QLineEdit>("eOwn")->font().pointSize(), 10);
        QVERIFY(find<QLineEdit>("eOwn")->font().bold());
        // The menus open in the menu bar's face.
        const QFontInfo bar(m_form->menuBar()->font());
        for (const char* name : {"N1", "N5"}) {
            const QFontInfo menu(find<QMenu>(name)->font());
            QCOMPARE(menu.family(), bar.family());
            QCOMPARE(menu.pointSize(), bar.pointSize());
            QCOMPARE(menu.bold(), bar.bold());
        }

        auto* image = find<QWidget>("Image2");
        // Lower limits only: a wider or taller area is accepted, for example under a larger face.
        QVERIFY(image->width() >= 425);
        QVERIFY(image->height() >= 82);
    }

    // The serial is added to the start-up number, so the rows draw 2001230 in both colourings and
    // 2008880.
    void pictureShownCrisp_data() {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<bool>("inverted");
        // clang-format off
        QTest::newRow("plain") << "123" << false;
        QTest::newRow("inverted") << "123" << true;
        QTest::newRow("widest") << "888" << false;
        // clang-format on
    }

    // At every scale factor the area shows the picture's pixels as blocks of exact black and
    // white from its top-left corner, and the window's background beside it.
    void pictureShownCrisp() {
        QFETCH(QString, serial);
        QFETCH(bool, inverted);
        auto* image = find<vagonum::ui::PictureView>("Image2");
        // Sampled while the view is still empty; once a picture is drawn, its own pixel covers
        // this corner.
        const QColor background = image->grab().toImage().pixelColor(0, 0);
        // Set before the digits are typed, so the first drawing is already inverted.
        if (inverted) {
            find<QAction>("N3")->trigger();
        }
        QTest::keyClicks(find<QLineEdit>("eOwn"), serial);
        // The picture at its own resolution, one pixel per dot, to hold the grabbed screen pixels
        // against.
        const QImage picture = shownPicture();
        QVERIFY(!picture.isNull());

        const QPixmap grabbed = image->grab();
        // Screen pixels per layout unit: at 2, a view 400 units wide is grabbed 800 pixels wide.
        const qreal ratio = grabbed.devicePixelRatio();
        QCOMPARE(ratio, image->devicePixelRatioF());
        const QImage shown = grabbed.toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), (QSizeF(image->size()) * ratio).toSize());
        // These are opaque values, as are the pixels of the RGB32 image, so plain comparison
        // works. A blended grey from smooth scaling is not among them.
        const QList<QRgb> allowed{qRgb(0, 0, 0), qRgb(255, 255, 255), background.rgb()};
        // True for ratios such as 1 or 2. At 1.5 a picture pixel cannot cover a whole number of
        // screen pixels, so only the colours are checked there.
        const bool wholeBlocks = ratio == qreal(int(ratio));
        // Counted instead of compared one by one, so a bad drawing gives one failure with its
        // extent.
        int wrong = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb pixel = shown.pixel(x, y);
                // At ratio 2 the screen columns 4 and 5 both lead back to picture column 2, which
                // is what makes the block.
                const QPoint source(int(x / ratio), int(y / ratio));
                if (!allowed.contains(pixel)) {
                    ++wrong;
                } else if (wholeBlocks) {
                    // Each picture pixel is a block of whole screen pixels from the corner.
                    const QRgb expected =
                        picture.rect().contains(source) ? picture.pixel(source) : background.rgb();
                    wrong += pixel == expected ? 0 : 1;
                }
            }
        }
        QCOMPARE(wrong, 0);
        // Checked at fractional ratios too, where the loop does not compare positions: the picture
        // starts in the corner.
        QCOMPARE(shown.pixel(0, 0), picture.pixel(0, 0));
        // The opposite corner stays background, so even the widest picture does not fill the area.
        QCOMPARE(shown.pixel(shown.width() - 1, shown.height() - 1), background.rgb());
    }

    // Follows the focus chain from the first list and notes the expected controls in the order
    // they turn up.
    void tabOrder() {
        const QStringList expected{"cmbType",      "cmbChars", "cmbNumbers",    "combo3",
                                   "eOwn",         "combo7",   "chkBrakeBudka", "chkHandBrake",
                                   "chkBrakeNone", "eAxes"};
        QStringList order;
        QWidget* widget = find<QComboBox>("cmbType");
        // The chain is a ring, so without the step limit a control missing from it would keep the
        // loop going for ever.
        for (int step = 0; step < 100 && order.size() < expected.size(); ++step) {
            // The chain also runs through widgets not listed here, which are passed over, and a
            // control met again is not noted twice.
            if (expected.contains(widget->objectName()) && !order.contains(widget->objectName())) {
                order << widget->objectName();
            }
            // The chain includes hidden widgets, so eAxes is found although it is not showing at
            // start.
            widget = widget->nextInFocusChain();
        }
        QCOMPARE(order, expected);
    }

private:
    // The helpers below walk this list, so a new control gets its overlap and fit checks only once
    // its name is added here.
    static constexpr const char* kControls[] = {
        "GroupBox1", "GroupBox3",     "RadioGroup1",  "Label1",       "Label2",
        "Label3",    "Label5",        "Label6",       "Label7",       "Label8",
        "Label9",    "Label10",       "Bevel1",       "Image2",       "lblState",
        "cmbType",   "cmbChars",      "cmbNumbers",   "combo3",       "eOwn",
        "combo7",    "chkBrakeBudka", "chkHandBrake", "chkBrakeNone", "eAxes"};

    // The rectangle of a control in the window's coordinates.
    QRect placeOf(const char* name) const {
        const QWidget* widget = find<QWidget>(name);
        // Controls in different frames have different origins; mapping to the window makes their
        // places comparable. mapTo() needs the window to be an ancestor of the control.
        return QRect(widget->mapTo(m_form, QPoint(0, 0)), widget->size());
    }

    // Where a group box draws its title, in the window's coordinates.
    QRect titleOf(const char* name) const {
        const auto* box = find<QGroupBox>(name);
        QStyleOptionGroupBox option;
        // Copies the general state, rectangle and font metrics but not the title or its alignment,
        // so those are set by hand; without them the style would place an empty title.
        option.initFrom(box);
        option.text = box->title();
        option.textAlignment = box->alignment();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect title = box->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                         QStyle::SC_GroupBoxLabel, box);
        // The style answers in the box's own coordinates, so the result is moved by the box's
        // place in the window.
        return title.translated(box->mapTo(m_form, QPoint(0, 0)));
    }

    void checkArrangement() const {
        // Each control in its frame, clear of every other control in the same frame.
        for (const char* name : kControls) {
            const QWidget* widget = find<QWidget>(name);
            const QWidget* parent = widget->parentWidget();
            // geometry() is relative to the parent and so is rect(), which starts at 0,0; no
            // mapping is needed.
            QVERIFY2(parent->rect().contains(widget->geometry()), name);
            for (const char* other : kControls) {
                const QWidget* next = find<QWidget>(other);
                // Only controls with the same parent share coordinates. A control inside a frame
                // is kept off that frame's neighbours by lying within the frame.
                if (next != widget && next->parentWidget() == parent) {
                    QVERIFY2(!widget->geometry().intersects(next->geometry()),
                             qPrintable(QStringLiteral("%1 overlaps %2").arg(name, other)));
                }
            }
        }
        // The rows and columns of the layout: `first` lies left of, or above, `second`.
        enum Relation { LeftOf, Above };
        // A relation looks at one axis only: Above compares rows and says nothing about columns,
        // and LeftOf the reverse.
        struct Order {
            const char* first;
            Relation relation;
            const char* second;
        };
        const Order orders[] = {
            {"GroupBox1", Above, "GroupBox3"},
            {"Label5", LeftOf, "cmbType"},
            {"cmbType", Above, "Label6"},
            {"Label6", Above, "cmbChars"},
            {"cmbChars", Above, "Label7"},
            {"cmbChars", Above, "Label8"},
            {"Label7", Above, "cmbNumbers"},
            {"Label7", LeftOf, "Label8"},
            {"cmbNumbers", LeftOf, "Label9"},
            {"Label8", Above, "Label9"},
            {"Label9", Above, "Label10"},
            {"cmbNumbers", Above, "Bevel1"},
            {"Label10", Above, "Bevel1"},
            {"Bevel1", Above, "Label2"},
            {"Bevel1", Above, "RadioGroup1"},
            {"Label2", LeftOf, "Label3"},
            {"Label2", Above, "combo3"},
            {"Label3", Above, "eOwn"},
            {"combo3", LeftOf, "eOwn"},
            {"combo3", Above, "Label1"},
            {"eOwn", Above, "Label1"},
            {"Label1", Above, "eAxes"},
            {"Label3", LeftOf, "RadioGroup1"},
            {"Label1", LeftOf, "RadioGroup1"},
            {"combo7", LeftOf, "chkBrakeBudka"},
            {"chkBrakeBudka", Above, "chkHandBrake"},
            {"chkHandBrake", Above, "chkBrakeNone"},
            {"Image2", Above, "lblState"},
        };
        for (const auto& [first, relation, second] : orders) {
            const QRect a = placeOf(first);
            const QRect b = placeOf(second);
            // right() and bottom() are the last pixel inside, so touching controls pass: one at 0
            // with width 10 has right() 9, and a neighbour may start at 10.
            const bool holds = relation == LeftOf ? a.right() < b.left() : a.bottom() < b.top();
            QVERIFY2(holds,
                     qPrintable(QStringLiteral("%1 %2 %3")
                                    .arg(first, relation == LeftOf ? "left of" : "above", second)));
        }
        // The number sits under its caption, indented like the texts above it, and the 7th digit
        // and the brake buttons inside their frame.
        QVERIFY(placeOf("GroupBox3").contains(placeOf("Image2")));
        QVERIFY(placeOf("RadioGroup1").contains(placeOf("combo7")));
        QVERIFY(placeOf("RadioGroup1").contains(placeOf("chkBrakeNone")));
        QCOMPARE(placeOf("Label5").left(), placeOf("Label6").left());
        // The title is measured because a group box draws its caption further in than its own left
        // edge.
        QCOMPARE(titleOf("GroupBox3").left(), placeOf("Image2").left());
        QCOMPARE(placeOf("Image2").left(), placeOf("Label5").left());
        QCOMPARE(placeOf("Label6").left(), placeOf("cmbChars").left());
        QCOMPARE(placeOf("Label7").left(), placeOf("Label2").left());
        QVERIFY(find<QWidget>("Image2")->width() >= 425);
        QVERIFY(find<QWidget>("Image2")->height() >= 82);
    }

    // Compares the room a control has with the room its text needs in the current font, so it has
    // to run again whenever the face or the contents change.
    void checkTextsFit() const {
        dialogtest::checkTitleFits(*m_form);
        for (const char* name : kControls) {
            const QWidget* widget = find<QWidget>(name);
            // Labels that wrap are left out, since their height depends on their width; the state
            // line is measured with heightForWidth() in the test itself.
            if (const auto* label = qobject_cast<const QLabel*>(widget);
                label && !label->wordWrap()) {
                QVERIFY2(label->width() >= label->sizeHint().width(), name);
                QVERIFY2(label->height() >= label->sizeHint().height(), name);
            } else if (const auto* radio = qobject_cast<const QRadioButton*>(widget)) {
                QVERIFY2(radio->width() >= radio->sizeHint().width(), name);
                QVERIFY2(radio->height() >= radio->sizeHint().height(), name);
            } else if (const auto* box = qobject_cast<const QGroupBox*>(widget)) {
                QStyleOptionGroupBox option;
                option.initFrom(box);
                option.text = box->title();
                option.subControls = QStyle::SC_GroupBoxLabel;
                const QRect title = box->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                                 QStyle::SC_GroupBoxLabel, box);
                // The style's title area must hold the full advance of the text, and the next
                // check keeps that area inside the box, where it would otherwise be clipped.
                QVERIFY2(title.width() >= box->fontMetrics().horizontalAdvance(box->title()), name);
                QVERIFY2(box->rect().contains(title), name);
            }
        }
        // The number beside each name is how many digits the field has to show.
        const std::pair<const char*, int> edits[] = {{"eOwn", 3}, {"eAxes", 2}};
        for (const auto& [name, digits] : edits) {
            const auto* edit = find<QLineEdit>(name);
            // Measures a run of zeros as the sample: "000" for eOwn and "00" for eAxes.
            const int text = edit->fontMetrics().horizontalAdvance(QString(digits, '0'));
            // Asks for 8 pixels beyond the digits, so text that only just fits the outer width
            // fails.
            QVERIFY2(text + 8 <= edit->width(), name);
            QVERIFY2(edit->height() >= edit->minimumSizeHint().height(), name);
        }
        checkListsFit();
    }

    // Each list shows every entry it holds whole in its text field.
    void checkListsFit() const {
        for (const char* name : {"cmbType", "cmbChars", "cmbNumbers", "combo3", "combo7"}) {
            const auto* combo = find<QComboBox>(name);
            QStyleOptionComboBox option;
            option.initFrom(combo);
            // The part of the list box that shows the text, without the arrow button; the full
            // width would count room the text cannot use.
            const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                               QStyle::SC_ComboBoxEditField, combo);
            // Measures the entries that are not selected as well, since the user may pick any of
            // them without the window changing size.
            for (const QString& entry : itemsOf(combo)) {
                QVERIFY2(combo->fontMetrics().horizontalAdvance(entry) <= field.width(),
                         qPrintable(QStringLiteral("%1: %2").arg(name, entry)));
            }
            QVERIFY2(combo->height() >= combo->sizeHint().height(), name);
        }
    }
};

// The fixture reaches the application through a cast to this class, so it must exist before the
// tests run and must not be a plain QApplication.
int main(int argc, char** argv) {
    vagonum::ui::Application app(argc, argv);
    StartupLayoutTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "startup_layout_test.moc"
