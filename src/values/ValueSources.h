#pragma once

// Value sources: where an action parameter group's value comes from at the moment the
// action runs (the value itself, an item's value, a text file, a web address, the
// registry), with optional cutting between markers, a prefix and a suffix.

#include "platform/CodePage.h"
#include "values/Transfers.h"
#include "project/Records.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <span>

namespace formrun {

class ItemValueReader;

// The source kinds (field 2 of a group).
enum ValueSourceKind : int32_t {
    SourceLiteral = 0, SourceItemValue = 1, SourceTextFile = 2, SourceWebAddress = 3, SourceRegistry = 4,
};

// How an integer field of a value source turns its step on: some are on at 0, others at any
// other number.
enum class SwitchSense { None, OnAtZero, OnAtNonZero };

// One of the sixteen fields of a group as a value source reads it. The resolvers read the
// switches through this table.
struct ValueSourceField {
    int Number;  // 1 to 16: Param<Number> of the group
    SwitchSense Sense = SwitchSense::None;
    const char *Role = nullptr;
};

// The sixteen fields in order.
std::span<const ValueSourceField> ValueSourceFields();

struct ValueSourceKindRow {
    ValueSourceKind Kind;
    const char *Name = nullptr;
    const char *Value = nullptr;
};

// The source kinds in order; any other kind gives an empty text and the integer 0.
std::span<const ValueSourceKindRow> ValueSourceKinds();

inline constexpr int GroupA = 0;
inline constexpr int GroupB = 1;

// What resolution reaches outside the action record.
struct ValueEnvironment {
    // The items' values and the form's caption; null: no item has a value.
    ItemValueReader *Items = nullptr;
    // The download's agent name: the file name of the package's source.
    QString AgentName;
    // Fetches ADDRESS into FILE; empty: DownloadUrlToFile, run through RunTransfer.
    std::function<void(const QString &address, const QString &file)> Download;
    // Runs a download while the program waits for it; empty: on the calling thread.
    TransferRunner RunTransfer;
    // A random number below 10000000 for group a's download file; empty: the process's
    // random generator.
    std::function<uint32_t()> RandomNumber;
    // The code page text files and fetched pages are read in: the engine's, given when its
    // actions' context is made.
    const CodePage *TextCodePage = &CodePage::Default();
};

// The text of group GROUP (0 = a ... 6 = g) of ACTION. Group a differs from the others:
// an item value named "ProgramForm" is the form's caption, the item whose value names a
// file or address is named in field 3, its download file carries a random number, and a
// registry location starts with its root key's name. Never fails outward: whatever goes
// wrong leaves the value as far as it got.
QString ResolveText(const TAction &action, int group, ValueEnvironment &env);

// The integer of group a or b of ACTION. Fetched texts are read as groups b to g read them;
// every step that produces a text (fetching, cutting, prefix, suffix) sets the result when
// that text is an integer and leaves it otherwise.
int32_t ResolveInteger(const TAction &action, int group, ValueEnvironment &env);

// The steps applied to a fetched text, in this order, each governed by its switches.
QString CutText(const QString &fetched, const TParamGroup &group);
QString ApplyPrefix(const QString &value, const TParamGroup &group);
QString ApplySuffix(const QString &value, const TParamGroup &group);

// Removes one value source text from the front of LIST and stores its sixteen fields into
// group a of ACTION as they are parsed. An integer field that does not convert stops the
// parse there: that field and the later ones keep their values and LIST still begins with
// that field. Every call shortens a non-empty LIST.
void ParseValueSourceText(QString &list, TAction &action);

} // namespace formrun
