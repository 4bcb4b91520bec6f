#pragma once

// The player's command line as an argument list: the options the engine relies on, in
// their order, then what to play. The player is started with this list directly, never
// through a shell.

#include <QString>
#include <QStringList>

namespace formrun {

// A resolved media source (a command-line tail, see ResolveMediaSource) split into the
// arguments a command line holds: blanks outside double quotes separate them, the quotes
// themselves are dropped.
QStringList SplitMediaSource(const QString &mediaSource);

// The arguments of a playback drawing into the native window WINDOW and playing
// MEDIASOURCE. What to play always follows "--", so that no location is ever read as an
// option; the DVD device phrase keeps its option before it.
QStringList PlayerArguments(unsigned long long window, const QString &mediaSource);
// The same with what to play already split into arguments (ResolveMediaLocation), from
// START seconds on when START is above 0 (a playback that moves to a new window).
QStringList PlayerArguments(unsigned long long window, QStringList source, double start = 0);

} // namespace formrun
