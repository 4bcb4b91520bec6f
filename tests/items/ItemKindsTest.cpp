#include "items/ControlKinds.h"
#include "items/ItemKinds.h"
#include "project/FileSectionPlan.h"
#include "support/FormFixture.h"

#include <QSet>

#include <climits>
#include <map>

namespace formrun {
namespace {

// Every number that is an item kind has its own row; every other number has none, and the
// kind that makes nothing says so in its row.
TEST(ItemKinds, EveryItemTypeHasItsOwnRowOrNone) {
    for (int32_t itemType = 1; itemType <= 19; ++itemType) {
        const ItemKindRow *row = FindItemKind(itemType);
        ASSERT_NE(row, nullptr) << itemType;
        EXPECT_EQ(row->ItemType, itemType);
        const bool makesSomething = itemType != ItemNone;
        EXPECT_EQ(row->Class.has_value(), makesSomething) << itemType;
        EXPECT_EQ(row->Make != nullptr, makesSomething) << itemType;
        // A kind with the common set-up is named by the factory under its class.
        if (row->CommonSetUp)
            EXPECT_TRUE(row->Class.has_value()) << itemType;
    }
    for (const int32_t unknown : {0, -1, 20, 21, 100, INT_MIN, INT_MAX})
        EXPECT_EQ(FindItemKind(unknown), nullptr) << unknown;
    EXPECT_EQ(ItemKindRows().size(), 19u);
}

TEST(ItemKinds, EveryControlClassHasOneNameAndItsRow) {
    QSet<QString> names;
    for (const ControlClass controlClass : AllControlClasses()) {
        const QLatin1String name = ControlClassName(controlClass);
        EXPECT_TRUE(name.startsWith(u'T')) << name.data();
        names.insert(QString(name));
        EXPECT_EQ(ControlClassNamed(name), controlClass) << name.data();
        const ControlKind *row = FindControlKind(controlClass);
        ASSERT_NE(row, nullptr) << name.data();
        EXPECT_EQ(row->Class, controlClass) << name.data();
        // A class whose text --inspect shows under a property can read that text.
        EXPECT_EQ(row->TextProperty.isEmpty(), row->ShownText == nullptr) << name.data();
    }
    EXPECT_EQ(names.size(), ControlClassCount);
    EXPECT_EQ(FindControlKind(std::nullopt), nullptr);
    for (const char *notAClass : {"", "tbutton", "TButton ", "TForm", "QPushButton"})
        EXPECT_EQ(ControlClassNamed(QLatin1String(notAClass)), std::nullopt) << notAClass;
}

// The package format decides which items have files; a kind made late waits for exactly
// those files, and a kind made early has none.
TEST(ItemKinds, LateKindsAreTheKindsWithFileEntries) {
    for (int32_t itemType = 0; itemType <= 21; ++itemType) {
        TProject project;
        project.ItemTable.push_back(
            TItem{.Name = QStringLiteral("Item"), .Location = QStringLiteral("file.bin"), .ItemType = itemType});
        bool planned = false;
        for (const PlannedEntry &entry : PlanFileSection(project))
            planned = planned || entry.ItemIndex == 0;
        const ItemKindRow *row = FindItemKind(itemType);
        EXPECT_EQ(planned, row && row->Late) << itemType;
    }
}

using ItemKindsOnTheForm = test::FormFixture;

// Each kind, loaded early or late as its row says, lists its control under its row's class.
// The browser and the flash item need the web module and are left to its own tests.
TEST_F(ItemKindsOnTheForm, EachKindListsItsControlUnderItsClass) {
    const QMap<QString, QByteArray> assets{{QStringLiteral("a.png"), test::PngBytes(2, 2, 0xFF0000)}};
    Load(R"({"items": [
        {"ItemType": 1, "Name": "K1"}, {"ItemType": 2, "Name": "K2", "Location": "a.png"},
        {"ItemType": 3, "Name": "K3"}, {"ItemType": 4, "Name": "K4"}, {"ItemType": 5, "Name": "K5"},
        {"ItemType": 6, "Name": "K6", "Location": "0"}, {"ItemType": 7, "Name": "K7"},
        {"ItemType": 8, "Name": "K8"}, {"ItemType": 9, "Name": "K9"}, {"ItemType": 10, "Name": "K10"},
        {"ItemType": 11, "Name": "K11"}, {"ItemType": 12, "Name": "K12"}, {"ItemType": 13, "Name": "K13"},
        {"ItemType": 15, "Name": "K15"}, {"ItemType": 16, "Name": "K16"},
        {"ItemType": 18, "Name": "K18", "MouseOffLocation": "a.png", "MouseOnLocation": "a.png", "MouseDownLocation": "a.png"},
        {"ItemType": 19, "Name": "K19"}]})",
         assets);
    std::map<QString, ControlClass> listed;
    for (const ComponentIndex::Entry &entry : form->Components().InCreationOrder())
        listed.emplace(entry.Name, entry.Class);
    for (int32_t itemType = 1; itemType <= 19; ++itemType) {
        if (itemType == ItemWebBrowser || itemType == ItemFlash)
            continue;
        const QString name = QStringLiteral("K%1").arg(itemType);
        const ItemKindRow *row = FindItemKind(itemType);
        const auto found = listed.find(name);
        if (!row->Class) {
            EXPECT_EQ(found, listed.end()) << itemType;
            continue;
        }
        ASSERT_NE(found, listed.end()) << itemType;
        EXPECT_EQ(found->second, *row->Class) << itemType;
    }
}

} // namespace
} // namespace formrun
