#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>

class QObject;

namespace ordalis {

class ShareSheet;

// The MTSHARE and MTCSV channel handlers. Each returns at once; the work
// after parsing runs on the event loop. `context` is the page: when it is
// destroyed, work not yet started is dropped. The sheet must outlive the
// requests handed to it.

// Profile tab page's MTSHARE: only a parse error is logged.
void mtShareQuiet(const QString &message, ShareSheet &sheet, QObject *context);

// Pushed pages' MTSHARE: every step is logged through `log`.
void mtShareLogged(const QString &message, const std::function<void(const QString &)> &log, ShareSheet &sheet,
                   QObject *context);

// Profile tab page's MTCSV: parses the message and starts
// mtCompartirArchivoTexto without waiting for it.
void mtCsvMessage(const QString &message, ShareSheet &sheet, QObject *context);

// Writes content as UTF-8 under the last component of fileName (replacing a
// file of that name) to the user's own export folder in the temporary
// folder, readable by the user only, and shares that file.
// `done` runs once the sheet reported back or a step failed.
void mtCompartirArchivoTexto(const QString &fileName, const QString &content, ShareSheet &sheet,
                             std::function<void()> done = {});

// "dir/sub/b.csv" -> "b.csv"; "", "." and ".." (and anything that would
// still leave the folder) -> "archivo.csv".
QString mtCsvNombreArchivo(const QString &fileName);

// Left 0, top 0, the window's width and half its height.
QRectF mtShareAnchor(const QSizeF &windowSize);

// A size for the log: 445 -> "445.0", 392.5 -> "392.5".
QString mtLogSizeNumber(double value);

} // namespace ordalis
