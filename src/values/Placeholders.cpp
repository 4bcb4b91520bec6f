#include "values/Placeholders.h"

#include "project/Conversions.h"

#include <array>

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

void ExpandPlaceholders(QString &text, ItemValueReader &items) {
    // Every repetition searches from the start of the text, so a value that holds a
    // placeholder is expanded in its turn. Before the placeholder just replaced there is no
    // "[[" but one its last character may form with the value: the search resumes there,
    // which finds the same as searching from the start. A value holding its own placeholder
    // would expand without end; the repetitions are bounded.
    qsizetype searchFrom = 0;
    for (int expansions = 0; expansions < MaxPlaceholderExpansions; ++expansions) {
        const qsizetype open = text.indexOf(u"[[", searchFrom);
        if (open < 0)
            return;
        const qsizetype close = text.indexOf(u"]]", open + 2);
        if (close < 0)
            return;
        const QStringView inner = QStringView(text).mid(open + 2, close - open - 2);

        QString value;
        if (const auto typeWord = PlaceholderTypeWord(LowerAsciiLetters(inner))) {
            const std::optional<int32_t> ordinal = TextToInteger(inner.mid(typeWord->second));
            if (!ordinal)
                return;
            value = items.ReadItemValueByOrdinal(typeWord->first, *ordinal).value_or(QString());
        }
        text.replace(open, close + 2 - open, value);
        searchFrom = open > 0 ? open - 1 : 0;
    }
}

} // namespace formrun
