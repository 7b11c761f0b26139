/*
 * Keeps the state of the latest download and turns it into the texts, flags and signals that a
 * view binds to. started() hands out a number, and progressed(), finished() and failed() compare
 * theirs with the one on show, so late reports about a replaced or dismissed download are dropped.
 * An ended download passes through two single-shot timers, the stay and then the fade, and the
 * second one calls dismiss(). Texts are built afresh at each read, so a change of state reaches
 * the view only through changed().
 */
#include "download_notice.h"

#include "base/app_locale.h"
#include "base/app_log.h"
#include "base/lang.h"
#include "platform/url_launcher.h"

#include <QFileInfo>
#include <QLocale>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

QString text(const QString &key)
{
    return Lang::t(key, AppLocale::appLanguage());
}

// Interrupted leaves the switch and shares the last return, which also answers for a value outside
// the enum.
QString failureKey(DownloadNotice::Failure failure)
{
    switch (failure) {
    case DownloadNotice::Failure::TooLarge:
        return u"download_too_large"_s;
    case DownloadNotice::Failure::Network:
        return u"download_network"_s;
    case DownloadNotice::Failure::Server:
        return u"download_server"_s;
    case DownloadNotice::Failure::Disk:
        return u"download_disk"_s;
    case DownloadNotice::Failure::Interrupted:
        break;
    }
    return u"download_interrupted"_s;
}

} // namespace

DownloadNotice::DownloadNotice(QObject *parent) : QObject(parent), m_launcher(&systemUrlLauncher())
{
    m_stay.setSingleShot(true);
    m_stay.setInterval(kStays);
    m_fade.setSingleShot(true);
    m_fade.setInterval(kFades);
    // m_fading is set before changed() goes out, so the view reads it as true while shown() still
    // holds. With the default times the notice goes 6000 + 400 ms after the end.
    connect(&m_stay, &QTimer::timeout, this, [this] {
        m_fading = true;
        m_fade.start();
        emit changed();
    });
    connect(&m_fade, &QTimer::timeout, this, &DownloadNotice::dismiss);
}

DownloadNotice &DownloadNotice::instance()
{
    // Never deleted, so no destructor runs during static teardown, when the application object may
    // be gone.
    static auto *notice = new DownloadNotice;
    return *notice;
}

void DownloadNotice::setUrlLauncher(UrlLauncher *launcher)
{
    // Null brings back the system's launcher, so m_launcher is never null and openLocal() can use
    // it unchecked.
    m_launcher = launcher ? launcher : &systemUrlLauncher();
}

QString DownloadNotice::sizeText(qint64 bytes)
{
    const QLocale locale = AppLocale::locale();
    // One decimal where it says something: "2,5 MB", but "5 MB".
    QString text = locale.formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
    // The blank in the search text makes only a zero that ends the number match: "5,0 MB" loses
    // ",0", while "2,5 MB" has nothing to replace.
    return text.replace(locale.decimalPoint() + u"0 "_s, u" "_s);
}

int DownloadNotice::started(const QString &fileName, const DownloadSite &site)
{
    // The previous download may be staying or fading; its timers would otherwise dismiss this new
    // one.
    stopLeaving();
    // Numbers start at 1, since 0 in m_id means that nothing is shown.
    m_id = ++m_lastId;
    m_phase = Running;
    m_fileName = fileName;
    m_site = site;
    m_path.clear();
    m_openable = false;
    m_received = 0;
    m_total = 0;
    emit changed();
    say();
    return m_id;
}

void DownloadNotice::progressed(int id, qint64 received, qint64 total)
{
    // The phase is checked too, so that a late progress report cannot touch a download that has
    // ended.
    if (id != m_id || m_phase != Running)
        return;
    m_received = received;
    m_total = total;
    emit changed();
}

void DownloadNotice::finished(int id, const QString &path, bool openable)
{
    if (id != m_id)
        return;
    m_phase = Done;
    m_path = path;
    // The name now follows the saved path, which may differ from the name given at the start.
    m_fileName = QFileInfo(path).fileName();
    m_openable = openable;
    // Comes after m_phase is set: stayFromNow() starts no timer while the phase is Running.
    stayFromNow();
    emit changed();
    say();
}

void DownloadNotice::failed(int id, Failure failure, qint64 limitBytes)
{
    if (id != m_id)
        return;
    m_phase = Failed;
    m_failure = failure;
    m_limit = limitBytes;
    stayFromNow();
    emit changed();
    say();
}

void DownloadNotice::say()
{
    emit said(m_fileName + u". "_s + description());
}

// Taking hold stops both timers and undoes a fade under way; letting go starts a full stay, not
// the rest of the old one.
void DownloadNotice::setHeld(bool held)
{
    if (m_held == held)
        return;
    m_held = held;
    emit heldChanged();
    // Remembered first, because stayFromNow() clears m_fading and the view must hear of it.
    const bool wasFading = m_fading;
    stayFromNow();
    if (wasFading != m_fading)
        emit changed();
}

void DownloadNotice::stayFromNow()
{
    stopLeaving();
    if (shown() && m_phase != Running && !m_held)
        m_stay.start();
}

void DownloadNotice::stopLeaving()
{
    m_stay.stop();
    m_fade.stop();
    m_fading = false;
}

QString DownloadNotice::statusText() const
{
    if (!shown())
        return {};
    switch (m_phase) {
    case Running:
        if (m_total > 0)
            return text(u"download_running_of"_s).arg(sizeText(m_received), sizeText(m_total));
        if (m_received > 0)
            return text(u"download_running_size"_s).arg(sizeText(m_received));
        return text(u"download_running"_s);
    case Done:
        // The inner QFileInfo yields the folder's path and the outer one its last part:
        // /home/u/Descargas/a.pdf gives "Descargas".
        return text(u"download_saved_in"_s).arg(QFileInfo(QFileInfo(m_path).absolutePath()).fileName());
    case Failed: {
        QString reason = text(failureKey(m_failure));
        if (m_failure == Failure::TooLarge)
            reason = reason.arg(sizeText(m_limit));
        return text(u"download_failed"_s).arg(reason);
    }
    }
    return {};
}

QString DownloadNotice::siteText() const
{
    if (!shown() || !m_site.foreign)
        return {};
    if (m_site.host.isEmpty())
        return text(u"download_from_unnamed_site"_s);
    return text(u"download_from_site"_s).arg(m_site.host);
}

QString DownloadNotice::description() const
{
    const QString site = siteText();
    return site.isEmpty() ? statusText() : site + u". "_s + statusText();
}

QString DownloadNotice::openLabel() const
{
    return text(u"download_open"_s);
}

QString DownloadNotice::showInFolderLabel() const
{
    return text(u"download_show_in_folder"_s);
}

QString DownloadNotice::closeLabel() const
{
    return text(u"download_close"_s);
}

void DownloadNotice::open()
{
    if (!canOpen())
        return;
    openLocal(m_path);
}

void DownloadNotice::showInFolder()
{
    if (!canShowInFolder())
        return;
    openLocal(QFileInfo(m_path).absolutePath());
}

// Serves both the file and its folder; a path that is gone or a launcher that declines ends in the
// log only.
void DownloadNotice::openLocal(const QString &path)
{
    // The file may have been moved or deleted since.
    if (!QFileInfo::exists(path)) {
        mtLog(u"DESCARGA abrir: ya no existe "_s + path);
        return;
    }
    mtLog(u"DESCARGA abrir: "_s + path);
    if (!m_launcher->openExternal(QUrl::fromLocalFile(path)))
        mtLog(u"DESCARGA abrir: ninguna aplicacion abrio "_s + path);
}

void DownloadNotice::dismiss()
{
    stopLeaving();
    if (!shown())
        return;
    // With m_id at 0, later reports of a download dismissed while running no longer match, so its
    // end stays unannounced. m_lastId is kept, so no number comes back.
    m_id = 0;
    emit changed();
}

} // namespace ordalis
