#pragma once

#include <QString>

namespace ordalis {

// Whether a downloaded file is one the desktop shows in a viewer (a document,
// an image, a calendar, text), so that the notice may offer to open it. The
// type is read from what the file holds, not from what its name says: a
// program, a script, a desktop entry or a launcher under any name (or none)
// is never offered. The name must not say otherwise either, for the
// desktop's opener may go by it.
bool opensInViewer(const QString &path);

} // namespace ordalis
