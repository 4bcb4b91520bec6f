// SetDate reads the date in the user's short date format, as the user's locale gives it.

#include "ActionsRun.h"


namespace formrun::test {
namespace {

using UserDates = EngineActions;

// Each case writes 3 May 2024 twice in the locale's own order: month first for en_US ("5/3/2024"),
// day first for de_DE and en_GB. The two-digit form "24" must come out as 2024 as well.
TEST_F(UserDates, FourDigitYearsAlwaysAndTwoDigitYearsNearToday) {
    struct Case {
        const char *locale;
        const char *fourDigits;
        const char *twoDigits;
    } cases[] = {
        {"en_US.UTF-8", "5/3/2024", "5/3/24"},
        {"de_DE.UTF-8", "03.05.2024", "3.5.24"},
        {"en_GB.UTF-8", "03/05/2024", "3/5/24"},
    };
    for (const Case &c : cases) {
        // The two SetDate actions differ only in their text and in the item named by Text(0, 5),
        // so each date lands in its own item.
        TAction four = Act(ActionId::SetDate, {QString::fromLatin1(c.fourDigits)}), two = Act(ActionId::SetDate, {QString::fromLatin1(c.twoDigits)});
        four.Text(0, 5) = QStringLiteral("Four");
        two.Text(0, 5) = QStringLiteral("Two");
        const QString app = BoundApp(R"({"items": [{"ItemType": 12, "Name": "Four"}, {"ItemType": 12, "Name": "Two", "Y": 200}]})",
                                     {{EventSlot::FormShow, QStringLiteral("ProgramForm"), {four, two}}});
        // LC_ALL is set beside LANG because LC_ALL overrides every LC_* category and LANG.
        // Otherwise an inherited LC_TIME could keep the date format of the test machine.
        extraEnv.insert(QStringLiteral("LANG"), QString::fromLatin1(c.locale));
        extraEnv.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(c.locale));
        const ProgramRun run = RunApp(app);
        ASSERT_TRUE(run.ExitedWith(0)) << c.locale << run.Err.constData();
        // The inspection reports dates in ISO form whatever the locale, so one expected string
        // serves all three cases.
        EXPECT_EQ(Inspected(QStringLiteral("Four")).value(QStringLiteral("Date")), QJsonValue(QStringLiteral("2024-05-03"))) << c.locale;
        EXPECT_EQ(Inspected(QStringLiteral("Two")).value(QStringLiteral("Date")), QJsonValue(QStringLiteral("2024-05-03"))) << c.locale;
    }
}

} // namespace
} // namespace formrun::test
