#pragma once

// Real formrun processes whose form-show actions (slot 39) do the work and then close the
// form, checked from outside: the files they leave, what local servers received, what the
// desktop's opener was handed.

#include "actions/ActionIds.h"
#include "e2e/EngineRun.h"

#include "project/ProjectJson.h"
#include "project/ProjectTextWriter.h"
#include "platform/CodePage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <vector>

namespace formrun::test {

// An action without a condition whose groups hold literals, group a first.
inline TAction Act(ActionId id, const QStringList &literals = {}) {
    TAction action;
    action.ActionID = static_cast<int32_t>(id);
    action.ConditionID = -1;
    for (int g = 0; g < literals.size(); ++g)
        action.Text(g, 1) = literals[g];
    return action;
}

// Group GROUP of ACTION as a value source of KIND with FIELD1 and FIELD3.
inline TAction &Source(TAction &action, int group, int kind, const QString &field1, const QString &field3 = {}) {
    action.Text(group, 1) = field1;
    action.Number(group, 2) = kind;
    action.Text(group, 3) = field3;
    return action;
}

// An action list bound to a slot by a component's name.
struct Binding {
    EventSlot Slot;
    QString Name;
    std::vector<TAction> Actions;
};

class EngineActions : public EngineTest {
protected:
    EngineActions() {
        for (const char *dir : {"home", "config", "files", "bin"})
            QDir(root_.path()).mkpath(QLatin1String(dir));
    }

    QString Files(const QString &name = {}) const { return root_.filePath(QStringLiteral("files/") + name); }
    QString Home() const { return root_.filePath(QStringLiteral("home")); }

    // The application: the items of ITEMSJSON, and ACTIONS run when the form shows, then
    // CloseForm.
    QString App(const QByteArray &itemsJson, std::vector<TAction> actions) const {
        QString error;
        auto project = ProjectFromJson(QJsonDocument::fromJson(itemsJson).object(), &error);
        EXPECT_TRUE(project.has_value()) << error.toStdString();
        actions.push_back(Act(ActionId::CloseForm));
        TComponentAndAction entry;
        entry.ComponentName = QStringLiteral("ProgramForm");
        entry.Actions = std::move(actions);
        entry.ActionsCount = static_cast<int32_t>(entry.Actions.size()) - 1;
        project->Events[EventSlot::FormShow].Components = {entry};
        project->Events[EventSlot::FormShow].ComponentCount = 0;
        return PackedApp(PackageFor(WriteProjectText(*project, *CodePage::Open(QStringLiteral("windows-1252")))));
    }

    // The application of PROJECTJSON with the action lists of BINDINGS and the files of
    // ASSETS; nothing closes it but --inspect or --screenshot.
    QString BoundApp(const QByteArray &projectJson, const std::vector<Binding> &bindings,
                     const QMap<QString, QByteArray> &assets = {}) const {
        QString error;
        auto project = ProjectFromJson(QJsonDocument::fromJson(projectJson).object(), &error);
        EXPECT_TRUE(project.has_value()) << error.toStdString();
        for (const Binding &b : bindings) {
            TComponentAndAction entry;
            entry.ComponentName = b.Name;
            entry.Actions = b.Actions;
            entry.ActionsCount = static_cast<int32_t>(entry.Actions.size()) - 1;
            auto &slot = project->Events[b.Slot];
            slot.Components.push_back(entry);
            slot.ComponentCount = static_cast<int32_t>(slot.Components.size()) - 1;
        }
        return PackedApp(PackageFor(WriteProjectText(*project, *CodePage::Open(QStringLiteral("windows-1252"))), assets));
    }

    // The state of the component NAME in the inspection that the last run wrote.
    QJsonObject Inspected(const QString &name) const {
        const QJsonObject inspection = QJsonDocument::fromJson(ReadFile(OutputPath(QStringLiteral("inspect.json")))).object();
        for (const QJsonValue &c : inspection.value(QStringLiteral("components")).toArray()) {
            if (c.toObject().value(QStringLiteral("Name")).toString() == name)
                return c.toObject();
        }
        return {};
    }

    // Runs APP to its end: the actions close the form themselves.
    ProgramRun RunApp(const QString &app, const QStringList &arguments = {}) const {
        return RunProgram(app, QStringList{QStringLiteral("--inspect"), OutputPath(QStringLiteral("inspect.json"))} + arguments,
                          ActionEnvironment(), WorkDir());
    }

    // The user's folders inside the test's root; a fake opener first on the path.
    QProcessEnvironment ActionEnvironment() const {
        QProcessEnvironment env = Environment();
        env.insert(QStringLiteral("HOME"), Home());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root_.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("PATH"), root_.filePath(QStringLiteral("bin")) + u':' + env.value(QStringLiteral("PATH")));
        env.remove(QStringLiteral("WINEPREFIX"));
        env.remove(QStringLiteral("FORMRUN_CA_FILE"));
        for (auto it = extraEnv.begin(); it != extraEnv.end(); ++it)
            env.insert(it.key(), it.value());
        return env;
    }

    QMap<QString, QString> extraEnv;
};

} // namespace formrun::test
