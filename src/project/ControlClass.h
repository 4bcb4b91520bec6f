#pragma once

// The control library's classes that the runtime form's components belong to. A component
// is known by its class everywhere in the engine (its text, its value, what --inspect
// shows); the class's name text lives here once, for the inspection output and for the
// design-time component list.

#include <QAnyStringView>
#include <QLatin1String>

#include <array>
#include <optional>

namespace formrun {

enum class ControlClass {
    TButton,
    TImage,
    TLabel,
    TRadioGroup,
    TCheckBox,
    TMemo,
    TComboBox,
    TPageControl,
    TTabSheet,
    TCheckListBox,
    TEdit,
    TSpinEdit,
    TMonthCalendar,
    TListBox,
    TWebBrowser,
    TPanel,
    TShockwaveFlash,
    TMenuItem,
    TMainMenu,
    TPopupMenu,
    TTrayIcon,
    TTimer,
};

inline constexpr int ControlClassCount = static_cast<int>(ControlClass::TTimer) + 1;

// Every class, in declaration order.
const std::array<ControlClass, ControlClassCount> &AllControlClasses();

// The class's name in the control library: "TButton", "TMenuItem".
QLatin1String ControlClassName(ControlClass controlClass);

// The class of that name, letter case counting; none for a name that is no class here.
std::optional<ControlClass> ControlClassNamed(QAnyStringView name);

} // namespace formrun
