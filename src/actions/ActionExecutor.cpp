#include "actions/ActionExecutor.h"

#include "actions/ActionContext.h"
#include "actions/ActionIds.h"
#include "actions/ActionTable.h"
#include "platform/Diagnostics.h"
#include "items/ControlKinds.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QListWidget>
#include <QSpinBox>

namespace formrun {

ActionContext::ActionContext(ActionHost &form)
    : Form(form), TextCodePage(form.TextCodePage()), Items(form.Components(), form.Project().ItemTable, [&form] { return form.FormWindow().windowTitle(); }) {
    Values.Items = &Items;
    Values.TextCodePage = &TextCodePage;
    Values.AgentName = QFileInfo(form.SourceFile()).fileName();
    Folders.SourceFile = form.SourceFile();
    Folders.ProgramFolder = form.ProgramFolder();
    Values.RunTransfer = [&form](const TransferWork &work) { form.RunWhileWaiting(work); };
}

QObject *ActionContext::Find(const QString &name) const {
    QObject *object = Form.Components().Find(name);
    if (!object)
        throw ActionFailure(QStringLiteral("no item or menu entry is named \"%1\"").arg(name).toLocal8Bit().toStdString());
    return object;
}

std::optional<ControlClass> ActionContext::ClassOf(const QObject *object) const { return Form.Components().ClassOf(object); }

int32_t ActionContext::KindOf(const QObject *control) const {
    const auto &items = Form.Project().ItemTable;
    for (const TItem &item : items) {
        if (item.Name == control->objectName())
            return item.ItemType;
    }
    return 0;
}

void ActionContext::Raise(EventSlot slot, const QObject *sender) const {
    Form.RaiseEvent(slot, sender->objectName());
}

namespace {

// The text of the selected button of a radio button group; none without a selection.
std::optional<QString> SelectedRadioText(QGroupBox *group) {
    for (QAbstractButton *button : RadioEntries(group)) {
        if (button->isChecked())
            return button->text();
    }
    return std::nullopt;
}

} // namespace

TActionExecutor::TActionExecutor(ActionHost &form) : context_(std::make_unique<ActionContext>(form)) {}
TActionExecutor::~TActionExecutor() = default;

bool TActionExecutor::ConditionPasses(const TAction &action) {
    ActionContext &c = *context_;
    const QString &name = action.ConditionParam3;
    const QString &text = action.ConditionParam1;
    switch (static_cast<ConditionId>(action.ConditionID)) {
    case ConditionId::IsChecked:
        return c.Target<QCheckBox>(name)->isChecked();
    case ConditionId::IsUnchecked:
        return !c.Target<QCheckBox>(name)->isChecked();
    case ConditionId::MatchingEntriesChecked:
    case ConditionId::MatchingEntriesUnchecked: {
        auto *list = c.Target<QListWidget>(name);
        if (c.ClassOf(list) != ControlClass::TCheckListBox)
            throw ActionFailure("not a check list box");
        const Qt::CheckState wanted =
            static_cast<ConditionId>(action.ConditionID) == ConditionId::MatchingEntriesChecked ? Qt::Checked : Qt::Unchecked;
        for (int i = 0; i < list->count(); ++i) {
            // An empty text is contained in no entry.
            if (!text.isEmpty() && list->item(i)->text().contains(text, Qt::CaseSensitive) &&
                list->item(i)->checkState() != wanted)
                return false;
        }
        return true;
    }
    case ConditionId::NumberEquals: {
        auto *number = c.Target<QSpinBox>(name);
        // The field's text read as a whole number; anything else counts as its minimum,
        // which is 0 for number fields as they are made.
        bool ok = false;
        const int value = number->text().toInt(&ok, 10);
        return (ok ? value : 0) == action.ConditionParam2;
    }
    case ConditionId::TextEquals:
    case ConditionId::TextEquals6:
    case ConditionId::TextEquals7: {
        QObject *control = c.Find(name);
        const auto shown = ControlText(c.ClassOf(control), control);
        if (!shown)
            throw ActionFailure("the item has no text");
        return *shown == text;
    }
    case ConditionId::SelectedListEntryEquals: {
        auto *list = c.Target<QListWidget>(name);
        if (list->currentRow() < 0)
            return false;
        return list->item(list->currentRow())->text() == text;
    }
    case ConditionId::SelectedRadioEntryEquals:
    case ConditionId::SelectedRadioEntryDiffers: {
        const auto selected = SelectedRadioText(c.Target<QGroupBox>(name));
        if (!selected)
            return false;
        return (*selected == text) == (static_cast<ConditionId>(action.ConditionID) == ConditionId::SelectedRadioEntryEquals);
    }
    default:
        return true;
    }
}

void TActionExecutor::ExecuteAction(TAction action) {
    // An action ends at the step that failed; the steps before it stay done. Anything
    // else that fails is caught by the dispatcher, which runs the next action.
    try {
        if (!ConditionPasses(action))
            return;
    } catch (const ActionFailure &e) {
        // A condition that cannot be tested is not a failure of the operation, which never began.
        Diagnose(QStringLiteral("the condition (ConditionID %1 on \"%2\") cannot be tested: %3; the action was skipped")
                     .arg(action.ConditionID)
                     .arg(action.ConditionParam3, QString::fromLocal8Bit(e.what())));
        return;
    }
    // IDs outside the table, and the unused ones, have no handler: they do nothing.
    const ActionRow *row = FindActionRow(action.ActionID);
    try {
        if (row && row->Handler)
            row->Handler(*context_, action);
    } catch (const ActionFailure &e) {
        Diagnose(QStringLiteral("%1 (ActionID %2) ended: %3")
                     .arg(QLatin1String(row->Name))
                     .arg(action.ActionID)
                     .arg(QString::fromLocal8Bit(e.what())));
    }
}

} // namespace formrun
