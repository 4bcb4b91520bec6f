/*
 * Maps each ControlClass to its name text through one table whose rows follow the enum's order,
 * which is checked at compile time. ControlClassName reads the row at the enum value, while
 * ControlClassNamed scans the rows for a name. AllControlClasses lists the table's classes in row
 * order and builds that list only once.
 */
#include "project/ControlClass.h"

namespace formrun {

namespace {

struct ClassName {
    ControlClass Class;
    QLatin1String Name;
};

// In the enum's order, so that a class's row is found by its value.
constexpr ClassName Names[] = {
    {ControlClass::TButton, QLatin1String("TButton")},
    {ControlClass::TImage, QLatin1String("TImage")},
    {ControlClass::TLabel, QLatin1String("TLabel")},
    {ControlClass::TRadioGroup, QLatin1String("TRadioGroup")},
    {ControlClass::TCheckBox, QLatin1String("TCheckBox")},
    {ControlClass::TMemo, QLatin1String("TMemo")},
    {ControlClass::TComboBox, QLatin1String("TComboBox")},
    {ControlClass::TPageControl, QLatin1String("TPageControl")},
    {ControlClass::TTabSheet, QLatin1String("TTabSheet")},
    {ControlClass::TCheckListBox, QLatin1String("TCheckListBox")},
    {ControlClass::TEdit, QLatin1String("TEdit")},
    {ControlClass::TSpinEdit, QLatin1String("TSpinEdit")},
    {ControlClass::TMonthCalendar, QLatin1String("TMonthCalendar")},
    {ControlClass::TListBox, QLatin1String("TListBox")},
    {ControlClass::TWebBrowser, QLatin1String("TWebBrowser")},
    {ControlClass::TPanel, QLatin1String("TPanel")},
    {ControlClass::TShockwaveFlash, QLatin1String("TShockwaveFlash")},
    {ControlClass::TMenuItem, QLatin1String("TMenuItem")},
    {ControlClass::TMainMenu, QLatin1String("TMainMenu")},
    {ControlClass::TPopupMenu, QLatin1String("TPopupMenu")},
    {ControlClass::TTrayIcon, QLatin1String("TTrayIcon")},
    {ControlClass::TTimer, QLatin1String("TTimer")},
};
// A class added to the enum without a matching row fails to compile here.
static_assert(std::size(Names) == ControlClassCount);

// Row i must hold the class whose value is i; this is what lets ControlClassName index the table
// directly.
constexpr bool InEnumOrder() {
    for (int i = 0; i < ControlClassCount; ++i) {
        if (static_cast<int>(Names[i].Class) != i)
            return false;
    }
    return true;
}
static_assert(InEnumOrder());

} // namespace

const std::array<ControlClass, ControlClassCount> &AllControlClasses() {
    // The list is a function-local static: it is built on the first call, and every later call
    // returns the same array.
    static const auto all = [] {
        std::array<ControlClass, ControlClassCount> list{};
        for (int i = 0; i < ControlClassCount; ++i)
            list[i] = Names[i].Class;
        return list;
    }();
    return all;
}

// No search is needed, because by InEnumOrder the row at the class's value is that class's own
// row.
QLatin1String ControlClassName(ControlClass controlClass) { return Names[static_cast<int>(controlClass)].Name; }

std::optional<ControlClass> ControlClassNamed(QAnyStringView name) {
    // A linear scan over all 22 rows; the comparison is exact, so "tbutton" finds nothing.
    for (const ClassName &entry : Names) {
        if (name == entry.Name)
            return entry.Class;
    }
    return std::nullopt;
}

} // namespace formrun
