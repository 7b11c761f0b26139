#include "download_center.h"

#include "base/app_locale.h"
#include "base/app_log.h"
#include "base/lang.h"
#include "download_job.h"
#include "download_names.h"
#include "download_notice.h"
#include "download_site.h"
#include "web/download_request_view.h"
#include "web/query_flags.h"
#include "web/web_view_adapter.h"

#include <QDir>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

// The adapter of the view a download came from (ShellWebView.qml holds it
// in its "adapter" property); none when the engine knows no view for it.
WebViewAdapter *adapterOf(const QWebEngineDownloadRequest *request)
{
    QObject *view = downloadRequestView(request);
    return view ? view->property("adapter").value<WebViewAdapter *>() : nullptr;
}

} // namespace

DownloadCenter &DownloadCenter::instance()
{
    static auto *center = new DownloadCenter;
    return *center;
}

QString DownloadCenter::downloadFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

void DownloadCenter::take(QWebEngineDownloadRequest *request)
{
    if (!request || request->state() != QWebEngineDownloadRequest::DownloadRequested)
        return;
    // The engine hands the request to QML's garbage collector; it is ours now.
    QQmlEngine::setObjectOwnership(request, QQmlEngine::CppOwnership);

    // "Save page as" is nothing the app offers.
    if (request->isSavePageDownload())
        return refuse(request, u"guardar pagina"_s, addressOf(request->url()));
    if (!askedByUser(request))
        return refuse(request, {}, {});
    // From here on the user asked for the file: a refusal is theirs to read.
    const QString suggested =
        safeDownloadName(request->suggestedFileName(), Lang::t(u"download_fallback_name"_s, AppLocale::appLanguage()));
    const DownloadSite site = downloadSiteOf(request->url());
    const auto told = [&suggested, &site, this](DownloadNotice::Failure failure) {
        DownloadNotice &notice = DownloadNotice::instance();
        notice.failed(notice.started(suggested, site), failure, m_sizeLimit);
    };
    if (request->totalBytes() > m_sizeLimit) {
        told(DownloadNotice::Failure::TooLarge);
        return refuse(request, u"supera el limite de %1 bytes"_s.arg(m_sizeLimit), suggested);
    }
    const QString folderPath = downloadFolder();
    QDir folder(folderPath);
    if (folderPath.isEmpty() || !folder.mkpath(u"."_s)) {
        told(DownloadNotice::Failure::Disk);
        return refuse(request, u"sin carpeta de descargas"_s, folderPath);
    }
    const QString name = uniqueDownloadName(suggested, [this, &folder](const QString &candidate) {
        return downloadNameTaken(folder.path(), candidate) || m_reserved.contains(folder.filePath(candidate));
    });
    if (name.isEmpty()) {
        told(DownloadNotice::Failure::Disk);
        return refuse(request, u"sin nombre libre"_s, suggested);
    }

    const QString finalPath = folder.filePath(name);
    const QString partialName = partialNameOf(name);
    request->setDownloadDirectory(folder.absolutePath());
    request->setDownloadFileName(partialName);
    request->accept();
    mtLog(u"DESCARGA inicio: "_s + name
          + (site.foreign ? u" (de otra web: "_s + (site.host.isEmpty() ? u"sin direccion"_s : site.host) + u')'
                          : QString()));

    m_reserved.insert(finalPath);
    auto *job = new DownloadJob(request, folder.filePath(partialName), finalPath, m_sizeLimit, site, this);
    connect(job, &DownloadJob::ended, this, [this, job, finalPath, request] {
        m_reserved.remove(finalPath);
        job->deleteLater();
        request->deleteLater();
    });
}

bool DownloadCenter::askedByUser(QWebEngineDownloadRequest *request) const
{
    WebViewAdapter *adapter = adapterOf(request);
    if (!adapter) {
        mtLog(u"DESCARGA rechazada (sin vista): "_s + addressOf(request->url()));
        return false;
    }
    return adapter->admitDownload(request->url());
}

void DownloadCenter::refuse(QWebEngineDownloadRequest *request, const QString &reason, const QString &subject)
{
    if (!reason.isEmpty())
        mtLog(u"DESCARGA rechazada ("_s + reason + u"): "_s + subject);
    request->cancel();
    // Nobody holds a refused request: a page that keeps asking must not
    // pile them up.
    request->deleteLater();
}

} // namespace ordalis
