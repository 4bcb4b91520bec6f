// Item actions: entries, texts, check marks, pages, numbers, dates, pictures, browser pages
// and menu captions of one item, and clicks on the user's behalf.

#include "actions/ActionContext.h"
#include "items/ControlKinds.h"
#include "items/Controls.h"
#include "items/ItemEvents.h"
#include "items/ItemKinds.h"
#include "items/Pictures.h"
#include "items/WebControls.h"
#include "platform/WindowsPath.h"
#include "platform/TempFolder.h"
#include "values/BrowserAddress.h"
#include "values/ShortDates.h"
#include "values/Transfers.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>

namespace formrun {

namespace {

QString Target(const TAction &action) { return action.Text(0, 5); }

// The lists an index can select in: drop down menus, text lists, check list boxes.
void SelectEntryIndex(QObject *target, int32_t index) {
    if (auto *combo = qobject_cast<QComboBox *>(target)) {
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
    } else if (auto *list = qobject_cast<QListWidget *>(target)) {
        const QSignalBlocker quiet(list);
        list->setCurrentRow(index >= 0 && index < list->count() ? index : -1);
        if (index < 0 || index >= list->count())
            list->clearSelection();
    } else {
        throw ActionFailure(QStringLiteral("\"%1\" is not a list").arg(target->objectName()).toLocal8Bit().toStdString());
    }
}

void SetItemText(ActionContext &c, QObject *target, const QString &text) {
    // An item of a kind without a text or caption of its own ends the action.
    if (!SetControlText(c.ClassOf(target), target, text))
        throw ActionFailure(QStringLiteral("\"%1\" takes no text").arg(target->objectName()).toLocal8Bit().toStdString());
}

// The click of a control made in code: its own click slot, by its own name.
void ClickItem(ActionContext &c, QObject *target) {
    auto *control = qobject_cast<QWidget *>(target);
    if (!control)
        throw ActionFailure(QStringLiteral("\"%1\" is not a control").arg(target->objectName()).toLocal8Bit().toStdString());
    if (auto *box = qobject_cast<QCheckBox *>(control)) {
        c.Raise(box->isChecked() ? EventSlot::CheckBoxChecked : EventSlot::CheckBoxUnchecked, box);
        return;
    }
    const ItemKindRow *kind = FindItemKind(c.KindOf(control));
    if (const auto click = kind ? kind->Click() : std::nullopt)
        c.Raise(*click, control);
}

void SetChecked(ActionContext &c, QCheckBox *box, bool checked) {
    if (box->isChecked() == checked)
        return;
    box->setChecked(checked);
    c.Raise(checked ? EventSlot::CheckBoxChecked : EventSlot::CheckBoxUnchecked, box);
}

// List edits keep the selection where the control library keeps it: on the same entry when
// it stays, on none when it goes; adding an entry selects nothing.
class KeepSelection {
public:
    explicit KeepSelection(QListWidget *list) : list_(list), current_(list->currentItem()) {}
    void Removing(QListWidgetItem *entry) {
        if (entry == current_)
            current_ = nullptr;
    }
    ~KeepSelection() {
        list_->setCurrentItem(current_);
        if (!current_)
            list_->clearSelection();
    }

private:
    QListWidget *list_;
    QListWidgetItem *current_;
};

// Replaces the entry at INDEX by deleting it and inserting TEXT there: -1 and the number of
// entries append, any other index outside the list changes nothing.
void SetListEntry(QListWidget *list, int32_t index, const QString &text, bool checkable) {
    const QSignalBlocker quiet(list);
    if (index < -1 || index > list->count())
        throw ActionFailure(QStringLiteral("the index %1 is outside the list \"%2\" of %3 entries").arg(index).arg(list->objectName()).arg(list->count()).toLocal8Bit().toStdString());
    KeepSelection selection(list);
    if (index >= 0 && index < list->count()) {
        selection.Removing(list->item(index));
        delete list->takeItem(index);
    }
    auto *entry = new QListWidgetItem(text);
    if (checkable) {
        entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
        entry->setCheckState(Qt::Unchecked);
    }
    list->insertItem(index < 0 ? list->count() : index, entry);
}

void DeleteListEntry(QListWidget *list, int32_t index) {
    const QSignalBlocker quiet(list);
    if (index < 0 || index >= list->count())
        return;
    KeepSelection selection(list);
    selection.Removing(list->item(index));
    delete list->takeItem(index);
}

QListWidget *TextOrCheckList(ActionContext &c, const TAction &action) { return c.Target<QListWidget>(Target(action)); }

void AddRadioEntry(QGroupBox *group, const QString &text) {
    auto *buttons = group->findChild<QButtonGroup *>();
    if (!buttons)
        throw ActionFailure(QStringLiteral("\"%1\" is not a radio button group").arg(group->objectName()).toLocal8Bit().toStdString());
    auto *button = new TRadioRow(text, group);
    buttons->addButton(button, buttons->buttons().size());
    if (group->layout())
        group->layout()->addWidget(button);
    button->show();
}

void DeleteRadioEntry(QGroupBox *group, int32_t index) {
    auto *buttons = group->findChild<QButtonGroup *>();
    if (!buttons)
        throw ActionFailure(QStringLiteral("\"%1\" is not a radio button group").arg(group->objectName()).toLocal8Bit().toStdString());
    const QList<QAbstractButton *> list = RadioEntries(group);
    if (index < 0 || index >= list.size())
        return;
    buttons->removeButton(list[index]);
    delete list[index];
}

// The image an action loads a picture into: an image or an image button, nothing else.
QLabel *PictureTarget(ActionContext &c, const TAction &action) {
    QObject *target = c.Find(Target(action));
    if (c.ClassOf(target) != ControlClass::TImage)
        throw ActionFailure(QStringLiteral("\"%1\" shows no picture").arg(target->objectName()).toLocal8Bit().toStdString());
    return qobject_cast<QLabel *>(target);
}

} // namespace

// A picture from a file or, for an address, from a download kept just as long as needed.
void LoadPicture(ActionContext &c, TAction &action) {
    const QString text = c.TMacros(action, 0);
    QImage bitmap;
    if (text.toLower().contains(QStringLiteral("http://")) || text.toLower().contains(QStringLiteral("https://"))) {
        QString extension;
        const qsizetype dot = text.lastIndexOf(u'.');
        if (dot >= 0 && text.indexOf(u'\\', dot) < 0 && text.indexOf(u':', dot) < 0)
            extension = text.mid(dot);
        const QString folder = TempFolder();
        if (folder.isEmpty())
            throw ActionFailure("no temp folder");
        // The extension stays inside the temp folder's own file name.
        const QString local = folder + QStringLiteral("tavodownloadedimage") + extension.replace(u'/', u'_');
        DownloadUrlToFile(text, local, c.Values.AgentName);
        LoadPictureFile(bitmap, local);
        DeleteTempFile(local);
    } else {
        // A path of the project's (a drive letter, backslashes) names the file it names on
        // this machine. A drive without a mapping names none: the picture goes, as for a
        // missing file, and the action says why.
        if (!UnmappedDrive(text).isEmpty())
            PictureTarget(c, action)->setPixmap(QPixmap());
        LoadPictureFile(bitmap, MappedLocalPath(text));
    }
    PictureTarget(c, action)->setPixmap(bitmap.isNull() ? QPixmap() : QPixmap::fromImage(bitmap));
}

namespace {

// The menu table: top-level entries in order, each followed by its sub-entries; exact names.
QAction *FindMenuEntry(ActionContext &c, const QString &name) {
    for (const TMenuTopEntry &top : c.Form.Project().Menu) {
        std::vector<QString> names{top.Entry.Name};
        for (const TMenuEntryData &sub : top.SubEntries)
            names.push_back(sub.Name);
        for (const QString &candidate : names) {
            if (candidate == name)
                return qobject_cast<QAction *>(c.Form.Components().Find(candidate));
        }
    }
    return nullptr;
}

} // namespace

void AddDropDownEntry(ActionContext &c, TAction &action) {
    const QString text = c.TMacros(action, 0);
    auto *combo = c.Target<QComboBox>(Target(action));
    // Adding selects nothing, even the first entry of an empty drop down.
    const int selected = combo->currentIndex();
    combo->addItem(text);
    combo->setCurrentIndex(selected);
}

void SelectEntryIndex(ActionContext &c, TAction &action) {
    const int32_t index = c.N(action, 0);
    SelectEntryIndex(c.Find(Target(action)), index);
}

void DeleteDropDownEntry(ActionContext &c, TAction &action) {
    const int32_t index = c.N(action, 0);
    auto *combo = c.Target<QComboBox>(Target(action));
    if (index >= 0 && index < combo->count()) {
        // Deleting the selected entry leaves none selected, not a neighbour.
        const bool selected = index == combo->currentIndex();
        combo->removeItem(index);
        if (selected)
            combo->setCurrentIndex(-1);
    }
}

void ClearDropDownEntries(ActionContext &c, TAction &action) { c.Target<QComboBox>(Target(action))->clear(); }

void SetItemText(ActionContext &c, TAction &action) {
    const QString text = c.TMacros(action, 0);
    SetItemText(c, c.Find(Target(action)), text);
}

void ClickItem(ActionContext &c, TAction &action) { ClickItem(c, c.Find(Target(action))); }

void AddRadioEntry(ActionContext &c, TAction &action) {
    const QString text = c.TMacros(action, 0);
    AddRadioEntry(c.Target<QGroupBox>(Target(action)), text);
}

void DeleteRadioEntry(ActionContext &c, TAction &action) {
    const int32_t index = c.N(action, 0);
    DeleteRadioEntry(c.Target<QGroupBox>(Target(action)), index);
}

void ClearRadioEntries(ActionContext &c, TAction &action) {
    auto *group = c.Target<QGroupBox>(Target(action));
    for (QAbstractButton *button : RadioEntries(group))
        delete button;
}

void CheckItem(ActionContext &c, TAction &action) { SetChecked(c, c.Target<QCheckBox>(Target(action)), true); }

void UncheckItem(ActionContext &c, TAction &action) { SetChecked(c, c.Target<QCheckBox>(Target(action)), false); }

void SelectTab(ActionContext &c, TAction &action) { // no event
    const int32_t index = c.N(action, 0);
    auto *tabs = c.Target<QTabWidget>(Target(action));
    if (index >= 0 && index < tabs->count()) {
        const QSignalBlocker quiet(tabs);
        tabs->setCurrentIndex(index);
    }
}

void SetListEntry(ActionContext &c, TAction &action) { // the text from group b first, then the index
    const QString text = c.TMacros(action, 1);
    const int32_t index = c.N(action, 0);
    QListWidget *list = TextOrCheckList(c, action);
    SetListEntry(list, index, text, c.ClassOf(list) == ControlClass::TCheckListBox);
}

void DeleteListEntry(ActionContext &c, TAction &action) {
    const int32_t index = c.N(action, 0);
    DeleteListEntry(TextOrCheckList(c, action), index);
}

void AddListEntry(ActionContext &c, TAction &action) {
    const QString text = c.TMacros(action, 0);
    QListWidget *list = TextOrCheckList(c, action);
    SetListEntry(list, -1, text, c.ClassOf(list) == ControlClass::TCheckListBox);
}

void SetNumber(ActionContext &c, TAction &action) { // the field's text becomes the value, and so raises its change
    const int32_t value = c.N(action, 0);
    c.Target<TSpinEdit>(Target(action))->SetNumber(value);
}

void SetDate(ActionContext &c, TAction &action) { // in the user's short date format
    const QLocale locale = QLocale::system();
    auto date = ReadShortDate(action.Text(0, 1), locale.dateFormat(QLocale::ShortFormat), QDate::currentDate());
    // A format that names the month by word is read by the locale itself.
    if (!date && locale.toDate(action.Text(0, 1), QLocale::ShortFormat).isValid())
        date = locale.toDate(action.Text(0, 1), QLocale::ShortFormat);
    if (!date)
        throw ActionFailure(QStringLiteral("\"%1\" is not a date in the short date format").arg(action.Text(0, 1)).toLocal8Bit().toStdString());
    c.Target<QCalendarWidget>(Target(action))->setSelectedDate(*date);
}

void BrowserNavigate(ActionContext &c, TAction &action) {
    // Macros, Windows paths and names in the program folder, as the starting Location.
    const QString address = BrowserAddress(c.T(action, 0), c.Folders);
    c.Target<TWebBrowser>(Target(action))->Navigate(address);
}

void BrowserStop(ActionContext &c, TAction &action) { c.Target<TWebBrowser>(Target(action))->Stop(); }

void BrowserRefresh(ActionContext &c, TAction &action) { c.Target<TWebBrowser>(Target(action))->Refresh(); }

void BrowserBack(ActionContext &c, TAction &action) { c.Target<TWebBrowser>(Target(action))->GoBack(); }

void BrowserForward(ActionContext &c, TAction &action) { c.Target<TWebBrowser>(Target(action))->GoForward(); }

void SetMenuCaption(ActionContext &c, TAction &action) { // no path macros
    const QString caption = c.T(action, 0);
    if (QAction *entry = FindMenuEntry(c, Target(action)))
        SetEntryCaption(entry, caption);
}

void ClickImageButton(ActionContext &c, TAction &action) { // slot 34 by the found component's name
    auto *control = qobject_cast<QWidget *>(c.Form.Components().Find(Target(action)));
    if (control)
        c.Raise(EventSlot::ImageButtonClick, control);
}

} // namespace formrun
