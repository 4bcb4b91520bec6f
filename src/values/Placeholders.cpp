#include "values/Placeholders.h"

#include "project/Conversions.h"

#include <algorithm>
#include <array>
#include <string>

namespace formrun {

namespace {

struct TypeWord {
    const char16_t *word;
    ItemValueKind kind;
};

constexpr std::array<TypeWord, 15> TypeWords{{
    {u"button", ItemValueKind::Button},
    {u"image", ItemValueKind::Image},
    {u"check list box", ItemValueKind::CheckListBox},
    {u"check box", ItemValueKind::CheckBox},
    {u"radio button group", ItemValueKind::RadioButtonGroup},
    {u"text field", ItemValueKind::TextField},
    {u"text box", ItemValueKind::TextBox},
    {u"drop down menu", ItemValueKind::DropDownMenu},
    {u"number field", ItemValueKind::NumberField},
    {u"web browser", ItemValueKind::WebBrowser},
    {u"text list", ItemValueKind::TextList},
    {u"label", ItemValueKind::Label},
    {u"date selector", ItemValueKind::DateSelector},
    {u"main menu item", ItemValueKind::MainMenuItem},
    {u"tab menu", ItemValueKind::TabMenu},
}};

// Only the letters A to Z are lowered, as the original comparison did.
QString LowerAsciiLetters(QStringView text) {
    QString lower = text.toString();
    for (QChar &c : lower) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return lower;
}

} // namespace

std::optional<std::pair<ItemValueKind, qsizetype>> PlaceholderTypeWord(QStringView lowerInner) {
    for (const TypeWord &entry : TypeWords) {
        const QStringView word(entry.word);
        if (lowerInner.startsWith(word))
            return std::make_pair(entry.kind, word.size());
    }
    return std::nullopt;
}

void ExpandPlaceholders(QString &text, ItemValueReader &items, qsizetype maxLength) {
    // Every repetition searches from the start of the text, so a value that holds a
    // placeholder is expanded in its turn. The text before a replaced placeholder holds no
    // "[[", only perhaps a "[" at its end that forms one with the value: it is done with,
    // but for that last character. What follows is kept reversed, so that putting a value
    // in front of it costs the value's length and not the rest's: a placeholder at the
    // start of a long text, whose value holds it again, stays linear in what is inserted.
    QString done;
    std::u16string rest(text.utf16(), text.utf16() + text.size());
    std::reverse(rest.begin(), rest.end());
    qsizetype length = text.size();
    // The character K places after the start of what is not done with.
    const auto at = [&rest](size_t k) { return rest[rest.size() - 1 - k]; };
    const auto finish = [&] {
        std::reverse(rest.begin(), rest.end());
        done.append(QStringView(rest.data(), static_cast<qsizetype>(rest.size())));
        text = std::move(done);
    };

    for (int expansions = 0; expansions < MaxPlaceholderExpansions; ++expansions) {
        // The first "[[": across the end of what is done with, or ahead.
        size_t innerStart = 1;
        const bool acrossDone = !done.isEmpty() && done.back() == u'[' && !rest.empty() && at(0) == u'[';
        if (!acrossDone) {
            size_t k = 0;
            while (k + 1 < rest.size() && !(at(k) == u'[' && at(k + 1) == u'['))
                ++k;
            if (k + 1 >= rest.size())
                return finish();
            for (size_t i = 0; i < k; ++i)
                done += QChar(at(i));
            rest.resize(rest.size() - k);
            innerStart = 2;
        }
        // The first "]]" after it.
        size_t close = innerStart;
        while (close + 1 < rest.size() && !(at(close) == u']' && at(close + 1) == u']'))
            ++close;
        if (close + 1 >= rest.size())
            return finish();
        QString inner(static_cast<qsizetype>(close - innerStart), Qt::Uninitialized);
        for (size_t i = innerStart; i < close; ++i)
            inner[static_cast<qsizetype>(i - innerStart)] = QChar(at(i));

        QString value;
        if (const auto typeWord = PlaceholderTypeWord(LowerAsciiLetters(inner))) {
            const std::optional<int32_t> ordinal = TextToInteger(QStringView(inner).mid(typeWord->second));
            if (!ordinal)
                return finish();
            value = items.ReadItemValueByOrdinal(typeWord->first, *ordinal).value_or(QString());
        }
        const qsizetype placeholder = static_cast<qsizetype>(close + 2) + (acrossDone ? 1 : 0);
        const qsizetype grown = length - placeholder + value.size();
        if (grown > length && grown > maxLength)
            return finish();

        if (acrossDone)
            done.chop(1);
        rest.resize(rest.size() - (close + 2));
        rest.append(value.utf16(), value.utf16() + value.size());
        std::reverse(rest.end() - value.size(), rest.end());
        length = grown;
    }
    finish();
}

} // namespace formrun
