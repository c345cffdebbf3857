#pragma once

#include <array>
#include <string>
#include <string_view>

/// The facts of the About box, which the desktop program's About dialog and the page's About
/// section both show, each by the name of the label that holds it.
namespace vagonum::about {

struct Fact {
    std::string_view name; ///< the label's name: ProductName, Label6, …
    std::u16string_view text;
};

/// In the order they are shown.
inline constexpr std::array<Fact, 8> kFacts{{
    {"ProductName",
     u"VAGONUM - Программа для составления 7-значного номера вагона грузового парка"},
    {"Label6", u"\u00A9 2026 VAGONUM"},
    {"Label7", u"Программирование: команда VAGONUM"},
    {"Label1", u"Битовые матрицы цифр: команда VAGONUM"},
    {"Label2", u"Шаблоны номеров: команда VAGONUM"},
    {"Label3", u"Справочные данные: 7-значная система нумерации вагонов грузового парка"},
    {"Label4", u"Программа предназначена для моделистов, строящих модели подвижного состава. "
               u"Позволяет определить номер вагона по характеристикам, формирует битовую "
               u"матрицу, начертание цифр номера соответствует реально применяемому трафарету."},
    {"Label5", u"Битовую матрицу можно скопировать в буфер обмена или сохранить как BMP-файл и "
               u"нанести номер на модель с помощью компьютера."},
}};

/// What the program does beyond the 7-digit number its name speaks of, which the desktop
/// program's About dialog shows after the facts above.
inline constexpr std::array<Fact, 2> kLaterFacts{{
    {"eightDigits",
     u"Программа знает и 8-значную нумерацию, принятую с 1980-х годов: составляет номер по "
     u"справочнику 2005 г., проверяет контрольную (8-ю) цифру набранного номера и подсказывает, "
     u"какой номер мог иметься в виду."},
    {"decals", u"Номер можно напечатать наклейками в натуральную величину или сохранить листом "
               u"SVG, PDF или PNG. Вся программа есть и в виде одной веб-страницы, которая "
               u"работает без сети."},
}};

/// The text of the fact `name`, of either list; empty for a name that is none.
constexpr std::u16string_view fact(std::string_view name) {
    for (const Fact& f : kFacts) {
        if (f.name == name) {
            return f.text;
        }
    }
    for (const Fact& f : kLaterFacts) {
        if (f.name == name) {
            return f.text;
        }
    }
    return {};
}

/// The line that names the version `version` ("0.1.0").
inline std::u16string versionLine(std::string_view version) {
    std::u16string line = u"Версия ";
    line.append(version.begin(), version.end());
    return line;
}

} // namespace vagonum::about
