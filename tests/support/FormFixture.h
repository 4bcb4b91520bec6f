#pragma once

#include "app/ProgramForm.h"
#include "items/ItemFactory.h"
#include "shell/Form2.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>

namespace formrun {

// Slots in failure messages by number, as the project text writes them.
inline void PrintTo(EventSlot slot, std::ostream *out) { *out << "slot " << static_cast<int>(slot); }

} // namespace formrun

namespace formrun::test {

// A runtime form loaded from a project. By default the form's actions go to an executor
// that records the ActionID of every action it is handed; with UseEngineExecutor the
// engine's own executor performs them.
class FormFixture : public testing::Test {
protected:
    ScopedRuntimeDir runtime;
    std::vector<int> ran;
    bool UseEngineExecutor = false;
    std::unique_ptr<TForm2> form2;
    std::unique_ptr<TProgramForm> form;

    // Packs PACKAGE behind a stand-in engine and creates the forms on it.
    void LoadPackage(const QByteArray &package) {
        form.reset();
        form2.reset();
        const QString path = WriteFile(runtime.Path() + QStringLiteral("/app"), QByteArray("ENGINE") + package);
        form2 = std::make_unique<TForm2>();
        PerformAction executor;
        if (!UseEngineExecutor)
            executor = [this](const TAction &a) { ran.push_back(a.ActionID); };
        form = std::make_unique<TProgramForm>(form2.get(), TProgramForm::Context{path, executor});
    }
    // The same for a JSON project, its files taken from ASSETS.
    void Load(const QByteArray &json, const QMap<QString, QByteArray> &assets = {}) {
        LoadPackage(PackageFor(json, assets));
    }

    template <typename T = QWidget>
    T *Control(const char *name) const {
        return qobject_cast<T *>(form->Components().Find(QString::fromLatin1(name)));
    }
    // What ran, read as slots: with EventsRunningTheirSlot each action's ID is its slot.
    std::vector<EventSlot> RanSlots() const {
        std::vector<EventSlot> slots;
        for (int id : ran)
            slots.push_back(static_cast<EventSlot>(id));
        return slots;
    }
};

// Events JSON where slot s has one entry per name in NAMES[s], each running one action
// whose ActionID is the slot number.
inline QByteArray EventsRunningTheirSlot(const std::map<EventSlot, QStringList> &names) {
    QByteArray json = "[";
    for (int s = 0; s < SlotCount; ++s) {
        if (s)
            json += ',';
        json += "{\"Components\": [";
        const auto it = names.find(static_cast<EventSlot>(s));
        if (it != names.end()) {
            for (int e = 0; e < it->second.size(); ++e) {
                if (e)
                    json += ',';
                json += QStringLiteral(R"({"ComponentName": "%1", "Actions": [{"ActionID": %2}]})")
                            .arg(it->second[e])
                            .arg(s)
                            .toUtf8();
            }
        }
        json += "]}";
    }
    return json + "]";
}

} // namespace formrun::test
