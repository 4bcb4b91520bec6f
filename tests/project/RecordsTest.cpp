#include "project/Records.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <utility>

namespace formrun {
namespace {

TEST(ActionGroups, HeldOnlyOnceWrittenAndEmptyUntilThen) {
    TAction action;
    const TAction &reader = action;
    for (int g = 0; g < ParamGroupCount; ++g) {
        EXPECT_EQ(reader.Text(g, 15), QString());
        EXPECT_EQ(reader.Number(g, 16), 0);
        EXPECT_FALSE(action.Groups.Holds(g));
    }
    action.Number(3, 4) = 7;
    for (int g = 0; g < ParamGroupCount; ++g)
        EXPECT_EQ(action.Groups.Holds(g), g == 3) << g;
    EXPECT_EQ(reader.Number(3, 4), 7);
    EXPECT_EQ(reader.Text(3, 3), QString());
}

TEST(ActionGroups, AReferenceIntoOneGroupSurvivesWritesToTheOthers) {
    TAction action;
    QString &first = action.Text(0, 1);
    first = QStringLiteral("a");
    for (int g = 1; g < ParamGroupCount; ++g)
        action.Text(g, 1) = QStringLiteral("x");
    first += QStringLiteral("b");
    EXPECT_EQ(action.Text(0, 1), QStringLiteral("ab"));
}

TEST(ActionGroups, CopiesAreDeepAndCarryTheSourcesAbsentGroups) {
    TAction source;
    source.Text(1, 5) = QStringLiteral("b5");
    source.Number(6, 2) = 62;

    TAction copy = source;
    copy.Text(1, 5) = QStringLiteral("changed");
    copy.Number(6, 2) = 0;
    EXPECT_EQ(source.Text(1, 5), QStringLiteral("b5"));
    EXPECT_EQ(source.Number(6, 2), 62);

    // Assigning over a record that holds other groups leaves only the source's.
    TAction target;
    target.Text(0, 1) = QStringLiteral("old");
    target.Text(1, 5) = QStringLiteral("old b");
    QString &kept = target.Text(1, 5);
    target = source;
    EXPECT_FALSE(target.Groups.Holds(0));
    EXPECT_EQ(std::as_const(target).Text(0, 1), QString());
    EXPECT_EQ(kept, QStringLiteral("b5")); // a group both hold is assigned in place
    EXPECT_EQ(target.Number(6, 2), 62);

    const TAction &same = target;
    target = same;
    EXPECT_EQ(target.Text(1, 5), QStringLiteral("b5"));

    TAction moved = std::move(target);
    EXPECT_EQ(moved.Text(1, 5), QStringLiteral("b5"));
    EXPECT_EQ(moved.Number(6, 2), 62);
}

} // namespace
} // namespace formrun

namespace formrun {
namespace {

// The JSON form keys slots by these names: each must lead back to its own slot, as the enum
// numbers it.
TEST(EventSlotNames, EachNameLeadsBackToItsSlot) {
    const struct {
        EventSlot slot;
        const char *name;
    } spotChecks[] = {
        {EventSlot::ButtonMouseMove, "ButtonMouseMove"}, {EventSlot::ButtonClick, "ButtonClick"},
        {EventSlot::CheckBoxUnchecked, "CheckBoxUnchecked"}, {EventSlot::ImageButonMouseEnter, "ImageButonMouseEnter"},
        {EventSlot::Timer1Timer, "Timer1Timer"}, {EventSlot::FormShow, "FormShow"}, {EventSlot::FormResize, "FormResize"},
    };
    for (const auto &c : spotChecks) {
        EXPECT_EQ(EventSlotName(static_cast<int>(c.slot)), QLatin1String(c.name));
        EXPECT_EQ(EventSlotByName(QString::fromLatin1(c.name)), static_cast<int>(c.slot));
    }
    QStringList seen;
    for (int slot = 0; slot < SlotCount; ++slot) {
        const QString name = EventSlotName(slot);
        EXPECT_FALSE(seen.contains(name)) << name.toStdString();
        seen << name;
        EXPECT_EQ(EventSlotByName(name), slot) << name.toStdString();
        EXPECT_EQ(NearestEventSlotName(name), name);
    }
    EXPECT_EQ(EventSlotName(-1), QString());
    EXPECT_EQ(EventSlotName(SlotCount), QString());
    EXPECT_EQ(EventSlotByName(u"formshow"), std::nullopt); // names are spelt exactly
    EXPECT_EQ(EventSlotByName(u"39"), std::nullopt);
    // A long key is judged by its head: the slot name it begins with is still suggested, and
    // a key of a megabyte is judged as fast as a short one.
    EXPECT_EQ(NearestEventSlotName(QStringLiteral("FormShow") + QString(1 << 20, u'x')), QStringLiteral("FormShow"));
}

} // namespace
} // namespace formrun
