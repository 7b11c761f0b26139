#pragma once

#include <QString>
#include <QStringList>

namespace ordalis {

// How many patterns the accepted files' filter lists at most: more than any
// real field asks for, few enough for the dialog to show and match them at
// once (every file stays the second filter).
inline constexpr qsizetype kMaxAcceptedPatterns = 256;
// How many of the field's entries are read at most, for the same reason:
// entries that name nothing usable must not cost without bound either.
inline constexpr qsizetype kMaxAcceptedEntries = 1024;

// A file input's accept list, as the engine hands it over (".pdf",
// "image/png", "image/*"), turned into the glob patterns of a file dialog:
// lower case, without repeats, in the order given, at most
// kMaxAcceptedPatterns from the first kMaxAcceptedEntries entries. Entries
// that name no known type, or would break the dialog's filter syntax, are
// left out.
QStringList acceptedFilePatterns(const QStringList &accepted);

// The file dialog's name filters: "Archivos admitidos (*.pdf *.png)" first
// when the page accepts some types, then every file (the accept list is a
// hint to the user, as in a browser; the page checks what it gets).
QStringList fileDialogNameFilters(const QStringList &accepted, const QString &language);

} // namespace ordalis
