// Placeholder expansion on hostile text and hostile item values (values that hold
// placeholders, their own among them). The input up to its first NUL is the text; the
// lines after it are the items' values. Every expansion must end, and its result must
// equal that of the plain rule it implements: find the first "[[" from the start of the
// text, the first "]]" after it, replace, and search again from the start, ending where
// the text would grow past the length bound. The bound here is 16 K characters instead of
// 16 M: the rule is the same, and an input that grows reaches it in microseconds instead
// of spending milliseconds copying, which is where the target's time went.

#include "FuzzCheck.h"

#include "project/Conversions.h"
#include "values/Placeholders.h"

#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace {

using namespace formrun;

constexpr qsizetype LengthBound = 16384;

class LineItems : public ItemValueReader {
public:
    explicit LineItems(QStringList lines) : lines_(std::move(lines)) {}
    std::optional<QString> ReadItemValue(const QString &) override { return std::nullopt; }
    int32_t ReadItemNumber(const QString &) override { return 0; }
    std::optional<QString> ReadItemValueByOrdinal(ItemValueKind kind, int32_t n) override {
        ++reads;
        // Ordinals below 1 and past the last line name no item.
        const qint64 index = static_cast<qint64>(kind) * 3 + n - 1;
        if (n < 1 || index >= lines_.size())
            return std::nullopt;
        return lines_[index];
    }
    QString FormCaption() override { return QString(); }
    int reads = 0;

private:
    QStringList lines_;
};

QString LowerAscii(QStringView text) {
    QString lower = text.toString();
    for (QChar &c : lower) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    }
    return lower;
}

// The rule as written, searching from the start every time.
QString Reference(QString text, ItemValueReader &items) {
    for (int expansions = 0; expansions < MaxPlaceholderExpansions; ++expansions) {
        const qsizetype open = text.indexOf(u"[[");
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(u"]]", open + 2);
        if (close < 0)
            break;
        const QString inner = text.mid(open + 2, close - open - 2);
        QString value;
        if (const auto typeWord = PlaceholderTypeWord(LowerAscii(inner))) {
            const auto ordinal = TextToInteger(QStringView(inner).mid(typeWord->second));
            if (!ordinal)
                break;
            value = items.ReadItemValueByOrdinal(typeWord->first, *ordinal).value_or(QString());
        }
        const qsizetype grown = text.size() - (close + 2 - open) + value.size();
        if (grown > text.size() && grown > LengthBound)
            break;
        text.replace(open, close + 2 - open, value);
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const size_t nul = std::min(input.find('\0'), input.size());
    const QString text = QString::fromUtf8(input.substr(0, nul));
    const QStringList values = QString::fromUtf8(input.substr(std::min(nul + 1, input.size()))).split(u'\n');

    LineItems items(values);
    QString expanded = text;
    ExpandPlaceholders(expanded, items, LengthBound);
    FUZZ_CHECK(items.reads <= MaxPlaceholderExpansions, "expansion is bounded");
    FUZZ_CHECK(expanded.size() <= std::max(text.size(), LengthBound), "expansion grows the text within its bound");

    // The plain rule costs the length of the text at every step: it is compared while the
    // work stays small, which is where the two can differ in the first place.
    if (items.reads <= 200 && expanded.size() <= 2 * LengthBound) {
        LineItems again(values);
        const QString reference = Reference(text, again);
        if (reference != expanded) {
            std::fprintf(stderr, "expanded:  \"%s\"\nreference: \"%s\"\n", qPrintable(expanded), qPrintable(reference));
            FUZZ_CHECK(false, "expansion equals the plain rule");
        }
    }
    return 0;
}
