#include "file_chooser.h"

#include "base/app_locale.h"
#include "base/app_log.h"
#include "base/lang.h"
#include "file_name_filters.h"

#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace ordalis {

FileChooser::FileChooser(QObject *parent)
    : QObject(parent), m_folder(QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::HomeLocation))),
      m_language(AppLocale::appLanguage())
{}

QString FileChooser::title() const
{
    return Lang::t(multiple() ? u"file_chooser_title_multiple"_s : u"file_chooser_title"_s, m_language);
}

QString FileChooser::acceptLabel() const
{
    return Lang::t(u"file_chooser_open"_s, m_language);
}

QString FileChooser::rejectLabel() const
{
    return Lang::t(u"a11y_cancel"_s, m_language);
}

bool FileChooser::request(QObject *view, int mode, const QStringList &acceptedMimeTypes, bool userActivation)
{
    if (!view)
        return false;
    if (m_dialogOpen) {
        mtLog(u"ARCHIVO: selector rechazado (ya hay uno abierto)"_s);
        return false;
    }
    // The engine asks only after a user's activation; ours is the user's
    // own press or key on the view, used up by this dialog, so a page cannot
    // reopen it in a loop after a cancel.
    if (!userActivation) {
        mtLog(u"ARCHIVO: selector rechazado (sin gesto del usuario)"_s);
        return false;
    }
    // Folders and "save as" are nothing a file input of the service asks for.
    if (mode != Open && mode != OpenMultiple) {
        mtLog(u"ARCHIVO: selector rechazado (modo %1)"_s.arg(mode));
        return false;
    }
    m_view = view;
    m_mode = mode;
    m_nameFilters = fileDialogNameFilters(acceptedMimeTypes, m_language);
    m_dialogOpen = true;
    emit dialogChanged();
    mtLog(u"ARCHIVO: selector abierto"_s);
    emit dialogRequested();
    return true;
}

QStringList FileChooser::pathsFor(const QList<QUrl> &picked, bool multiple)
{
    QStringList paths;
    for (const QUrl &url : picked) {
        if (!url.isLocalFile() || !QFileInfo(url.toLocalFile()).isFile())
            continue;
        paths.append(url.toLocalFile());
        if (!multiple)
            break;
    }
    return paths;
}

void FileChooser::choose(const QList<QUrl> &files)
{
    if (!m_dialogOpen)
        return;
    const QStringList paths = pathsFor(files, multiple());
    mtLog(u"ARCHIVO: %1 elegido(s)"_s.arg(paths.size()));
    finish(!paths.isEmpty(), paths);
}

void FileChooser::cancel()
{
    if (!m_dialogOpen)
        return;
    mtLog(u"ARCHIVO: selector cancelado"_s);
    finish(false, {});
}

void FileChooser::finish(bool accepted, const QStringList &files)
{
    m_dialogOpen = false;
    emit dialogChanged();
    // A view that went away meanwhile (its page was closed) gets nothing.
    if (m_view)
        emit answered(m_view, accepted, files);
    m_view.clear();
}

} // namespace ordalis
