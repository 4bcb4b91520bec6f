#pragma once

// Media source resolution: what a media item's location becomes on the player's command
// line. A file or a stream address stays as it is; a folder becomes its one playable
// file; a DVD (its root, its VIDEO_TS folder or an .IFO file in it) becomes the player's
// DVD device phrase; a video CD becomes the one playable file of its MPEGAV or MPEG2
// folder. It only looks at the file system; it never opens a file.

#include <QString>
#include <QStringList>

#include <array>

namespace formrun {

// The extensions of playable files, numbered from 1, lower case, without their dot.
inline constexpr std::array<const char *, 33> MediaExtensions{
    "avi", "mpg", "vob", "dat", "bin", "mpe", "pva", "mov", "qt",  "mpeg", "divx",
    "ogg", "ogm", "mkv", "wmv", "asf", "mpv", "m1v", "m2v", "dv",  "m4v",  "264",
    "wav", "mp1", "mp2", "mp3", "mpa", "wma", "ac3", "m4a", "26l", "jsv",  "flv"};

// TEXT in double quotes when it holds a blank; otherwise TEXT. Quotes inside stay as they are.
QString QuoteIfSpaced(const QString &text);

// The number (1 to 33) of the table entry equal to NAME's extension: the text after the
// last "." of its last path component, ASCII letters lower-cased, at most 7 characters.
// 0 when none is equal or the name has no extension.
int MediaExtensionIndex(const QString &name);

// A playable file directly in FOLDER (files only, hidden ones included, in the order the
// file system lists them), as FOLDER + "/" + its name. Without UNIQUE the first one; with
// UNIQUE the only one, and empty as soon as a second one turns up. Empty when none.
QString FindPlayableFile(const QString &folder, bool unique);

// The command-line tail that tells the player what to play for a media item's LOCATION.
// A Windows path (drive letter or "\") is translated to the local file system first; one
// that names no local file comes back as given. Empty for an empty location.
QString ResolveMediaSource(const QString &location);

// A location resolved: the tail above, and the player's arguments for it. What the engine
// found on disk (a file, a folder's playable file, a disc, a folder) is one argument, its
// absolute path, whatever characters its name holds: the player runs in a folder of its
// own, and a quote in a file name is part of the name. Anything else (an address, a name
// the engine did not find) is the tail split into its words (SplitMediaSource).
struct MediaSourceResolution {
    QString Tail;
    QStringList Arguments;
};
MediaSourceResolution ResolveMediaLocation(const QString &location);

} // namespace formrun
