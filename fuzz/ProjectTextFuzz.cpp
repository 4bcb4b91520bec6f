// The project text loader on hostile text. Every input is parsed into records; an
// input that loads whole is written back with the project text writer and must load whole
// again into the same records, and the writer must then be stable.

#include "FuzzCheck.h"

#include "project/ProjectJson.h"
#include "project/ProjectTextWriter.h"
#include "project/ProjectText.h"
#include "platform/CodePage.h"

#include <QJsonDocument>

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace {

using namespace formrun;

const CodePage &Page(const char *name) {
    // Opened once per process: tables are built from iconv at open.
    static const auto western = CodePage::Open(QStringLiteral("windows-1252"));
    static const auto japanese = CodePage::Open(QStringLiteral("SHIFT_JIS"));
    return *(std::string_view(name) == "SHIFT_JIS" ? japanese : western);
}

int LineCount(std::string_view text) {
    int lines = 0;
    for (const char c : text)
        lines += c == '\n';
    return lines + 1;
}

// What the loader promises about any result, whole or not.
void CheckShape(const TProject &project, std::string_view text) {
    FUZZ_CHECK(project.HeaderLinesRead >= 0 && project.HeaderLinesRead <= HeaderLineCount, "header lines read");
    // An item block that failed has its start line but no item.
    FUZZ_CHECK(project.ItemLines.size() == project.ItemTable.size() ||
                   (project.Failure && project.ItemLines.size() == project.ItemTable.size() + 1),
               "one start line per item read or begun");
    FUZZ_CHECK(project.ItemTable.size() <= static_cast<size_t>(MaxItems), "item table limit");
    FUZZ_CHECK(project.Menu.size() <= static_cast<size_t>(MaxMenuEntries), "menu limit");
    FUZZ_CHECK(project.SlotSectionsRead >= 0 && project.SlotSectionsRead <= SlotCount, "slot sections read");
    for (const auto &slot : project.Events.Slots) {
        FUZZ_CHECK(slot.ComponentCount < MaxComponents, "component count limit");
        FUZZ_CHECK(slot.Components.size() <= static_cast<size_t>(MaxComponents), "component table limit");
        for (const auto &entry : slot.Components)
            FUZZ_CHECK(entry.Actions.size() <= static_cast<size_t>(MaxActions), "action table limit");
    }
    if (project.Failure) {
        FUZZ_CHECK(project.Failure->Line >= 1 && project.Failure->Line <= LineCount(text) + 1, "failure line inside the text");
        FUZZ_CHECK(!project.Failure->Reason.isEmpty(), "failure has a reason");
    } else {
        FUZZ_CHECK(project.HeaderLinesRead == HeaderLineCount && project.SlotSectionsRead == SlotCount, "whole load read everything");
    }
}

// The writer derives the item and menu counts from the tables, and the loader reads every
// negative count as none: those are the only header values a faithful rewrite may change.
QJsonObject Canonical(QJsonObject json) {
    QJsonObject header = json.value(QStringLiteral("header")).toObject();
    header.insert(QStringLiteral("Items"), std::max(header.value(QStringLiteral("Items")).toInt(), -1));
    header.insert(QStringLiteral("MenuCount"), std::max(header.value(QStringLiteral("MenuCount")).toInt(), 0));
    json.insert(QStringLiteral("header"), header);
    return json;
}

void RoundTrip(const TProject &project, const QJsonObject &json, const CodePage &page) {
    const QByteArray written = WriteProjectText(project, page);
    const TProject again = ParseProjectText(std::string_view(written.constData(), static_cast<size_t>(written.size())), page);
    if (!again.Complete()) {
        std::fprintf(stderr, "rewritten text fails at line %d: %s\n", again.Failure->Line, qPrintable(again.Failure->Reason));
        FUZZ_CHECK(false, "a project that loads whole, written back, loads whole");
    }
    const QJsonObject before = Canonical(json);
    const QJsonObject after = Canonical(ProjectToJson(again));
    if (before != after) {
        std::fprintf(stderr, "before: %s\nafter:  %s\n", QJsonDocument(before).toJson(QJsonDocument::Compact).constData(),
                     QJsonDocument(after).toJson(QJsonDocument::Compact).constData());
        FUZZ_CHECK(false, "a project written back loads into the same records");
    }
    FUZZ_CHECK(WriteProjectText(again, page) == written, "writing the reloaded project gives the same text");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);

    // The dump of the records, made once: it is what the checks below compare.
    const TProject project = ParseProjectText(text, Page("windows-1252"));
    CheckShape(project, text);
    const QJsonObject json = ProjectToJson(project);
    if (project.Complete())
        RoundTrip(project, json, Page("windows-1252"));

    // A multi-byte code page decodes through iconv rather than the table. On 7-bit text
    // both code pages agree, apart from the two bytes Shift-JIS gives its own characters.
    const TProject japanese = ParseProjectText(text, Page("SHIFT_JIS"));
    CheckShape(japanese, text);
    const bool plainAscii = std::all_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x80 && c != '\\' && c != '~';
    });
    if (plainAscii)
        FUZZ_CHECK(ProjectToJson(japanese) == json, "7-bit text reads the same in both code pages");
    return 0;
}
