#pragma once

#include <QString>
#include <QStringList>

namespace ordalis {

// A file input's accept list, as the engine hands it over (".pdf",
// "image/png", "image/*"), turned into the glob patterns of a file dialog:
// lower case, without repeats, in the order given. Entries that name no
// known type, or would break the dialog's filter syntax, are left out.
QStringList acceptedFilePatterns(const QStringList &accepted);

// The file dialog's name filters: "Archivos admitidos (*.pdf *.png)" first
// when the page accepts some types, then every file (the accept list is a
// hint to the user, as in a browser; the page checks what it gets).
QStringList fileDialogNameFilters(const QStringList &accepted, const QString &language);

} // namespace ordalis
