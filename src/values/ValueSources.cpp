/*
 * Turns one parameter group of an action into a text or a number through its value source: a
 * literal, an item's value, a text file, a fetched web page or a registry string. Fields reads the
 * group's sixteen fields by their role. Fetch gets the raw text for kinds 2 to 4, and ResolveText
 * and ResolveInteger then pass it through CutText, ApplyPrefix and ApplySuffix, in that order.
 * Group A reads several things in a fuller way: its registry root is named in the location, its
 * download file name gets a random number, and its item "ProgramForm" means the form caption.
 * ParseValueSourceText fills group A's fields from a labelled text list.
 */
#include "values/ValueSources.h"

#include "platform/Diagnostics.h"
#include "project/Conversions.h"
#include "platform/Registry.h"
#include "platform/TempFolder.h"
#include "values/ItemValueReader.h"
#include "values/TextFiles.h"
#include "values/Transfers.h"

#include <QRandomGenerator>

namespace formrun {

namespace {

using V = SwitchSense;

// Row N describes field N. Odd fields are texts and even fields are numbers, and Sense says which
// value turns an even switch field on.
constexpr ValueSourceField FieldTable[] = {
    {1, V::None, "kind 0: the value itself; kind 1: the name of the item whose value is taken; kinds 2 and 3 "
                 "with field 16 on: the item whose value is the path or address (group a reads that name from "
                 "field 3)"},
    {2, V::None, "the source kind"},
    {3, V::None, "kind 2: the text file's path; kind 3: the web address; kind 4: the registry location, "
                 "ROOT\\key path||||value name"},
    {4, V::None, "not read: free for the action"},
    {5, V::None, "the start marker"},
    {6, V::OnAtZero, "cut between the markers"},
    {7, V::None, "the end marker"},
    {8, V::OnAtNonZero, "look for the start marker"},
    {9, V::None, "the prefix"},
    {10, V::OnAtNonZero, "look for the end marker"},
    {11, V::None, "the suffix"},
    {12, V::OnAtZero, "put the prefix in front"},
    {13, V::None, "not read: free for the action"},
    {14, V::OnAtZero, "append the suffix"},
    {15, V::None, "not read: free for the action"},
    {16, V::OnAtNonZero, "kinds 2 and 3: the path or address is an item's value"},
};
static_assert(std::size(FieldTable) == ParamsPerGroup, "one row per field of a group");

constexpr ValueSourceKindRow KindTable[] = {
    {SourceLiteral, "literal", "field 1, unchanged"},
    {SourceItemValue, "item value", "the current value of the item named in field 1"},
    {SourceTextFile, "text file", "the lines of the text file, joined without line breaks"},
    {SourceWebAddress, "web address", "the body fetched from the address"},
    {SourceRegistry, "registry", "a string value of the registry (the Wine prefix's)"},
};

// The fields of one group by their role in a value source.
struct Fields {
    const TParamGroup &g;
    // Odd field N is Texts[(N - 1) / 2] and even field N is Numbers[N / 2 - 1], so field 1 is
    // Texts[0], field 2 is Numbers[0] and field 16 is Numbers[7].
    const QString &Text(int n) const { return g.Texts[(n - 1) / 2]; }
    int32_t Number(int n) const { return g.Numbers[n / 2 - 1]; }
    // Switch field N is on, as the table says it reads.
    bool On(int n) const { return (Number(n) == 0) == (FieldTable[n - 1].Sense == V::OnAtZero); }

    const QString &Item() const { return Text(1); }
    int32_t Kind() const { return Number(2); }
    const QString &Location() const { return Text(3); }
    const QString &StartMarker() const { return Text(5); }
    bool Cut() const { return On(6); }
    const QString &EndMarker() const { return Text(7); }
    bool UseStartMarker() const { return On(8); }
    const QString &Prefix() const { return Text(9); }
    bool UseEndMarker() const { return On(10); }
    const QString &Suffix() const { return Text(11); }
    bool UsePrefix() const { return On(12); }
    bool UseSuffix() const { return On(14); }
    bool LocationFromItem() const { return On(16); }
};

// How a resolver fetches: group a's text resolver in full, every other one in the plain form.
enum class FetchForm { GroupA, Plain };

const QString DownloadFileName = QStringLiteral("temptavofile.txt");
const QString RegistrySeparator = QStringLiteral("||||");

// Gives empty text when the environment has no item reader or the item gives no value.
QString ItemValue(ValueEnvironment &env, const QString &name) {
    return env.Items ? env.Items->ReadItemValue(name).value_or(QString()) : QString();
}

QString RegistryText(const QString &location, FetchForm form) {
    const qsizetype separator = location.indexOf(RegistrySeparator);
    if (separator < 0)
        return QString(); // a location without a value name names nothing
    const QString valueName = location.mid(separator + RegistrySeparator.size());
    QString keyPath = location.left(separator);
    RegistryRoot root = RegistryRoot::CurrentUser;
    // The plain form reads the whole text before the separator as a key path under the current
    // user.
    if (form == FetchForm::GroupA) {
        // The root's name ends at the location's first backslash, wherever that is; the key
        // path loses everything through its own first backslash.
        const qsizetype rootEnd = location.indexOf(u'\\');
        root = RegistryRootByName(rootEnd < 0 ? QString() : location.left(rootEnd)).value_or(RegistryRoot::CurrentUser);
        // For "ROOT\A\B||||V" the root name is "ROOT", the key path "A\B" and the value name "V".
        // Without any backslash the root name is empty and the key path stays whole, and a root
        // name the lookup rejects falls back to the current user.
        keyPath.remove(0, keyPath.indexOf(u'\\') + 1);
    }
    return ReadRegistryString(root, keyPath, valueName).value_or(QString());
}

QString WebText(const QString &address, FetchForm form, ValueEnvironment &env) {
    QString folder = TempFolder();
    if (folder.isEmpty()) {
        Diagnose(QStringLiteral("web value source: no private temporary folder; nothing fetched"));
        return QString();
    }
    if (!folder.endsWith(u'/'))
        folder += u'/';
    QString file = folder;
    if (form == FetchForm::GroupA) {
        // Group A's file name starts with a number below ten million, unless the environment
        // supplies its own, for example "4711temptavofile.txt". The plain form always uses the
        // same name in the folder.
        const uint32_t number = env.RandomNumber ? env.RandomNumber() : QRandomGenerator::global()->bounded(10000000u);
        file += QString::number(number);
    }
    file += DownloadFileName;
    // A Download function in the environment takes the place of the real transfer. Otherwise the
    // transfer runs through the environment's runner with its cancel flag and keeps at most
    // WebValueMaxBytes.
    if (env.Download)
        env.Download(address, file);
    else
        RunTransfer(env.RunTransfer, [&address, &file, agent = env.AgentName](const std::atomic<bool> &cancel) {
            DownloadUrlToFile(address, file, agent, TransferLimits{.MaxBytes = WebValueMaxBytes, .Cancel = &cancel});
        });
    // The file is read with the text code page, so env.TextCodePage must be set, and it is deleted
    // whatever the read gave.
    const QString text = ReadTextFile(file, *env.TextCodePage);
    DeleteTempFile(file);
    return text;
}

// The fetched text of kinds 2 to 4; none for any other kind.
std::optional<QString> Fetch(const Fields &f, FetchForm form, ValueEnvironment &env) {
    // With field 16 on, the location is the value of the item named in field 3 for group A, or in
    // field 1 for any other group.
    auto location = [&] {
        if (!f.LocationFromItem())
            return f.Location();
        return ItemValue(env, form == FetchForm::GroupA ? f.Location() : f.Item());
    };
    switch (f.Kind()) {
    case SourceTextFile:
        return ReadTextFile(location(), *env.TextCodePage);
    case SourceWebAddress:
        return WebText(location(), form, env);
    case SourceRegistry:
        // The registry kind ignores field 16 and always reads field 3.
        return RegistryText(f.Location(), form);
    default:
        return std::nullopt;
    }
}

} // namespace

std::span<const ValueSourceField> ValueSourceFields() { return FieldTable; }

std::span<const ValueSourceKindRow> ValueSourceKinds() { return KindTable; }

QString CutText(const QString &fetched, const TParamGroup &group) {
    const Fields f{group};
    if (!f.Cut())
        return fetched;
    // For "a<b>c</b>d" with markers "<b>" and "</b>", from becomes 4 and end becomes 5, which
    // gives "c". A marker that is switched off, empty or not found leaves that end of the text as
    // it is.
    qsizetype from = 0;
    if (f.UseStartMarker() && !f.StartMarker().isEmpty()) {
        const qsizetype at = fetched.indexOf(f.StartMarker());
        if (at >= 0)
            from = at + f.StartMarker().size();
    }
    qsizetype end = fetched.size();
    if (f.UseEndMarker() && !f.EndMarker().isEmpty()) {
        // The end marker is searched for only from the start of the kept text, so an end marker
        // before the start marker is not used.
        const qsizetype at = fetched.indexOf(f.EndMarker(), from);
        if (at >= 0)
            end = at;
    }
    return fetched.mid(from, end - from);
}

QString ApplyPrefix(const QString &value, const TParamGroup &group) {
    const Fields f{group};
    return f.UsePrefix() ? f.Prefix() + value : value;
}

QString ApplySuffix(const QString &value, const TParamGroup &group) {
    const Fields f{group};
    return f.UseSuffix() ? value + f.Suffix() : value;
}

QString ResolveText(const TAction &action, int group, ValueEnvironment &env) {
    const Fields f{action.Groups[group]};
    const FetchForm form = group == GroupA ? FetchForm::GroupA : FetchForm::Plain;
    QString value;
    try {
        switch (f.Kind()) {
        case SourceLiteral:
            return f.Item();
        case SourceItemValue:
            // Only group A treats this name as the form caption; in other groups it is an ordinary
            // item name.
            if (form == FetchForm::GroupA && f.Item() == u"ProgramForm")
                return env.Items ? env.Items->FormCaption() : QString();
            return ItemValue(env, f.Item());
        default:
            break;
        }
        const std::optional<QString> fetched = Fetch(f, form, env);
        if (!fetched)
            return QString();
        value = *fetched;
        value = CutText(value, f.g);
        value = ApplyPrefix(value, f.g);
        value = ApplySuffix(value, f.g);
    } catch (...) {
        Diagnose(QStringLiteral("resolving a value failed; keeping the value as far as it got"));
    }
    return value;
}

int32_t ResolveInteger(const TAction &action, int group, ValueEnvironment &env) {
    const Fields f{action.Groups[group]};
    int32_t result = 0;
    // Text that does not read as an integer leaves the earlier result in place.
    auto setFrom = [&](const QString &text) { result = TextToInteger(text).value_or(result); };
    try {
        switch (f.Kind()) {
        case SourceLiteral:
            return TextToInteger(f.Item()).value_or(0);
        case SourceItemValue:
            return env.Items ? env.Items->ReadItemNumber(f.Item()) : 0;
        default:
            break;
        }
        // Always the plain form, even for group A.
        const std::optional<QString> fetched = Fetch(f, FetchForm::Plain, env);
        if (!fetched)
            return 0;
        QString text = *fetched;
        setFrom(text);
        // Each step that runs reads the number again, so the last text that reads as an integer
        // decides. If the cut gives "7" and the prefixed text no longer reads as an integer, the
        // result stays 7.
        if (f.Cut()) {
            text = CutText(text, f.g);
            setFrom(text);
        }
        if (f.UsePrefix()) {
            text = ApplyPrefix(text, f.g);
            setFrom(text);
        }
        if (f.UseSuffix()) {
            text = ApplySuffix(text, f.g);
            setFrom(text);
        }
    } catch (...) {
        Diagnose(QStringLiteral("resolving a number failed; keeping the number as far as it got"));
    }
    return result;
}

void ParseValueSourceText(QString &list, TAction &action) {
    TParamGroup &groupA = action.Groups[GroupA];
    for (int n = 1; n <= ParamsPerGroup; ++n) {
        const qsizetype separator = list.indexOf(u"||");
        const qsizetype colon = list.indexOf(u':');
        // The value lies between the label's colon (or the start) and the separator; a
        // separator before the colon, or none, leaves it empty.
        const qsizetype from = colon + 1;
        // For "a:x||;b:5||;" the first pass has colon 1, separator 3 and value "x". With no colon
        // the value starts at the beginning, and a colon after the separator, or no separator at
        // all, gives empty text.
        const QString value = separator >= from ? list.mid(from, separator - from) : QString();
        if (n % 2 == 0) {
            const std::optional<int32_t> number = TextToInteger(value);
            // A number field that is no integer stops the parse: fields already set keep their new
            // values, and the list stays consumed up to this field.
            if (!number)
                return;
            groupA.Numbers[n / 2 - 1] = *number;
        } else {
            groupA.Texts[(n - 1) / 2] = value;
        }
        // Removes through the separator and one character after it, so "a:x||;" goes as a whole.
        // When there is no separator, only two characters are removed.
        list.remove(0, separator >= 0 ? separator + 3 : 2);
    }
    // Two more characters go after the sixteenth field.
    list.remove(0, 2);
}

} // namespace formrun
