/*
 * Leads a print request through the save dialog, with m_dialogOpen as the guard of each step. Both
 * kinds of request meet in openDialog(), which remembers the view and prepares the suggested file.
 * save() or cancel() ends that state, and only save() goes on to printRequested, with the view and
 * a local path. The outcome returns through printFinished(), which just logs it.
 */
#include "page_printer.h"

#include "base/app_locale.h"
#include "base/app_log.h"
#include "base/console.h"
#include "base/lang.h"
#include "paper_size.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace ordalis {

PagePrinter::PagePrinter(QObject *parent)
    : QObject(parent), m_language(AppLocale::appLanguage()), m_pageSizeId(localPaperSize())
{
    // The home folder stands in when the system names no documents folder or the named one does
    // not exist.
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty() || !QDir(documents).exists())
        documents = QDir::homePath();
    m_folder = QUrl::fromLocalFile(documents);
}

QString PagePrinter::dialogTitle() const
{
    return Lang::t(u"print_dialog_title"_s, m_language);
}

QString PagePrinter::acceptLabel() const
{
    return Lang::t(u"print_dialog_save"_s, m_language);
}

QString PagePrinter::rejectLabel() const
{
    return Lang::t(u"a11y_cancel"_s, m_language);
}

QString PagePrinter::nameFilter() const
{
    // The pattern is added outside the translated text, so no translation can alter the part that
    // selects files.
    return Lang::t(u"print_dialog_filter"_s, m_language) + u" (*.pdf)"_s;
}

QString PagePrinter::fileNameFor(const QString &title, const QString &language)
{
    QString name;
    name.reserve(title.size());
    for (const QChar c : title) {
        // Separators and what file managers and shells stumble on.
        const bool unsafe = isControlCharacter(c.unicode()) || u"/\\:*?\"<>|"_s.contains(c);
        name.append(unsafe ? u' ' : c);
    }
    // Closes up the gaps the replacements leave: the title A/B: "x" has become A, B and x with
    // several blanks between and after them, and ends as "A B x".
    name = name.simplified();
    // No hidden file, no "..".
    while (name.startsWith(u'.'))
        name = name.mid(1).trimmed();
    // The limit counts UTF-16 units without the extension, so a full name has up to 84. Trimming
    // again after the cut removes a blank that the cut has left at the end.
    if (name.size() > kMaxNameLength) {
        name.truncate(kMaxNameLength);
        // Never half of a surrogate pair.
        if (name.back().isHighSurrogate())
            name.chop(1);
        name = name.trimmed();
    }
    if (name.isEmpty())
        name = Lang::t(u"print_default_name"_s, language);
    return name + u".pdf"_s;
}

void PagePrinter::requestByUser(QObject *view, const QString &title)
{
    if (!view)
        return;
    if (m_dialogOpen) {
        refuse(u"ya hay un dialogo abierto"_s);
        return;
    }
    openDialog(view, title, u"teclado"_s);
}

void PagePrinter::requestByPage(QObject *view, const QString &title, bool userActivation)
{
    if (!view)
        return;
    if (m_dialogOpen) {
        refuse(u"ya hay un dialogo abierto"_s);
        return;
    }
    if (!userActivation) {
        refuse(u"window.print() sin gesto del usuario"_s);
        return;
    }
    openDialog(view, title, u"pagina"_s);
}

void PagePrinter::openDialog(QObject *view, const QString &title, const QString &by)
{
    m_view = view;
    m_refusing = false;
    // The suggestion has to be set before dialogOpenChanged goes out, because that signal also
    // announces suggestedFile and folder to QML.
    m_suggestedFile = QUrl::fromLocalFile(QDir(m_folder.toLocalFile()).filePath(fileNameFor(title, m_language)));
    m_dialogOpen = true;
    mtLog(u"IMPRIMIR: dialogo abierto (%1)"_s.arg(by));
    emit dialogOpenChanged();
    emit dialogRequested();
}

void PagePrinter::refuse(const QString &why)
{
    // Only the first refusal of a run is logged, whatever its reason. Opening, saving or
    // cancelling a dialog clears the flag, so a page calling window.print() in a loop cannot flood
    // the log.
    if (m_refusing)
        return;
    m_refusing = true;
    mtLog(u"IMPRIMIR RECHAZADO: "_s + why);
}

void PagePrinter::save(const QUrl &file)
{
    if (!m_dialogOpen)
        return;
    m_dialogOpen = false;
    m_refusing = false;
    emit dialogOpenChanged();
    // Takes the view out of the member before the checks, so that the early returns below leave no
    // old view behind. The local pointer still turns null if the view is destroyed.
    const QPointer<QObject> view = std::exchange(m_view, nullptr);
    // printRequested carries a plain path, so a URL that is not a local file ends here, with the
    // dialog already closed.
    if (!file.isLocalFile() || file.toLocalFile().isEmpty()) {
        mtLog(u"IMPRIMIR: destino no valido: "_s + file.toDisplayString());
        return;
    }
    if (!view) {
        mtLog(u"IMPRIMIR: la pagina ya no esta"_s);
        return;
    }
    emit printRequested(view, file.toLocalFile());
}

void PagePrinter::cancel()
{
    if (!m_dialogOpen)
        return;
    m_dialogOpen = false;
    m_refusing = false;
    m_view = nullptr;
    mtLog(u"IMPRIMIR: cancelado"_s);
    emit dialogOpenChanged();
}

void PagePrinter::printFinished(const QString &path, bool success)
{
    mtLog((success ? u"IMPRIMIR: PDF guardado en "_s : u"IMPRIMIR: PDF no guardado en "_s) + path);
}

} // namespace ordalis
