/*
 * Reads a project text into a TProject line by line, stopping at the first line that cannot be
 * read and recording where and why. ParseProjectText runs a Parser over the raw bytes and a code
 * page. Run reads the header, whose menu-count line pulls in the whole menu, then Items+1 item
 * blocks, then SlotCount slot sections of components and their actions. Every line passes through
 * Raw, which advances the shared position and line number, so the line numbers kept for items,
 * entries and failures match the text. Any error throws Stop, which ParseProjectText turns into
 * the project's Failure, keeping what was already read.
 */
#include "project/ProjectText.h"

#include "platform/CodePage.h"
#include "project/ProjectFields.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace formrun {

// Pool index 0 is named "Panel2", index 1 "Panel3", and so on.
QString PoolPanelName(int poolIndex) { return QStringLiteral("Panel%1").arg(poolIndex + 2); }

const std::vector<DesignTimeComponent> &DesignTimeComponents() {
    // Built once on first use, in a fixed order: the two images, the pool panels, the two menus,
    // the tray icon, then the timer.
    static const std::vector<DesignTimeComponent> components = [] {
        std::vector<DesignTimeComponent> list{{QStringLiteral("Image1"), ControlClass::TImage},
                                              {QStringLiteral("Image2"), ControlClass::TImage}};
        for (int i = 0; i < PanelPoolSize; ++i)
            list.push_back({PoolPanelName(i), ControlClass::TPanel});
        list.push_back({QStringLiteral("MainMenu1"), ControlClass::TMainMenu});
        list.push_back({QStringLiteral("PopupMenu1"), ControlClass::TPopupMenu});
        list.push_back({QStringLiteral("TrayIcon1"), ControlClass::TTrayIcon});
        list.push_back({QStringLiteral("Timer1"), ControlClass::TTimer});
        return list;
    }();
    return components;
}

// Same order as DesignTimeComponents; CheckMenuName compares menu entry names against this list
// without regard to case.
const QStringList &DesignTimeComponentNames() {
    static const QStringList names = [] {
        QStringList list;
        for (const DesignTimeComponent &c : DesignTimeComponents())
            list << c.Name;
        return list;
    }();
    return names;
}

bool IsValidComponentName(QStringView name) {
    // An empty name counts as valid: it is an unnamed entry, which CheckMenuName lets through
    // without a clash check.
    if (name.isEmpty())
        return true;
    // QChar::isLetter accepts non-ASCII letters too; digits may follow the first character, so
    // "a1" passes and "1a" fails.
    auto isStart = [](QChar c) { return c == u'_' || c.isLetter(); };
    if (!isStart(name[0]))
        return false;
    for (QChar c : name.mid(1)) {
        if (!isStart(c) && !c.isDigit())
            return false;
    }
    return true;
}

namespace {

// Raised inside the parser to end it at the current line.
struct Stop {
    // The 1-based number of the line the reason refers to.
    int line;
    QString reason;
};

// Each field's key as its line starts, "Key:", in table order.
template <typename Fields>
std::vector<std::string> LineKeys(const Fields &fields) {
    std::vector<std::string> keys;
    keys.reserve(fields.size());
    for (const auto &f : fields)
        keys.push_back(std::string(f.Key) + ':');
    return keys;
}

// A value in a message: at most 40 characters, control characters written as \xNN, so that
// a message never carries raw bytes to a terminal.
QString Shown(QStringView value) {
    constexpr qsizetype MaxShown = 40;
    QString shown;
    // A tab, for example, is shown as \x09, and DEL as \x7f.
    for (const QChar c : value.left(MaxShown)) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    if (value.size() > MaxShown)
        shown += QStringLiteral("...");
    return u'"' + shown + u'"';
}

class Parser {
public:
    Parser(std::string_view data, const CodePage &codePage) : data_(data), codePage_(codePage) {}

    void Run(TProject &project);

private:
    // The next line without its line end.
    std::string_view Raw() {
        // Past the end of data the reported line is the one that was expected next, one after the
        // last line read.
        if (pos_ >= data_.size())
            throw Stop{line_ + 1, QStringLiteral("the project text ends before this line")};
        ++line_;
        const char *start = data_.data() + pos_;
        const size_t left = data_.size() - pos_;
        const void *lf = std::memchr(start, '\n', left);
        // A last line with no newline runs to the end of data.
        size_t length = lf ? static_cast<const char *>(lf) - start : left;
        // Step past the '\n' so the next call starts on the following line.
        pos_ += lf ? length + 1 : length;
        // A CRLF line end loses its '\r' too, so such texts read the same as LF ones.
        if (length > 0 && start[length - 1] == '\r')
            --length;
        return {start, length};
    }

    QString Decode(std::string_view bytes) const {
        // Empty bytes give a null QString without calling the code page.
        return bytes.empty() ? QString() : codePage_.Decode(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }

    // The value of a keyed line: what follows the first occurrence of the key. Without
    // the key, the line loses its first (key length - 1) characters.
    static std::optional<std::string_view> AfterKey(std::string_view line, std::string_view key) {
        // The key is usually at the start of the line; otherwise its first occurrence anywhere is
        // used and anything before it is ignored.
        if (line.size() >= key.size() && std::memcmp(line.data(), key.data(), key.size()) == 0)
            return line.substr(key.size());
        const size_t at = line.find(key);
        if (at == std::string_view::npos)
            return std::nullopt;
        return line.substr(at + key.size());
    }

    QString MissingKeyValue(std::string_view line, std::string_view key, bool decode) const {
        QString whole = Decode(line);
        if (decode)
            whole = DecodeLineBreaks(std::move(whole));
        // The cut counts decoded characters, not bytes: with key "Name:" (5 long) the line "Nam=X"
        // loses 4 characters and yields "X".
        return whole.mid(static_cast<qsizetype>(key.size()) - 1);
    }

    // Most values are empty or hold no "<": one character search settles them without
    // looking for the whole marker.
    static QString WithLineBreaks(QString text) {
        return !text.isEmpty() && text.contains(u'<') ? DecodeLineBreaks(std::move(text)) : text;
    }

    QString Text() { return WithLineBreaks(Decode(Raw())); }

    QString KeyedText(std::string_view key) {
        const std::string_view line = Raw();
        if (auto value = AfterKey(line, key))
            return WithLineBreaks(Decode(*value));
        return MissingKeyValue(line, key, true);
    }

    // Up to nine plain digits: the common case, which can neither overflow nor carry a
    // sign, prefix or blank, and so reads the same as TextToInteger reads it.
    static std::optional<int32_t> ShortDecimal(std::string_view value) {
        // Nine digits reach at most 999999999, below the int32_t maximum, so the loop cannot
        // overflow; longer, signed or blank-padded values fall through to TextToInteger.
        if (value.empty() || value.size() > 9)
            return std::nullopt;
        int32_t number = 0;
        for (const char c : value) {
            if (c < '0' || c > '9')
                return std::nullopt;
            number = number * 10 + (c - '0');
        }
        return number;
    }

    int32_t IntegerOf(std::string_view value, std::string_view what) const {
        if (auto number = ShortDecimal(value))
            return *number;
        if (auto number = TextToInteger(value))
            return *number;
        // WHAT names the field in the message, e.g. "Items: not an integer: "x"".
        throw Stop{line_, QString::fromLatin1(what) + QStringLiteral(": not an integer: ") + Shown(Decode(value))};
    }

    int32_t Integer(std::string_view what) { return IntegerOf(Raw(), what); }

    // KEY ends in its colon; messages name the field without it.
    int32_t KeyedInteger(std::string_view key) {
        const std::string_view line = Raw();
        // "Items:" becomes "Items".
        const std::string_view what = key.substr(0, key.size() - 1);
        if (auto value = AfterKey(line, key))
            return IntegerOf(*value, what);
        // Without the key, the cut decoded text goes straight to TextToInteger, skipping the
        // ShortDecimal path.
        const QString value = MissingKeyValue(line, key, false);
        if (auto number = TextToInteger(value))
            return *number;
        throw Stop{line_, QString::fromLatin1(what) + QStringLiteral(": not an integer: ") + Shown(value)};
    }

    // One field's line into RECORD, KEY being the field's "Key:".
    template <typename Record>
    void ReadField(const RecordField<Record> &f, const std::string &key, Record &record) {
        switch (f.Kind) {
        case FieldKind::Integer:
            // An unkeyed integer's messages use the table's key as it stands.
            f.Integer(record) = f.Keyed ? KeyedInteger(key) : Integer(std::string_view(f.Key));
            return;
        case FieldKind::Boolean:
            f.Boolean(record) = f.Keyed ? KeyedBoolean(key) : Boolean();
            return;
        case FieldKind::Text:
            f.Text(record) = f.Keyed ? KeyedText(key) : Text();
            return;
        }
    }

    bool Boolean() { return TextToBoolean(Raw()); }

    bool KeyedBoolean(std::string_view key) {
        const std::string_view line = Raw();
        if (auto value = AfterKey(line, key))
            return TextToBoolean(*value);
        return TextToBoolean(MissingKeyValue(line, key, false));
    }

    // Only an upper bound is checked; negative values pass here.
    void Limit(int32_t value, int32_t most, const QString &what) const {
        if (value > most)
            throw Stop{line_, what + QStringLiteral(": ") + QString::number(value) + QStringLiteral(" is more than the limit of ") +
                                  QString::number(most)};
    }

    void CheckMenuName(const QString &name, TProject &project) {
        if (!IsValidComponentName(name))
            throw Stop{line_, QStringLiteral("menu entry name ") + Shown(name) + QStringLiteral(" is not a valid component name")};
        if (name.isEmpty())
            return;
        // Checks the design-time names and every menu entry read so far, top and sub; "timer1"
        // clashes with "Timer1".
        bool taken = DesignTimeComponentNames().contains(name, Qt::CaseInsensitive);
        for (const auto &top : project.Menu) {
            taken = taken || top.Entry.Name.compare(name, Qt::CaseInsensitive) == 0;
            for (const auto &sub : top.SubEntries)
                taken = taken || sub.Name.compare(name, Qt::CaseInsensitive) == 0;
        }
        if (taken)
            throw Stop{line_, QStringLiteral("menu entry name ") + Shown(name) + QStringLiteral(" is already taken")};
    }

    void ReadHeader(TProject &project);
    void ReadMenu(TProject &project);
    void ReadItem(TItem &item);
    void ReadSlotSection(TEventTable &events);
    void ReadAction(TAction &action);

    std::string_view data_;
    const CodePage &codePage_;
    size_t pos_ = 0;
    int line_ = 0;
    std::array<std::vector<int>, SlotCount> *entryLines_ = nullptr;
};

void Parser::ReadHeader(TProject &project) {
    // Built once; header lines are numbered from 1, so line N uses keys and fields at N-1.
    static const std::vector<std::string> keys = LineKeys(HeaderFields());
    const auto &fields = HeaderFields();
    THeader &h = project.Header;
    for (int line = 1; line <= HeaderLineCount; ++line) {
        switch (static_cast<HeaderLine>(line)) {
        // The menu-count line also reads the whole menu block, so the lines after it belong to the
        // menu before the next header field.
        case HeaderLine::MenuCount:
            ReadMenu(project);
            break;
        case HeaderLine::Items: {
            const int32_t items = KeyedInteger(keys[line - 1]);
            // Items is the highest item index, so Items+1 blocks follow; the limit keeps that many
            // within MaxItems.
            Limit(items, MaxItems - 1, QStringLiteral("Items"));
            h.Items = items;
            break;
        }
        default:
            ReadField(fields[line - 1], keys[line - 1], h);
            break;
        }
        // Set after each line completes, so on failure it tells how many header lines were fully
        // read.
        project.HeaderLinesRead = line;
    }
}

void Parser::ReadMenu(TProject &project) {
    // Layout: every top entry's caption and name lines first, then for each top entry its
    // sub-entry count followed by its sub-entries' caption and name lines.
    const int32_t count = Integer("menu entry count");
    Limit(count, MaxMenuEntries, QStringLiteral("menu entry count"));
    project.Header.MenuCount = count;
    for (int32_t i = 0; i < count; ++i) {
        TMenuTopEntry top;
        top.Entry.Caption = Text();
        top.Entry.Name = Text();
        // Checked before the entry is added, so it is compared only against earlier entries and
        // never with itself.
        CheckMenuName(top.Entry.Name, project);
        project.Menu.push_back(std::move(top));
    }
    for (int32_t i = 0; i < count; ++i) {
        TMenuTopEntry &top = project.Menu[i];
        const int32_t subCount = IntegerOf(Raw(), "sub-menu entry count");
        Limit(subCount, MaxSubEntries, QStringLiteral("sub-menu entry count"));
        top.SubCount = subCount;
        for (int32_t k = 0; k < subCount; ++k) {
            TMenuEntryData sub;
            sub.Caption = Text();
            sub.Name = Text();
            CheckMenuName(sub.Name, project);
            top.SubEntries.push_back(std::move(sub));
        }
    }
}

void Parser::ReadItem(TItem &item) {
    static const std::vector<std::string> keys = LineKeys(ItemFields());
    const auto &fields = ItemFields();
    // Still consumed through Raw, so a text that ends here stops the load.
    Raw(); // the "---" separator, not examined
    for (size_t i = 0; i < fields.size(); ++i) {
        ReadField(fields[i], keys[i], item);
        // The colour's text stays in its text field and is also converted into Font.Color; a text
        // naming no colour stops the load at that line.
        if (fields[i].Role == FieldRole::FontColor) {
            const QString &text = fields[i].Text(item);
            const auto color = TextToColor(text);
            if (!color)
                throw Stop{line_, QStringLiteral("font colour: not a colour: ") + Shown(text)};
            item.Font.Color = *color;
        }
    }
}

// With, say, 3 groups of 4 params, an action block is 1 + 12 + 4 = 17 lines.
static_assert(ActionLineCount == 1 + ParamGroupCount * ParamsPerGroup + 4, "an action block: identifier, groups, condition");

void Parser::ReadAction(TAction &action) {
    static const std::vector<std::string> keys = LineKeys(ActionFields());
    // Actions are most of a project text. Their lines come in one fixed order, the field
    // table's: the identifier, each group's text and number pairs, then the condition. The
    // walk follows that order straight into the record, with no call through the table.
    const std::string *key = keys.data();
    action.ActionID = KeyedInteger(*key++);
    // A group is made only for a filled field: blank groups are most of an action's lines.
    // A slot section read again replaces what the earlier one left, blank fields too.
    action.Groups = TParamGroups();
    for (int group = 0; group < ParamGroupCount; ++group) {
        // Each pass reads a pair: text for param n, number for param n+1 (n = 1, 3, ...), taking
        // two keys.
        for (int n = 1; n < ParamsPerGroup; n += 2) {
            QString text = KeyedText(*key++);
            const int32_t number = KeyedInteger(*key++);
            if (!text.isEmpty())
                action.Text(group, n) = std::move(text);
            if (number != 0)
                action.Number(group, n + 1) = number;
        }
    }
    action.ConditionID = KeyedInteger(*key++);
    action.ConditionParam1 = KeyedText(*key++);
    action.ConditionParam2 = KeyedInteger(*key++);
    action.ConditionParam3 = KeyedText(*key++);
}

void Parser::ReadSlotSection(TEventTable &events) {
    // Sections pick their slot by number, so they need not come in order, and a later section for
    // the same slot overwrites the earlier one.
    const int32_t slot = KeyedInteger("Function Number:");
    if (slot < 0 || slot >= SlotCount)
        throw Stop{line_, QStringLiteral("Function Number: %1 is outside 0 to %2").arg(slot).arg(SlotCount - 1)};
    TApplicableComponents &entry = events.Slots[slot];
    const int32_t componentCount = KeyedInteger("Number Of Components For This Function:");
    // ComponentCount is the highest index: a count of 0 means one component follows.
    Limit(componentCount, MaxComponents - 1, QStringLiteral("Number Of Components For This Function"));
    entry.ComponentCount = componentCount;
    // A negative count reserves nothing and the loop below reads no component.
    entry.Components.reserve(static_cast<size_t>(std::max(componentCount + 1, 0)));
    for (int32_t c = 0; c <= componentCount; ++c) {
        // The list only grows: entries beyond this section's count that the slot already held are
        // kept.
        if (entry.Components.size() <= static_cast<size_t>(c))
            entry.Components.resize(c + 1);
        TComponentAndAction &component = entry.Components[c];
        // entryLines_ must be set before any slot section is read; Run does so.
        std::vector<int> &lines = (*entryLines_)[slot];
        if (lines.size() <= static_cast<size_t>(c))
            lines.resize(c + 1);
        // The number of the component's first line, recorded before reading it so it is known even
        // if the read fails.
        lines[c] = line_ + 1;
        component.ComponentName = KeyedText("Component Name:");
        const int32_t actionsCount = KeyedInteger("Number Of Actions:");
        Limit(actionsCount, MaxActions - 1, QStringLiteral("Number Of Actions"));
        component.ActionsCount = actionsCount;
        component.Actions.reserve(static_cast<size_t>(std::max(actionsCount + 1, 0)));
        // ActionsCount is also the highest index, inclusive; a negative count reads no action.
        for (int32_t a = 0; a <= actionsCount; ++a) {
            if (component.Actions.size() <= static_cast<size_t>(a))
                component.Actions.resize(a + 1);
            ReadAction(component.Actions[a]);
        }
    }
}

void Parser::Run(TProject &project) {
    ReadHeader(project);
    const int32_t items = project.Header.Items;
    // A negative Items reserves nothing and the loop below reads no item.
    if (items >= 0)
        project.ItemTable.reserve(items + 1);
    for (int32_t i = 0; i <= items; ++i) {
        // The line of the item's "---" separator, which ReadItem reads first.
        project.ItemLines.push_back(line_ + 1);
        TItem item;
        ReadItem(item);
        project.ItemTable.push_back(std::move(item));
    }
    entryLines_ = &project.EntryLines;
    for (int s = 0; s < SlotCount; ++s) {
        ReadSlotSection(project.Events);
        // Counts fully read sections, so a failure shows how far the event table got.
        project.SlotSectionsRead = s + 1;
    }
}

} // namespace

// Never lets a Stop escape: the project always comes back, with Failure set when reading stopped
// early.
TProject ParseProjectText(std::string_view data, const CodePage &codePage) {
    TProject project;
    Parser parser(data, codePage);
    try {
        parser.Run(project);
    } catch (const Stop &stop) {
        // Everything read before the stop stays in the project.
        project.Failure = LoadFailure{stop.line, stop.reason};
    }
    return project;
}

} // namespace formrun
