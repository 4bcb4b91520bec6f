#pragma once

#include <QString>

namespace formrun {

// The private per-user temporary folder, ending with "/": $XDG_RUNTIME_DIR/formrun, else
// /tmp/formrun-<uid>. It is created with mode 0700 when missing and used only when it is a
// real folder (not a link) owned by this user and closed to others. Empty when no such
// folder can be had; the callers' writes then fail as writes into a missing folder do.
QString TempFolder();

// Deletes a temporary file; a file that is gone or cannot be deleted is no error.
void DeleteTempFile(const QString &path);

} // namespace formrun
