#pragma once

#include "base/qml_singleton.h"
#include "download_site.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <algorithm>
#include <chrono>

class QQmlEngine;
class QJSEngine;

namespace ordalis {

class UrlLauncher;

// The small notice at the bottom of the window that tells the user about the
// latest download (DownloadNoticeView.qml binds to it): its progress, where it
// was saved, or why it failed. Opening the file or its folder happens only
// here, on the user's click; a newer download replaces the one on show. A
// few seconds after the download ended it fades and goes, so that it does
// not cover the page for good; not while the user holds it (the pointer
// over it, the keys on one of its buttons).
class DownloadNotice : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    // On its way out: the view fades it.
    Q_PROPERTY(bool fading READ fading NOTIFY changed)
    Q_PROPERTY(bool held READ held WRITE setHeld NOTIFY heldChanged)
    Q_PROPERTY(Phase phase READ phase NOTIFY changed)
    Q_PROPERTY(QString fileName READ fileName NOTIFY changed)
    Q_PROPERTY(QString siteText READ siteText NOTIFY changed)
    Q_PROPERTY(QString description READ description NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(bool progressKnown READ progressKnown NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(bool canOpen READ canOpen NOTIFY changed)
    Q_PROPERTY(bool canShowInFolder READ canShowInFolder NOTIFY changed)
    Q_PROPERTY(QString openLabel READ openLabel CONSTANT)
    Q_PROPERTY(QString showInFolderLabel READ showInFolderLabel CONSTANT)
    Q_PROPERTY(QString closeLabel READ closeLabel CONSTANT)

public:
    enum Phase { Running, Done, Failed };
    Q_ENUM(Phase)
    // Why a download failed, as the user reads it.
    enum class Failure { TooLarge, Network, Server, Disk, Interrupted };
    // How long an ended download stays, and how long it takes to fade.
    static constexpr std::chrono::milliseconds kStays{6000};
    static constexpr std::chrono::milliseconds kFades{400};

    static DownloadNotice &instance();
    static DownloadNotice *create(QQmlEngine *, QJSEngine *) { return keptQmlSingleton(instance()); }

    // A download started under fileName, from site; the number names it in
    // the calls below. Reports about any but the latest download change
    // nothing shown.
    int started(const QString &fileName, const DownloadSite &site = {});
    // total is negative or 0 when the server did not say.
    void progressed(int id, qint64 received, qint64 total);
    // Saved as path. openable: the file is one a viewer shows, not something
    // the desktop would run.
    void finished(int id, const QString &path, bool openable);
    // limitBytes: the size limit, for TooLarge.
    void failed(int id, Failure failure, qint64 limitBytes = 0);

    bool shown() const { return m_id != 0; }
    bool fading() const { return m_fading; }
    bool held() const { return m_held; }
    void setHeld(bool held);
    Phase phase() const { return m_phase; }
    QString fileName() const { return m_fileName; }
    // "De otra web: host" for a file that is not the service's; empty for its own.
    QString siteText() const;
    QString statusText() const;
    // What assistive technology reads besides the name: the site and the status.
    QString description() const;
    bool progressKnown() const { return m_phase == Running && m_total > 0; }
    double progress() const { return progressKnown() ? std::min(1.0, double(m_received) / double(m_total)) : 0.0; }
    bool canOpen() const { return m_phase == Done && m_openable; }
    bool canShowInFolder() const { return m_phase == Done; }
    QString openLabel() const;
    QString showInFolderLabel() const;
    QString closeLabel() const;

    // The user's buttons.
    Q_INVOKABLE void open();
    Q_INVOKABLE void showInFolder();
    Q_INVOKABLE void dismiss();

    // Where files and folders are opened (tests hand in fakes).
    void setUrlLauncher(UrlLauncher *launcher);
    // How long an ended download stays (tests shorten it).
    void setStays(std::chrono::milliseconds stays) { m_stay.setInterval(stays); }

    static QString sizeText(qint64 bytes);

signals:
    void changed();
    void heldChanged();
    // For a screen reader, as the download starts, ends or fails (not at
    // each step of its progress): its name and what the notice says.
    void said(const QString &text);

private:
    explicit DownloadNotice(QObject *parent = nullptr);

    void openLocal(const QString &path);
    void say();
    // Counts the stay from now, once the download has ended.
    void stayFromNow();
    void stopLeaving();

    UrlLauncher *m_launcher;
    int m_lastId = 0;
    int m_id = 0; // the download on show; 0: none
    Phase m_phase = Running;
    QString m_fileName;
    DownloadSite m_site;
    QString m_path;
    bool m_openable = false;
    qint64 m_received = 0;
    qint64 m_total = 0;
    Failure m_failure = Failure::Interrupted;
    qint64 m_limit = 0;
    bool m_fading = false;
    bool m_held = false;
    QTimer m_stay;
    QTimer m_fade;
};

} // namespace ordalis
