#include "app/SharedIconStyle.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QStyleOption>
#include <QToolButton>

#include <gtest/gtest.h>

namespace formrun {
namespace {

// Each standard icon is made once and handed out again; the direction of the widget asking
// picks its own icon, and an icon asked for with a style option is never taken from the store.
TEST(SharedIconStyle, MakesEachStandardIconOncePerDirection) {
    SharedIconStyle style;
    const QIcon first = style.standardIcon(QStyle::SP_ArrowLeft, nullptr, nullptr);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(style.standardIcon(QStyle::SP_ArrowLeft, nullptr, nullptr).cacheKey(), first.cacheKey());
    EXPECT_NE(style.standardIcon(QStyle::SP_ArrowRight, nullptr, nullptr).cacheKey(), first.cacheKey());

    QWidget leftToRight;
    QWidget rightToLeft;
    rightToLeft.setLayoutDirection(Qt::RightToLeft);
    const QIcon forward = style.standardIcon(QStyle::SP_ArrowBack, nullptr, &leftToRight);
    const QIcon backward = style.standardIcon(QStyle::SP_ArrowBack, nullptr, &rightToLeft);
    EXPECT_NE(forward.cacheKey(), backward.cacheKey());
    EXPECT_EQ(style.standardIcon(QStyle::SP_ArrowBack, nullptr, &rightToLeft).cacheKey(), backward.cacheKey());

    QStyleOption option;
    EXPECT_NE(style.standardIcon(QStyle::SP_ArrowLeft, &option, nullptr).cacheKey(), first.cacheKey());
}

// Two calendars made under the style show the same arrow icons, not copies of them.
TEST(SharedIconStyle, CalendarsShareTheirArrows) {
    // The application deletes the style it had when it takes another: only its name is kept.
    const QString before = QApplication::style()->name();
    QApplication::setStyle(new SharedIconStyle);
    QCalendarWidget one;
    QCalendarWidget two;
    const auto *oneBack = one.findChild<QToolButton *>(QStringLiteral("qt_calendar_prevmonth"));
    const auto *twoBack = two.findChild<QToolButton *>(QStringLiteral("qt_calendar_prevmonth"));
    ASSERT_TRUE(oneBack && twoBack);
    EXPECT_FALSE(oneBack->icon().isNull());
    EXPECT_EQ(oneBack->icon().cacheKey(), twoBack->icon().cacheKey());
    QApplication::setStyle(before);
}

} // namespace
} // namespace formrun
