#pragma once

#include <QString>

namespace formrun {

// The user's private temporary folder, ending with "/": $XDG_RUNTIME_DIR/formrun, else
// formrun-<uid> in $TMPDIR (else /tmp), created with mode 0700 when missing and used only when it is a real
// folder (not a link) owned by this user, closed to others and writable. When neither can be
// had (another user planted one, it is a plain file, it is read-only) the engine makes a
// fresh private folder of its own for this run instead. The package copy "pmf.tavo" lives
// here and outlives the engine. Empty only when no folder at all can be made.
QString UserTempFolder();

// This engine's own folder inside the user's, ending with "/": "run-<pid>". Extracted files
// and the fixed names ("temptavofile.txt", "tavodownloadedimage...") live here, so that two
// running applications never share one. Created on first use; empty when it cannot be.
QString TempFolder();

// Removes this engine's own folder and all it holds (and the fresh user folder made for this
// run, if there was one). Called when the engine ends.
void RemoveEngineTempFolder();

// Removes the folders left by engines of this user that ended without removing theirs (a
// crash, a kill): a "run-<pid>" folder whose process is gone. Called when the engine starts.
void RemoveAbandonedTempFolders();

// Deletes a temporary file; a file that is gone or cannot be deleted is no error.
void DeleteTempFile(const QString &path);

} // namespace formrun
