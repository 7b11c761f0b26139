#include "app_share_sheet.h"

#include "base/app_locale.h"
#include "base/app_log.h"
#include "base/lang.h"
#include "base/service_config.h"
#include "platform/url_launcher.h"
#include "short_notice.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

#include <utility>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

// Copies source over target; target is only replaced once the copy is whole.
// Returns the error text, empty on success.
QString copyReplacing(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return in.errorString();
    QSaveFile out(target);
    // Unbuffered: a write that fails in commit's last flush (a full disk)
    // goes unseen, and commit puts an empty file in place.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return out.errorString();
    constexpr qint64 chunkSize = 64 * 1024;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(chunkSize);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return in.errorString();
        if (out.write(chunk) != chunk.size())
            return out.errorString();
    }
    if (!out.commit())
        return out.errorString();
    return {};
}

// The file a save dialog chose. Qt's own (non-native) dialog hands back a
// typed-in name as a bare absolute path without the file scheme.
QString localPath(const QUrl &url)
{
    if (url.isLocalFile())
        return url.toLocalFile();
    if (url.scheme().isEmpty() && QDir::isAbsolutePath(url.path()))
        return url.path();
    return {};
}

QString sizeText(qint64 bytes)
{
    return AppLocale::locale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

QUrl saveFolder()
{
    for (const auto location :
         {QStandardPaths::DownloadLocation, QStandardPaths::DocumentsLocation, QStandardPaths::HomeLocation}) {
        const QString folder = QStandardPaths::writableLocation(location);
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return QUrl::fromLocalFile(folder);
    }
    return {};
}

} // namespace

AppShareSheet::AppShareSheet(QObject *parent) : QObject(parent), m_launcher(&systemUrlLauncher())
{}

AppShareSheet &AppShareSheet::instance()
{
    static auto *sheet = new AppShareSheet;
    return *sheet;
}

ShareSheet &systemShareSheet()
{
    return AppShareSheet::instance();
}

void AppShareSheet::setUrlLauncher(UrlLauncher *launcher)
{
    m_launcher = launcher ? launcher : &systemUrlLauncher();
}

void AppShareSheet::shareUri(const QUrl &uri, const QRectF &, Done done)
{
    if (uri.isEmpty() || !uri.isValid())
        return reply(std::move(done), u"invalid address: "_s + uri.toString());
    show({Link, uri, {}, 0}, std::move(done));
}

void AppShareSheet::shareFiles(const QStringList &paths, const QRectF &, Done done)
{
    if (paths.isEmpty())
        return reply(std::move(done), u"no file to share"_s);
    // One file is all the app ever shares; the actions act on a single file.
    if (paths.size() > 1)
        return reply(std::move(done), u"only one file can be shared at a time"_s);
    const QFileInfo file(paths.constFirst());
    if (!file.isFile())
        return reply(std::move(done), u"file not found: "_s + paths.constFirst());
    show({File, {}, file.absoluteFilePath(), file.size()}, std::move(done));
}

QSizeF AppShareSheet::windowLogicalSize() const
{
    // QWindow sizes are in device-independent pixels already.
    const auto windows = QGuiApplication::topLevelWindows();
    for (QWindow *window : windows) {
        if (qobject_cast<QQuickWindow *>(window))
            return QSizeF(window->size());
    }
    return {};
}

void AppShareSheet::show(Request request, Done done)
{
    m_current = std::move(request);
    emit currentChanged();
    reply(std::move(done), {});
}

void AppShareSheet::reply(Done done, const QString &error)
{
    // Answered from the event loop like a platform sheet, so callers never
    // see their callback run inside their own call.
    if (done)
        QTimer::singleShot(0, this, [done = std::move(done), error] { done(error); });
}

QString AppShareSheet::headline() const
{
    if (!m_current)
        return {};
    if (m_current->kind == File)
        return QFileInfo(m_current->filePath).fileName();
    const QString host = m_current->link.host();
    return host.isEmpty() ? link() : host;
}

QString AppShareSheet::detail() const
{
    if (!m_current)
        return {};
    if (m_current->kind == File)
        return sizeText(m_current->fileSize);
    return m_current->link.toString();
}

QString AppShareSheet::link() const
{
    return m_current && m_current->kind == Link ? m_current->link.toString() : QString();
}

bool AppShareSheet::canOpenInBrowser() const
{
    return m_current && m_current->kind == Link && isWebAddress(m_current->link);
}

QString AppShareSheet::labelText(Label label, const QString &language)
{
    switch (label) {
    case CopyLink:
        return Lang::t(u"share_copy_link"_s, language);
    case OpenInBrowser:
        return Lang::t(u"share_open_in_browser"_s, language);
    case SaveCopy:
        return Lang::t(u"share_save_copy"_s, language);
    case OpenFolder:
        return Lang::t(u"share_open_folder"_s, language);
    case Cancel:
        return Lang::t(u"share_cancel"_s, language);
    case SaveDialogTitle:
        return Lang::t(u"share_save_dialog_title"_s, language);
    case SaveDialogAccept:
        return Lang::t(u"share_save_dialog_accept"_s, language);
    }
    return {};
}

QString AppShareSheet::label(Label label) const
{
    return labelText(label, AppLocale::appLanguage());
}

void AppShareSheet::copyLink()
{
    if (!m_current || m_current->kind != Link)
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(m_current->link.toString(QUrl::FullyEncoded));
    close();
    ShortNotice::instance().showText(u"notice_link_copied"_s);
}

void AppShareSheet::openInBrowser()
{
    if (!canOpenInBrowser())
        return;
    const QUrl url = m_current->link;
    close();
    if (!m_launcher->openExternal(url))
        mtLog(u"SHARE: no se pudo abrir "_s + url.toString());
}

void AppShareSheet::openFolder()
{
    if (!m_current || m_current->kind != File)
        return;
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(m_current->filePath).absolutePath());
    close();
    if (!m_launcher->openExternal(folder))
        mtLog(u"SHARE: no se pudo abrir "_s + folder.toString());
}

void AppShareSheet::requestSaveCopy()
{
    if (!m_current || m_current->kind != File)
        return;
    m_fileToSave = m_current->filePath;
    close();
    const QUrl folder = saveFolder();
    const QString name = QFileInfo(m_fileToSave).fileName();
    const QUrl suggestion =
        folder.isEmpty() ? QUrl::fromLocalFile(name) : QUrl::fromLocalFile(folder.toLocalFile() + u"/"_s + name);
    emit saveCopyRequested(suggestion, folder);
}

bool AppShareSheet::saveCopyTo(const QUrl &target)
{
    const QString source = std::exchange(m_fileToSave, QString());
    if (source.isEmpty())
        return false;
    const QString targetPath = localPath(target);
    const QString error = targetPath.isEmpty()                         ? u"not a local file: "_s + target.toString()
                          : QFileInfo(targetPath) == QFileInfo(source) ? QString()
                                                                       : copyReplacing(source, targetPath);
    if (!error.isEmpty()) {
        mtLog(u"SHARE: guardar copia ERROR: "_s + error);
        return false;
    }
    mtLog(u"SHARE: copia guardada en "_s + targetPath);
    ShortNotice::instance().showText(u"notice_file_saved"_s);
    return true;
}

void AppShareSheet::close()
{
    if (!m_current)
        return;
    m_current.reset();
    emit currentChanged();
}

} // namespace ordalis
