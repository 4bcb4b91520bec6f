// Value-source texts and the steps applied to fetched text, on hostile input. The input up
// to its first NUL is a list of value-source texts, parsed one after the other into
// actions; the rest is the text a source fetches. For every action parsed:
// - each parse shortens the list (a list can never hold the parser in place);
// - cutting gives a piece of the fetched text, and no cutting leaves it whole;
// - a web address and a text file that deliver the same bytes resolve to the same text;
// - the number of a group is the integer its text resolves to, whenever that text is one;
// - group a's download file lies in the private temporary folder and is gone afterwards.
// Nothing here reaches the network: the download writes the fetched bytes itself.

#include "FuzzCheck.h"

#include "platform/TempFolder.h"
#include "project/Conversions.h"
#include "values/ItemValueReader.h"
#include "values/ValueSources.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <sys/stat.h>
#include <string_view>

namespace {

using namespace formrun;

// Items whose values are the lines of the fetched text.
class LineItems : public ItemValueReader {
public:
    explicit LineItems(QStringList lines) : lines_(std::move(lines)) {}
    std::optional<QString> ReadItemValue(const QString &name) override { return Line(name.size()); }
    int32_t ReadItemNumber(const QString &name) override { return TextToInteger(Line(name.size()).value_or(QString())).value_or(0); }
    std::optional<QString> ReadItemValueByOrdinal(ItemValueKind, int32_t n) override { return Line(n); }
    QString FormCaption() override { return QStringLiteral("caption"); }

private:
    std::optional<QString> Line(qsizetype n) const {
        if (lines_.isEmpty() || n < 0)
            return std::nullopt;
        return lines_[n % lines_.size()];
    }
    QStringList lines_;
};

struct Sandbox {
    QTemporaryDir root;
    QString runtime;    // XDG_RUNTIME_DIR: the private temporary folder lies under it
    QString wine;       // an empty Wine prefix: registry sources find nothing
    QString textFile;   // a text file source's file

    Sandbox() {
        FUZZ_CHECK(root.isValid(), "a temporary folder");
        QDir top(root.path());
        FUZZ_CHECK(top.mkdir(QStringLiteral("runtime")) && top.mkdir(QStringLiteral("wine")), "sandbox folders");
        runtime = top.filePath(QStringLiteral("runtime"));
        wine = top.filePath(QStringLiteral("wine"));
        textFile = top.filePath(QStringLiteral("source.txt"));
        QFile(QDir(wine).filePath(QStringLiteral("user.reg"))).open(QIODevice::WriteOnly);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        qputenv("WINEPREFIX", QFile::encodeName(wine));
        ::chmod(QFile::encodeName(runtime).constData(), 0700);
    }
    // The files of the user's temporary folder and of this engine's own folder inside it.
    QStringList TempFiles() const {
        return QDir(runtime + QStringLiteral("/formrun")).entryList(QDir::Files | QDir::Hidden | QDir::System) +
               QDir(TempFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
};

void WriteFile(const QString &path, std::string_view bytes) {
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the fetched bytes are written");
    FUZZ_CHECK(file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size()),
               "the fetched bytes are written whole");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static Sandbox sandbox;

    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const size_t nul = std::min(input.find('\0'), input.size());
    QString list = QString::fromUtf8(input.substr(0, nul));
    const std::string_view fetchedBytes = input.substr(std::min(nul + 1, input.size()));
    WriteFile(sandbox.textFile, fetchedBytes);

    LineItems items(QString::fromUtf8(fetchedBytes).split(u'\n'));
    QStringList downloads;
    ValueEnvironment env;
    env.Items = &items;
    env.RandomNumber = [] { return 4242u; };
    env.Download = [&](const QString &, const QString &file) {
        downloads.push_back(file);
        WriteFile(file, fetchedBytes);
    };

    for (int parsed = 0; parsed < 32 && !list.isEmpty(); ++parsed) {
        const qsizetype before = list.size();
        TAction action;
        ParseValueSourceText(list, action);
        FUZZ_CHECK(list.size() < before, "every parse shortens the list");

        TParamGroup &a = action.Groups[GroupA];
        // Cutting and its switches, on the raw fetched text.
        const QString raw = QString::fromUtf8(fetchedBytes);
        const QString cut = CutText(raw, a);
        FUZZ_CHECK(raw.contains(cut), "cutting gives a piece of the text");
        if (a.Numbers[2] != 0)
            FUZZ_CHECK(cut == raw, "no cutting leaves the text whole");

        // The same group as b, over each kind of source that reaches no network.
        action.Groups[1] = a;
        TParamGroup &b = action.Groups[1];
        b.Numbers[7] = 0; // the location is the group's own text, not an item's value
        QString resolvedFile;
        for (const int32_t kind : {SourceLiteral, SourceTextFile, SourceWebAddress, SourceRegistry}) {
            b.Numbers[0] = kind;
            b.Texts[1] = kind == SourceRegistry ? a.Texts[1] : sandbox.textFile;
            const QString text = ResolveText(action, 1, env);
            if (const auto number = TextToInteger(text))
                FUZZ_CHECK(ResolveInteger(action, 1, env) == *number, "a group's number is its text's integer");
            if (kind == SourceTextFile)
                resolvedFile = text;
            if (kind == SourceWebAddress && text != resolvedFile) {
                std::fprintf(stderr, "file: \"%s\"\nweb:  \"%s\"\n", qPrintable(resolvedFile), qPrintable(text));
                FUZZ_CHECK(false, "a web address and a file with the same bytes resolve alike");
            }
        }

        // Group a as parsed (an item value or a fetch), its download kept in the temporary folder.
        if (a.Numbers[0] == SourceTextFile) {
            a.Numbers[7] = 0;
            a.Texts[1] = sandbox.textFile; // never a file of the machine's own
        }
        downloads.clear();
        ResolveText(action, GroupA, env);
        for (const QString &file : downloads)
            FUZZ_CHECK(file == TempFolder() + QStringLiteral("4242temptavofile.txt") &&
                           file.startsWith(sandbox.runtime + QStringLiteral("/formrun/run-")),
                       "group a downloads into the engine's temporary folder under its number");
    }
    // Every download of this input used the same few names: one left behind is still there.
    FUZZ_CHECK(sandbox.TempFiles().isEmpty(), "the download file is gone afterwards");
    return 0;
}
