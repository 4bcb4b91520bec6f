#pragma once

// What the actions need of the runtime form: the window itself, its components and
// records, the program timer, the tray icon, kiosk mode, and the way back into dispatch.

#include "items/ComponentIndex.h"
#include "project/ProjectText.h"
#include "values/Transfers.h"

#include <QSize>

class QSystemTrayIcon;
class QWidget;

namespace formrun {

class TTimer;
class Core;
class CodePage;

class ActionHost {
public:
    virtual ~ActionHost() = default;

    // The runtime form as a window: shown, hidden, moved, sized, closed, its caption read.
    virtual QWidget &FormWindow() = 0;
    virtual ComponentIndex &Components() = 0;
    virtual const TProject &Project() const = 0;
    // The file whose end holds the package: the program folder and the agent name.
    virtual const QString &SourceFile() const = 0;
    // The folder "[program folder]" names when it is not SourceFile's; empty: SourceFile's.
    virtual QString ProgramFolder() const { return QString(); }
    virtual TTimer *Timer1() const = 0;
    virtual QSystemTrayIcon *TrayIcon1() const = 0;
    // Sizes the form's outer window in code, whatever its border lets the user do.
    virtual void ResizeForm(QSize size) = 0;
    // Kiosk mode makes the form frameless, stay-on-top and full-screen; leaving it restores
    // the form as it was. The flag flips whatever happens.
    virtual void ToggleKioskMode() = 0;
    // Dispatches SLOT by SENDER's name, as the control's own handler does.
    virtual void RaiseEvent(EventSlot slot, const QString &sender) = 0;
    // The player module: the one external player of the program.
    virtual Core &Player() = 0;
    // The code page the project text was read in, which its text files are in as well.
    virtual const CodePage &TextCodePage() const = 0;
    // Runs a network transfer's WORK off the GUI thread and returns when it has ended: the
    // window keeps painting meanwhile, the user's input waits, no other action list starts,
    // and closing the window asks WORK to stop. What WORK throws is thrown here.
    virtual void RunWhileWaiting(const TransferWork &work) = 0;
};

} // namespace formrun
