#pragma once

#include <QString>

#include <functional>

namespace ordalis {

// The longest name a download gets, in UTF-8 bytes: room is left within the
// file system's 255 for a " (NNNN)" and the partial file's ending.
inline constexpr qsizetype kMaxDownloadNameBytes = 200;

// A file name that a server or a page suggested, made safe to create in the
// download folder: its last path part only, without control or formatting
// characters (a right-to-left mark can disguise an ending), characters other
// systems forbid, or leading dots and spaces (no hidden files, no "..");
// bounded in length with its ending kept. fallback when nothing is left.
QString safeDownloadName(const QString &suggested, const QString &fallback);

// name itself when taken(name) is false, else "stem (1).ext", "stem (2).ext"
// and so on: the first that is not taken; empty when even "stem (9999).ext"
// is.
QString uniqueDownloadName(const QString &name, const std::function<bool(const QString &)> &taken);

// What the file name is called while it is being written. The engine
// writes to that name plus ".download" (writingNameOf) and renames it when
// done.
QString partialNameOf(const QString &name);
QString writingNameOf(const QString &partialName);
// Whether a file of name, whole or partial, is in folderPath.
bool downloadNameTaken(const QString &folderPath, const QString &name);

// Endings of files that the desktop would run rather than show: such a
// download is kept, but the app offers no button that opens it.
bool isLaunchableName(const QString &name);

} // namespace ordalis
