#pragma once

// The project text parser: turns the 8-bit project text into the shared records and stops
// at the first line that fails, remembering how far it got so that the form can apply
// exactly what was read before that point.

#include "project/ControlClass.h"
#include "project/Records.h"

#include <QStringList>

#include <optional>
#include <string_view>

namespace formrun {

class CodePage;

struct LoadFailure {
    int Line = 0;      // 1-based line of the project text
    QString Reason;
};

struct TProject {
    THeader Header;
    // Header lines read and converted, in text order (0 to 23). Line 17 counts as read
    // once the whole menu has been read.
    int HeaderLinesRead = 0;
    // The menu as far as it was read: top-level entries first, then each one's sub-entries.
    std::vector<TMenuTopEntry> Menu;
    // Item blocks read whole, in item order.
    std::vector<TItem> ItemTable;
    // The event table as the slot sections filled it (partial when a section failed).
    TEventTable Events;
    // Slot sections read whole.
    int SlotSectionsRead = 0;
    // Line numbers where each item block starts, for messages about items.
    std::vector<int> ItemLines;
    // Per slot, the line of each entry's "Component Name:" as the last section of that slot
    // gave it; its actions follow, ActionLineCount lines each, after "Number Of Actions:".
    std::array<std::vector<int>, SlotCount> EntryLines;

    std::optional<LoadFailure> Failure;
    bool Complete() const { return !Failure.has_value(); }
};

// The runtime form's design-time components in creation order: two images, the 40 panels
// handed out to flash items, the main menu, the tray icon's popup menu, the tray icon and
// the program timer.
struct DesignTimeComponent {
    QString Name;
    ControlClass Class;
};
inline constexpr int PanelPoolSize = 40;
const std::vector<DesignTimeComponent> &DesignTimeComponents();
// "Panel2" for pool entry 0 up to "Panel41" for entry 39.
QString PoolPanelName(int poolIndex);

// Names of the design-time components; a menu entry may not take one.
const QStringList &DesignTimeComponentNames();

// True when NAME is accepted as a component name: empty, or a letter or "_" followed by
// letters, digits and "_".
bool IsValidComponentName(QStringView name);

// Parses the project text in DATA (CR LF or LF line ends) in the code page CODEPAGE.
TProject ParseProjectText(std::string_view data, const CodePage &codePage);

} // namespace formrun
