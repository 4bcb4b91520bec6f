#include "actions/ActionExecutor.h"
#include "actions/ActionTable.h"
#include "actions/ProjectCheck.h"

#include "support/FormFixture.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

namespace formrun {
namespace {

constexpr int32_t LastId = static_cast<int32_t>(ActionId::Last);

TEST(ActionTable, EveryIdHasExactlyOneRowAndNoOtherIdHasOne) {
    std::map<int32_t, int> rowsOf;
    for (const ActionRow &row : ActionTable()) {
        ASSERT_LE(row.FirstId(), row.LastId()) << row.Name;
        for (int32_t id = row.FirstId(); id <= row.LastId(); ++id)
            ++rowsOf[id];
    }
    for (int32_t id = 0; id <= LastId; ++id) {
        EXPECT_EQ(rowsOf[id], 1) << "ID " << id;
        const ActionRow *row = FindActionRow(id);
        ASSERT_NE(row, nullptr) << "ID " << id;
        EXPECT_TRUE(row->Covers(id)) << "ID " << id << " found row " << row->Name;
    }
    EXPECT_EQ(rowsOf.begin()->first, 0);
    EXPECT_EQ(rowsOf.rbegin()->first, LastId);
    for (int32_t outside : {-1000, -1, LastId + 1, 1000})
        EXPECT_EQ(FindActionRow(outside), nullptr) << "ID " << outside;
}

// The unused IDs are one row without a handler; every other row performs something.
// The project check knows which field names an operation's target: it must be the field
// the operation reads as a name, for every ID, and none for an operation that reads none.
TEST(ActionTable, TheProjectCheckLooksAtTheFieldEachOperationReadsAsItsTarget) {
    for (int32_t id = -1; id <= LastId + 1; ++id) {
        const ActionRow *row = FindActionRow(id);
        const char *nameField = nullptr;
        for (int r = 0; row && r < MaxActionParameters; ++r) {
            const ActionParameter &read = row->Reads[r];
            if (read.Field && std::strncmp(read.Field, "Param", 5) == 0 && read.Meaning && std::strstr(read.Meaning, "name"))
                nameField = read.Field;
        }
        const char *checked = TargetField(id);
        EXPECT_EQ(checked ? std::string(checked) : std::string(), nameField ? std::string(nameField) : std::string())
            << "ID " << id;
    }
}

TEST(ActionTable, OnlyTheUnusedIdsHaveNoHandler) {
    for (int32_t id = 0; id <= LastId; ++id) {
        const ActionRow &row = *FindActionRow(id);
        EXPECT_EQ(row.Handler == nullptr, DoesNothing(id)) << "ID " << id;
        EXPECT_EQ(row.Family == ActionFamily::None, DoesNothing(id)) << "ID " << id;
    }
    EXPECT_EQ(FindActionRow(static_cast<int32_t>(ActionId::FirstUnused)),
              FindActionRow(static_cast<int32_t>(ActionId::LastUnused)));
}

// IDs that share a name behave identically; different operations have different handlers.
TEST(ActionTable, OneNameOneHandlerAndFamily) {
    std::map<std::string, const ActionRow *> byName;
    std::map<ActionHandler, std::string> nameOf;
    for (const ActionRow &row : ActionTable()) {
        ASSERT_NE(row.Name, nullptr);
        if (!row.Handler)
            continue;
        const auto [first, added] = byName.emplace(row.Name, &row);
        if (!added) {
            EXPECT_EQ(first->second->Handler, row.Handler) << row.Name << " ID " << row.FirstId();
            EXPECT_EQ(first->second->Family, row.Family) << row.Name << " ID " << row.FirstId();
            EXPECT_STREQ(first->second->Target, row.Target) << row.Name << " ID " << row.FirstId();
        }
        const auto named = nameOf.emplace(row.Handler, row.Name).first;
        EXPECT_EQ(named->second, row.Name) << "one handler for two operations";
    }
    // The IDs the builder writes under several numbers.
    const std::map<ActionId, ActionId> sameAs{
        {ActionId::SetItemText48, ActionId::SetItemText}, {ActionId::SetItemText54, ActionId::SetItemText},
        {ActionId::SetItemText55, ActionId::SetItemText}, {ActionId::SetItemText60, ActionId::SetItemText},
        {ActionId::ClickItem72, ActionId::ClickItem},     {ActionId::SetListEntry63, ActionId::SetListEntry},
        {ActionId::DeleteListEntry64, ActionId::DeleteListEntry}, {ActionId::AddListEntry65, ActionId::AddListEntry},
    };
    for (const auto &[id, original] : sameAs)
        EXPECT_EQ(FindActionRow(int32_t(id))->Handler, FindActionRow(int32_t(original))->Handler) << int32_t(id);
}

// The description of what each operation reads is complete enough to write a reference from.
TEST(ActionTable, ParametersNameRealFieldsWithAMeaning) {
    // A resolved group, or a field read as it is ("Param5", "Param13b").
    const QRegularExpression field(QStringLiteral("^([a-g]|Param([1-9]|1[0-6])[b-g]?)$"));
    for (const ActionRow &row : ActionTable()) {
        std::set<std::string> seen;
        bool ended = false;
        for (const ActionParameter &p : row.Reads) {
            if (!p.Field) {
                ended = true;
                EXPECT_EQ(p.Meaning, nullptr) << row.Name;
                continue;
            }
            EXPECT_FALSE(ended) << row.Name << ": a parameter after the end of the list";
            EXPECT_TRUE(field.match(QString::fromLatin1(p.Field)).hasMatch()) << row.Name << ": " << p.Field;
            ASSERT_NE(p.Meaning, nullptr) << row.Name << ": " << p.Field;
            EXPECT_GT(std::strlen(p.Meaning), 3u) << row.Name << ": " << p.Field;
            EXPECT_TRUE(seen.insert(p.Field).second) << row.Name << ": " << p.Field << " twice";
        }
        bool kindsEnded = false;
        for (const int32_t kind : row.TargetKinds) {
            if (kind == 0) {
                kindsEnded = true;
                continue;
            }
            EXPECT_FALSE(kindsEnded) << row.Name << ": a kind after the end of the list";
            EXPECT_GE(kind, ItemButton) << row.Name;
            EXPECT_LE(kind, ItemTrayButton) << row.Name;
        }
        // Whatever takes a kind of item says so in words too, and every item action names
        // its target in Param5, except the player commands that have none.
        if (row.TargetKinds[0] != 0)
            EXPECT_NE(row.Target, nullptr) << row.Name;
        if (row.Family == ActionFamily::Item)
            EXPECT_TRUE(seen.count("Param5")) << row.Name;
    }
}

// An action under an unused ID, carrying what would make its neighbours write a file, set a
// text or add an entry, changes nothing.
class UnusedIds : public test::FormFixture {};

TEST_F(UnusedIds, DoNothingWhateverTheirParameters) {
    UseEngineExecutor = true;
    Load(R"({"items": [{"ItemType": 10, "Name": "Field", "Caption": "Hello"}, {"ItemType": 13, "Name": "List"}]})");
    TActionExecutor executor(*form);
    const QString file = runtime.Path() + QStringLiteral("/written.txt");
    for (int32_t id = int32_t(ActionId::FirstUnused); id <= int32_t(ActionId::LastUnused); ++id) {
        TAction action;
        action.ActionID = id;
        action.ConditionID = -1;
        action.Text(0, 1) = file;
        action.Text(1, 1) = QStringLiteral("changed");
        action.Text(0, 5) = QStringLiteral("Field");
        action.Text(0, 13) = QStringLiteral("text");
        executor.ExecuteAction(action);
        action.Text(0, 5) = QStringLiteral("List");
        executor.ExecuteAction(action);
    }
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(Control<QLineEdit>("Field")->text(), QStringLiteral("Hello"));
    EXPECT_EQ(Control<QListWidget>("List")->count(), 0);
}

} // namespace
} // namespace formrun
