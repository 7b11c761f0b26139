#pragma once

#include "download_notice.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <QWebEngineDownloadRequest>

namespace ordalis {

// One accepted download, from the engine's first byte to the file under its
// own name: the engine writes a partial file, which is renamed once whole and
// removed when the download fails or is cancelled. Past the size limit the
// download is cancelled, as the bytes come when the server did not tell its
// size. Reports to the download notice and the app log; ended() once it is
// over either way.
class DownloadJob : public QObject
{
    Q_OBJECT

public:
    // request: accepted, writing to partialPath; finalPath is where the file
    // goes; site: where its bytes come from, for the notice.
    DownloadJob(QWebEngineDownloadRequest *request, QString partialPath, QString finalPath, qint64 sizeLimit,
                const DownloadSite &site, QObject *parent = nullptr);
    ~DownloadJob() override;

    QString finalPath() const { return m_finalPath; }

signals:
    void ended();

private:
    void onProgress();
    void onStateChanged(QWebEngineDownloadRequest::DownloadState state);
    // What the engine has written so far, read from the disk.
    qint64 writtenBytes() const;
    void cutAtLimit();
    void complete();
    void fail(DownloadNotice::Failure failure, const QString &reason);
    void end();

    QPointer<QWebEngineDownloadRequest> m_request;
    QString m_partialPath;
    QString m_finalPath;
    qint64 m_sizeLimit;
    int m_noticeId;
    // Looks at the written file between the engine's progress reports.
    QTimer m_sizeWatch;
    bool m_overLimit = false;
    bool m_ended = false;
};

} // namespace ordalis
