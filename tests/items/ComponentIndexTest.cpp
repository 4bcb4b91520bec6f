/*
 * Checks ComponentIndex, which lists objects with their control class. Add lists an object, gives
 * it its name as objectName and makes it findable by that name in any letter case. Record lists an
 * object and its class but does not make its name findable. ClassOf answers only for listed
 * objects and keeps the class each was first listed with. An object destroyed while listed drops
 * out of both lookups.
 */
#include "items/ComponentIndex.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>

namespace formrun {
namespace {

TEST(ComponentIndex, FindsByNameIgnoringLetterCaseAndRefusesTakenOrInvalidNames) {
    ComponentIndex index;
    QObject button, label, other;
    ASSERT_TRUE(index.Add(&button, QStringLiteral("Send"), ControlClass::TButton));
    EXPECT_EQ(index.Find(QStringLiteral("SEND")), &button);
    EXPECT_EQ(button.objectName(), QStringLiteral("Send"));

    // "send" differs from the taken "Send" only in letter case, so it counts as taken. A refused
    // Add leaves the object unnamed and unlisted, as the checks below show.
    EXPECT_FALSE(index.Add(&label, QStringLiteral("send"), ControlClass::TLabel));
    EXPECT_FALSE(index.Add(&other, QStringLiteral("1st"), ControlClass::TLabel));
    EXPECT_TRUE(label.objectName().isEmpty());
    EXPECT_EQ(index.ClassOf(&label), std::nullopt);
    EXPECT_EQ(index.InCreationOrder().size(), 1u);
    EXPECT_EQ(index.Find(QString()), nullptr);
}

TEST(ComponentIndex, KnowsTheClassOfEveryListedObject) {
    ComponentIndex index;
    QObject button, page, stranger;
    index.Add(&button, QStringLiteral("Send"), ControlClass::TButton);
    index.Record(&page, QStringLiteral("pgA"), ControlClass::TTabSheet);
    EXPECT_EQ(index.ClassOf(&button), ControlClass::TButton);
    // Listed but not searchable: its class is still known.
    EXPECT_EQ(index.Find(QStringLiteral("pgA")), nullptr);
    EXPECT_EQ(index.ClassOf(&page), ControlClass::TTabSheet);
    EXPECT_EQ(index.ClassOf(&stranger), std::nullopt);
    EXPECT_EQ(index.ClassOf(nullptr), std::nullopt);
    // An object listed twice keeps the class it was first listed with.
    index.Record(&button, QStringLiteral("Again"), ControlClass::TMenuItem);
    EXPECT_EQ(index.ClassOf(&button), ControlClass::TButton);
}

// A component destroyed while listed: a later object at the same address is not taken for it.
TEST(ComponentIndex, ADestroyedComponentsAddressDoesNotPassItsClassOn) {
    ComponentIndex index;
    // Placement new into one buffer makes sure the second object gets the first one's address,
    // which two heap allocations would not promise.
    alignas(QObject) unsigned char storage[sizeof(QObject)];
    auto *first = new (storage) QObject;
    index.Add(first, QStringLiteral("Gone"), ControlClass::TButton);
    first->~QObject();
    EXPECT_EQ(index.Find(QStringLiteral("Gone")), nullptr);

    auto *second = new (storage) QObject;
    // Guards the premise: if the addresses differed, the class check below would prove nothing.
    ASSERT_EQ(static_cast<void *>(second), static_cast<void *>(first));
    EXPECT_EQ(index.ClassOf(second), std::nullopt);
    index.Record(second, QStringLiteral("Back"), ControlClass::TLabel);
    EXPECT_EQ(index.ClassOf(second), ControlClass::TLabel);
    second->~QObject();
}

} // namespace
} // namespace formrun
