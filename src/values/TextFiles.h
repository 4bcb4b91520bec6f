#pragma once

#include <QString>

namespace formrun {

class CodePage;

// The lines of a local text file joined with nothing between them: the file is 8-bit text
// in CODE_PAGE, with CR LF or LF line ends, and the line breaks are lost. A file that starts
// with a byte-order mark (UTF-8, UTF-16 either way round) is read as what the mark says.
// PATH may be a Windows path (LocalFilePath). A file that cannot be opened, or is no regular
// file (a FIFO is never waited on), gives empty text; a read error part-way gives the whole lines read before it.
QString ReadTextFile(const QString &path, const CodePage &codePage);

} // namespace formrun
