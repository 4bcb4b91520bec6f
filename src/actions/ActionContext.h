#pragma once

// What the action families share: the form, the resolvers bound to it, and the look-ups
// that end an action when they find nothing of the expected kind.

#include "actions/ActionHost.h"
#include "project/ControlClass.h"
#include "values/ItemValues.h"
#include "values/PathMacros.h"
#include "values/ValueSources.h"

#include <QString>

#include <optional>
#include <stdexcept>

namespace formrun {

// Ends the action at the step that raised it; the steps before it stay done.
struct ActionFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The local path of PATH (LocalFilePath); a drive letter without a mapping ends the action,
// saying so, where the operation would fail on a path that names no file.
QString MappedLocalPath(const QString &path);

struct ActionContext {
    explicit ActionContext(ActionHost &form);

    ActionHost &Form;
    // The code page of the text files the actions read and write.
    const CodePage &TextCodePage;
    FormItemValues Items;
    ValueEnvironment Values;
    PathMacroFolders Folders;

    // T[x], N[x] and T[x] + macros of the action's group x.
    QString T(const TAction &action, int group) { return ResolveText(action, group, Values); }
    int32_t N(const TAction &action, int group) { return ResolveInteger(action, group, Values); }
    QString TMacros(const TAction &action, int group) { return ExpandPathMacros(T(action, group), Folders); }

    // The component named NAME (letter case ignored), and its class; fails without one.
    QObject *Find(const QString &name) const;
    std::optional<ControlClass> ClassOf(const QObject *object) const;
    // The component named NAME as a T; an item of another kind ends the action.
    template <typename T>
    T *Target(const QString &name) const {
        auto *target = qobject_cast<T *>(Find(name));
        if (!target)
            throw ActionFailure(QStringLiteral("\"%1\" is not of the kind this action works on").arg(name).toLocal8Bit().toStdString());
        return target;
    }
    // The kind of the item the control belongs to, by the first item of its exact name.
    int32_t KindOf(const QObject *control) const;

    // Raises SLOT by the sender's name, as the control's own handler does.
    void Raise(EventSlot slot, const QObject *sender) const;
};

// The operations, one function each, by the family file that holds them; ActionTable says
// which ActionIDs each performs.
// FormActions.cpp
void ShowMessageBox(ActionContext &c, TAction &action);
void SetFormSize(ActionContext &c, TAction &action);
void HideForm(ActionContext &c, TAction &action);
void ShowForm(ActionContext &c, TAction &action);
void CloseForm(ActionContext &c, TAction &action);
void SetFormPosition(ActionContext &c, TAction &action);
void HideItem(ActionContext &c, TAction &action);
void ShowItem(ActionContext &c, TAction &action);
void MoveItem(ActionContext &c, TAction &action);
void Beep(ActionContext &c, TAction &action);
void MinimizeToTray(ActionContext &c, TAction &action);
void RestoreFromTray(ActionContext &c, TAction &action);
void ShowTrayBalloon(ActionContext &c, TAction &action);
void StartTimer(ActionContext &c, TAction &action);
void StopTimer(ActionContext &c, TAction &action);
void ToggleKioskMode(ActionContext &c, TAction &action);

// FileActions.cpp (SendMail: SendMail.h)
void DeleteFile(ActionContext &c, TAction &action);
void MoveFile(ActionContext &c, TAction &action);
void CopyFile(ActionContext &c, TAction &action);
void ShellOpen(ActionContext &c, TAction &action);
void ShellOpenPath(ActionContext &c, TAction &action);
void WriteTextFile(ActionContext &c, TAction &action);
void DownloadFile(ActionContext &c, TAction &action);
void UploadFile(ActionContext &c, TAction &action);

// ItemActions.cpp
void AddDropDownEntry(ActionContext &c, TAction &action);
void SelectEntryIndex(ActionContext &c, TAction &action);
void DeleteDropDownEntry(ActionContext &c, TAction &action);
void ClearDropDownEntries(ActionContext &c, TAction &action);
void SetItemText(ActionContext &c, TAction &action);
void ClickItem(ActionContext &c, TAction &action);
void LoadPicture(ActionContext &c, TAction &action);
void AddRadioEntry(ActionContext &c, TAction &action);
void DeleteRadioEntry(ActionContext &c, TAction &action);
void ClearRadioEntries(ActionContext &c, TAction &action);
void CheckItem(ActionContext &c, TAction &action);
void UncheckItem(ActionContext &c, TAction &action);
void SelectTab(ActionContext &c, TAction &action);
void SetListEntry(ActionContext &c, TAction &action);
void DeleteListEntry(ActionContext &c, TAction &action);
void AddListEntry(ActionContext &c, TAction &action);
void SetNumber(ActionContext &c, TAction &action);
void SetDate(ActionContext &c, TAction &action);
void BrowserNavigate(ActionContext &c, TAction &action);
void BrowserStop(ActionContext &c, TAction &action);
void BrowserRefresh(ActionContext &c, TAction &action);
void BrowserBack(ActionContext &c, TAction &action);
void BrowserForward(ActionContext &c, TAction &action);
void SetMenuCaption(ActionContext &c, TAction &action);
void ClickImageButton(ActionContext &c, TAction &action);

// MediaActions.cpp
void PlayMedia(ActionContext &c, TAction &action);
void PauseMedia(ActionContext &c, TAction &action);
void StopMedia(ActionContext &c, TAction &action);
void SetMediaVolume(ActionContext &c, TAction &action);
void PlayFlash(ActionContext &c, TAction &action);

} // namespace formrun
