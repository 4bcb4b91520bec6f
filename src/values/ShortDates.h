#pragma once

// Dates written in the user's short date format, read the way the platform the projects
// were made on reads them.

#include <QDate>
#include <QString>

#include <optional>

namespace formrun {

// TEXT read as a date in FORMAT (a Qt short date format such as "M/d/yy" or "dd.MM.yyyy"):
// the day, month and year numbers in the format's order, separated by anything that is no
// digit. The year may have four digits whatever the format says; a year of one or two
// digits lies in the hundred years that start 50 years before TODAY; a date without a year is in TODAY's year. Nothing
// when the numbers make no date, or the format names its month by word.
std::optional<QDate> ReadShortDate(const QString &text, const QString &format, QDate today);

} // namespace formrun
