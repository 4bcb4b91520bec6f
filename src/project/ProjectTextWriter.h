#pragma once

// The project text as the builder writes it, from the records.

#include "project/ProjectText.h"

#include <QStringList>

#include <optional>

namespace formrun {

// The project text the builder would write for PROJECT, every line ending in CR LF.
// Characters that the code page lacks become "?".
QByteArray WriteProjectText(const TProject &project, const CodePage &codePage);

// A value that the code page cannot hold: where it is in the JSON form and the first
// character that has no place in the code page.
struct UnencodableValue {
    QString Path;
    QString Character;
};

// The project text with, for each line, the path of the value it holds in the project's
// JSON form ("header.Title", "menu[0].Items[1].Name", "items[2].Caption",
// "events[12].Components[0].Actions[1].Param3"), so that a failure of the text can be told
// in the words of the JSON it came from.
struct TracedProjectText {
    QByteArray Text;
    QStringList LinePaths;                    // index: line number - 1
    std::optional<UnencodableValue> Unencodable; // the first value the code page lacks a character of
};
TracedProjectText WriteTracedProjectText(const TProject &project, const CodePage &codePage);

} // namespace formrun
