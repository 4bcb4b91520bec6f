#include "values/ShortDates.h"

#include <QList>

#include <array>

namespace formrun {

namespace {

enum class Part { Day, Month, Year };

// The order of the day, month and year fields in FORMAT; nothing when a field is missing,
// repeats, or the month is written as a word.
std::optional<std::array<Part, 3>> FieldOrder(const QString &format) {
    std::array<Part, 3> order{};
    int found = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == u'\'') {
            quoted = !quoted;
            ++i;
            continue;
        }
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        if (!quoted && (c == u'd' || c == u'M' || c == u'y')) {
            if ((c == u'M' && run > 2) || (c == u'd' && run > 2))
                return std::nullopt; // a month or weekday name
            const Part part = c == u'd' ? Part::Day : c == u'M' ? Part::Month : Part::Year;
            for (int k = 0; k < found; ++k) {
                if (order[k] == part)
                    return std::nullopt;
            }
            if (found == 3)
                return std::nullopt;
            order[found++] = part;
        }
        i += run;
    }
    if (found != 3)
        return std::nullopt;
    return order;
}

// A one- or two-digit year in the hundred years from 50 years before TODAY's on.
int WindowedYear(int twoDigits, int thisYear) {
    const int base = thisYear - 50;
    int year = base - base % 100 + twoDigits;
    if (year < base)
        year += 100;
    return year;
}

} // namespace

std::optional<QDate> ReadShortDate(const QString &text, const QString &format, QDate today) {
    const auto order = FieldOrder(format);
    if (!order)
        return std::nullopt;
    // The numbers of the text, each with its count of digits.
    QList<std::pair<int, int>> numbers;
    for (qsizetype i = 0; i < text.size();) {
        if (!text[i].isDigit() || text[i].unicode() > 0x7F) {
            // Blanks around the date are allowed; any other character separates numbers.
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && text[end] >= u'0' && text[end] <= u'9')
            ++end;
        if (end - i > 4)
            return std::nullopt;
        numbers.append({text.mid(i, end - i).toInt(), static_cast<int>(end - i)});
        i = end;
    }
    // Something other than separators between the numbers is no date.
    for (const QChar c : text) {
        if (c.isLetter())
            return std::nullopt;
    }
    int day = 0, month = 0, year = today.year();
    if (numbers.size() == 3) {
        for (int k = 0; k < 3; ++k) {
            const auto [value, digits] = numbers[k];
            switch ((*order)[k]) {
            case Part::Day: day = value; break;
            case Part::Month: month = value; break;
            case Part::Year: year = digits <= 2 ? WindowedYear(value, today.year()) : value; break;
            }
        }
    } else if (numbers.size() == 2) {
        // Day and month in the format's order, the year left out.
        int k = 0;
        for (const Part part : *order) {
            if (part == Part::Year)
                continue;
            (part == Part::Day ? day : month) = numbers[k++].first;
        }
    } else {
        return std::nullopt;
    }
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace formrun
