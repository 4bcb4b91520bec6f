#pragma once

// The file operations of the file actions, on paths of this machine. Each either does all
// it is asked or leaves the files as they were, and says why when it fails. Nothing here
// opens a path in a way that can wait: a FIFO, a socket or a device is refused.

#include <QByteArray>
#include <QString>

#include <optional>

namespace formrun {

// Why an operation failed, in a few words; nothing when it succeeded.
using FileFailure = std::optional<QString>;

// Replaces PATH with BYTES whole: a temporary file beside it is written and renamed over
// PATH, which keeps its mode. On any failure (a full disk included) PATH is as it was.
FileFailure WriteWholeFile(const QString &path, const QByteArray &bytes);

// Copies SOURCE (a regular file) over TARGET, which is replaced only when the copy is whole.
// The copy has the source's permission bits. A TARGET that is a folder, a FIFO or a device
// is refused.
FileFailure CopyRegularFile(const QString &source, const QString &target);

// Moves SOURCE to TARGET, never replacing an existing TARGET. Across file systems the file is
// copied into a temporary file in TARGET's folder, renamed into place and only then removed
// from SOURCE: on any failure nothing is left under TARGET's name and SOURCE is whole.
FileFailure MoveFileOrFolder(const QString &source, const QString &target);

// Removes a file or a link (a link to a folder included), never a folder itself.
FileFailure DeleteFileOrLink(const QString &path);

} // namespace formrun
