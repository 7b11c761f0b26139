#include "download_job.h"

#include "base/app_log.h"
#include "download_names.h"
#include "download_viewer_types.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

// A downloaded file is read and written by its owner and read by others,
// never run.
constexpr QFileDevice::Permissions kFilePermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                      | QFileDevice::ReadUser | QFileDevice::WriteUser
                                                      | QFileDevice::ReadGroup | QFileDevice::ReadOther;

// The engine reports a download's progress twice a second: a server that
// sends fast without telling the size would get far past the limit in
// between, so the file on disk is looked at this often meanwhile.
constexpr std::chrono::milliseconds kSizeWatchInterval{10};

DownloadNotice::Failure failureOf(QWebEngineDownloadRequest::DownloadInterruptReason reason)
{
    using R = QWebEngineDownloadRequest;
    switch (reason) {
    case R::FileFailed:
    case R::FileAccessDenied:
    case R::FileNoSpace:
    case R::FileNameTooLong:
    case R::FileTooLarge:
    case R::FileVirusInfected:
    case R::FileTransientError:
    case R::FileBlocked:
    case R::FileSecurityCheckFailed:
    case R::FileTooShort:
    case R::FileHashMismatch:
        return DownloadNotice::Failure::Disk;
    case R::NetworkFailed:
    case R::NetworkTimeout:
    case R::NetworkDisconnected:
    case R::NetworkServerDown:
    case R::NetworkInvalidRequest:
        return DownloadNotice::Failure::Network;
    case R::ServerFailed:
    case R::ServerBadContent:
    case R::ServerUnauthorized:
    case R::ServerCertProblem:
    case R::ServerForbidden:
    case R::ServerUnreachable:
        return DownloadNotice::Failure::Server;
    default:
        return DownloadNotice::Failure::Interrupted;
    }
}

} // namespace

DownloadJob::DownloadJob(QWebEngineDownloadRequest *request, QString partialPath, QString finalPath, qint64 sizeLimit,
                         const DownloadSite &site, QObject *parent)
    : QObject(parent), m_request(request), m_partialPath(std::move(partialPath)), m_finalPath(std::move(finalPath)),
      m_sizeLimit(sizeLimit), m_noticeId(DownloadNotice::instance().started(QFileInfo(m_finalPath).fileName(), site))
{
    connect(request, &QWebEngineDownloadRequest::receivedBytesChanged, this, &DownloadJob::onProgress);
    connect(request, &QWebEngineDownloadRequest::totalBytesChanged, this, &DownloadJob::onProgress);
    connect(request, &QWebEngineDownloadRequest::stateChanged, this, &DownloadJob::onStateChanged);
    m_sizeWatch.setInterval(kSizeWatchInterval);
    connect(&m_sizeWatch, &QTimer::timeout, this, [this] {
        if (writtenBytes() > m_sizeLimit)
            cutAtLimit();
    });
    // A told size is held to by the engine, and was checked before.
    if (request->totalBytes() <= 0)
        m_sizeWatch.start();
    // The engine is gone (the app quits): whatever it wrote is no file of the user's.
    connect(request, &QObject::destroyed, this, [this] {
        if (!m_ended)
            fail(DownloadNotice::Failure::Interrupted, u"el motor termino"_s);
    });
}

DownloadJob::~DownloadJob()
{
    if (!m_ended)
        QFile::remove(m_partialPath);
}

void DownloadJob::onProgress()
{
    if (!m_request || m_ended)
        return;
    const qint64 received = m_request->receivedBytes();
    const qint64 total = m_request->totalBytes();
    if (received > m_sizeLimit || total > m_sizeLimit) {
        cutAtLimit();
        return;
    }
    if (m_overLimit)
        return;
    DownloadNotice::instance().progressed(m_noticeId, received, total);
}

qint64 DownloadJob::writtenBytes() const
{
    return std::max(QFileInfo(writingNameOf(m_partialPath)).size(), QFileInfo(m_partialPath).size());
}

void DownloadJob::cutAtLimit()
{
    if (m_overLimit || !m_request)
        return;
    m_overLimit = true;
    m_sizeWatch.stop();
    mtLog(u"DESCARGA cancelada (supera el limite de %1 bytes): "_s.arg(m_sizeLimit)
          + QFileInfo(m_finalPath).fileName());
    m_request->cancel();
}

void DownloadJob::onStateChanged(QWebEngineDownloadRequest::DownloadState state)
{
    if (m_ended || !m_request)
        return;
    switch (state) {
    case QWebEngineDownloadRequest::DownloadCompleted:
        // The whole file may have come before the cut took: it is no file
        // of the user's either.
        if (m_overLimit || writtenBytes() > m_sizeLimit)
            fail(DownloadNotice::Failure::TooLarge, u"supera el limite de %1 bytes"_s.arg(m_sizeLimit));
        else
            complete();
        break;
    case QWebEngineDownloadRequest::DownloadCancelled:
        if (m_overLimit)
            fail(DownloadNotice::Failure::TooLarge, u"supera el limite de %1 bytes"_s.arg(m_sizeLimit));
        else
            fail(DownloadNotice::Failure::Interrupted, u"cancelada"_s);
        break;
    case QWebEngineDownloadRequest::DownloadInterrupted:
        fail(failureOf(m_request->interruptReason()), m_request->interruptReasonString());
        // An interrupted download could be resumed; this app does not.
        m_request->cancel();
        break;
    default:
        break;
    }
}

void DownloadJob::complete()
{
    const QFileInfo target(m_finalPath);
    // Another program may have taken the name meanwhile: never overwrite.
    if (target.exists()) {
        const QDir folder = target.absoluteDir();
        const QString name = uniqueDownloadName(
            target.fileName(), [&folder](const QString &candidate) { return folder.exists(candidate); });
        m_finalPath = name.isEmpty() ? QString() : folder.filePath(name);
    }
    if (m_finalPath.isEmpty() || !QFile::rename(m_partialPath, m_finalPath)) {
        fail(DownloadNotice::Failure::Disk, u"no se pudo renombrar "_s + m_partialPath);
        return;
    }
    QFile::setPermissions(m_finalPath, kFilePermissions);
    mtLog(u"DESCARGA fin: "_s + m_finalPath);
    DownloadNotice::instance().finished(m_noticeId, m_finalPath, opensInViewer(m_finalPath));
    end();
}

void DownloadJob::fail(DownloadNotice::Failure failure, const QString &reason)
{
    QFile::remove(m_partialPath);
    mtLog(u"DESCARGA fallo: "_s + QFileInfo(m_finalPath).fileName() + u" ("_s + reason + u')');
    DownloadNotice::instance().failed(m_noticeId, failure, m_sizeLimit);
    end();
}

void DownloadJob::end()
{
    m_sizeWatch.stop();
    m_ended = true;
    emit ended();
}

} // namespace ordalis
