#pragma once

#include <QString>

namespace formrun {

class CodePage;

// The lines of a local text file joined with nothing between them: the file is 8-bit text
// in CODE_PAGE, with CR LF or LF line ends, and the line breaks are lost.
// PATH may be a Windows path (LocalFilePath). A file that cannot be opened gives empty
// text; a read error part-way gives the whole lines read before it.
QString ReadTextFile(const QString &path, const CodePage &codePage);

} // namespace formrun
