// The main window as it starts: its controls, captions, menu, looks and tab order.
#include "main_window_fixture.h"

using namespace mainwindowtest;

class StartupLayoutTest : public MainWindowFixture {
    Q_OBJECT

private slots:
    void initTestCase() { recordShownErrors(); }
    void init() { openWindow(); }
    void cleanup() { closeWindow(); }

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
        QCOMPARE(find<QLineEdit>("eOwn")->maxLength(), 3);
        QCOMPARE(curNumber(), QStringLiteral("200***0"));
        QVERIFY(shownPicture().isNull());
        QVERIFY(!m_form->picture());
        QVERIFY(!m_form->invertColors());
        compareWithFields();
    }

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
        for (const auto& [name, caption] : rows) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(caption);
        }
    }

    void controlsCarryTheirNames() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        auto* widget = m_form->findChild<QWidget*>(name);
        QVERIFY(widget != nullptr);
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
        QVERIFY(action != nullptr);
        QCOMPARE(action->text(), caption);
        QCOMPARE(action->isSeparator(), name == "N8");
        QVERIFY(action->shortcut().isEmpty());
        // Only the invert item carries a check mark, off at start.
        QCOMPARE(action->isCheckable(), name == "N3");
        QVERIFY(!action->isChecked());
        QVERIFY(action->isEnabled());
        const QList<QAction*> topLevel = m_form->menuBar()->actions();
        if (under.isEmpty()) {
            QVERIFY(topLevel.contains(action));
            QCOMPARE(action->menu() != nullptr, name != "N4");
        } else {
            auto* menu = m_form->findChild<QMenu*>(under);
            QVERIFY(menu != nullptr);
            QVERIFY(menu->actions().contains(action));
        }
    }

    void menuOrder() {
        const auto names = [](const QList<QAction*>& actions) {
            QStringList result;
            for (const QAction* action : actions) {
                result << action->objectName();
            }
            return result;
        };
        QCOMPARE(names(m_form->menuBar()->actions()), (QStringList{"N1", "N5", "N4"}));
        QCOMPARE(names(find<QMenu>("N1")->actions()), (QStringList{"N3", "N8", "N2", "bmp2"}));
        QCOMPARE(names(find<QMenu>("N5")->actions()), (QStringList{"N6", "N7"}));
    }

    void windowLooks() {
        QCOMPARE(m_form->windowTitle(),
                 QStringLiteral("7-значная нумерация вагонов грузового парка"));
        QCOMPARE(m_form->minimumSize(), m_form->maximumSize());
        QVERIFY(!(m_form->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(m_form->windowFlags() & Qt::WindowMinimizeButtonHint);
        QCOMPARE(m_form->font().family(), QStringLiteral("DejaVu Sans"));
        QVERIFY(m_form->font().bold());
        QCOMPARE(m_form->font().pixelSize(), 11);
        QCOMPARE(find<QLineEdit>("eOwn")->font().pixelSize(), 13);
        QVERIFY(find<QLineEdit>("eOwn")->font().bold());

        auto* image = find<QWidget>("Image2");
        QVERIFY(image->width() >= 425);
        QVERIFY(image->height() >= 82);
    }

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
        const QColor background = image->grab().toImage().pixelColor(0, 0);
        if (inverted) {
            find<QAction>("N3")->trigger();
        }
        QTest::keyClicks(find<QLineEdit>("eOwn"), serial);
        const QImage picture = shownPicture();
        QVERIFY(!picture.isNull());

        const QPixmap grabbed = image->grab();
        const qreal ratio = grabbed.devicePixelRatio();
        QCOMPARE(ratio, image->devicePixelRatioF());
        const QImage shown = grabbed.toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), (QSizeF(image->size()) * ratio).toSize());
        const QList<QRgb> allowed{qRgb(0, 0, 0), qRgb(255, 255, 255), background.rgb()};
        const bool wholeBlocks = ratio == qreal(int(ratio));
        int wrong = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb pixel = shown.pixel(x, y);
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
        QCOMPARE(shown.pixel(0, 0), picture.pixel(0, 0));
        QCOMPARE(shown.pixel(shown.width() - 1, shown.height() - 1), background.rgb());
    }

    void tabOrder() {
        const QStringList expected{"cmbType",      "cmbChars", "cmbNumbers",    "combo3",
                                   "eOwn",         "combo7",   "chkBrakeBudka", "chkHandBrake",
                                   "chkBrakeNone", "eAxes"};
        QStringList order;
        QWidget* widget = find<QComboBox>("cmbType");
        for (int step = 0; step < 100 && order.size() < expected.size(); ++step) {
            if (expected.contains(widget->objectName()) && !order.contains(widget->objectName())) {
                order << widget->objectName();
            }
            widget = widget->nextInFocusChain();
        }
        QCOMPARE(order, expected);
    }
};

int main(int argc, char** argv) {
    vagonum::ui::Application app(argc, argv);
    StartupLayoutTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "startup_layout_test.moc"
