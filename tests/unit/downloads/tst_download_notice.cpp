// The download notice's state: what it says in each phase (in Spanish, the
// test's language), which buttons it offers, and that only the user's button
// opens anything, and only the finished download's file.
#include "desktop/download_notice.h"
#include "page_fakes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace ordalis;
using namespace std::chrono_literals;
using ordalis::test::RecordingUrlLauncher;

namespace {

enum class Step { Start, Progress, Finish, FinishLaunchable, Fail };

struct Event
{
    Step step;
    qint64 received = 0;
    qint64 total = 0;
    DownloadNotice::Failure failure = DownloadNotice::Failure::Interrupted;
};

} // namespace

Q_DECLARE_METATYPE(QList<Event>)

class TestDownloadNotice : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_folder.isValid());
        QDir(m_folder.path()).mkpath(u"Descargas"_s);
        m_file = m_folder.filePath(u"Descargas/recibo.pdf"_s);
        QFile file(m_file);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4");
        file.close();
        m_launcher.opened.clear();
        notice().setUrlLauncher(&m_launcher);
        notice().dismiss();
    }

    void cleanup() { notice().setUrlLauncher(nullptr); }

    void phases_data()
    {
        QTest::addColumn<QList<Event>>("events");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("phase");
        QTest::addColumn<bool>("progressKnown");
        QTest::addColumn<double>("progress");
        QTest::addColumn<bool>("canOpen");
        QTest::addColumn<bool>("canShowInFolder");

        using F = DownloadNotice::Failure;
        const int running = DownloadNotice::Running;
        const int done = DownloadNotice::Done;
        const int failed = DownloadNotice::Failed;
        QTest::newRow("started") << QList<Event>{{Step::Start}} << u"Descargando…"_s << running << false << 0.0 << false
                                 << false;
        QTest::newRow("half of a known size")
            << QList<Event>{{Step::Start}, {Step::Progress, 2'500'000, 5'000'000}} << u"Descargando… 2,5 MB de 5 MB"_s
            << running << true << 0.5 << false << false;
        QTest::newRow("size not told") << QList<Event>{{Step::Start}, {Step::Progress, 1'200'000, -1}}
                                       << u"Descargando… 1,2 MB"_s << running << false << 0.0 << false << false;
        QTest::newRow("more than told") << QList<Event>{{Step::Start}, {Step::Progress, 7'000, 5'000}}
                                        << u"Descargando… 7 kB de 5 kB"_s << running << true << 1.0 << false << false;
        QTest::newRow("saved") << QList<Event>{{Step::Start}, {Step::Progress, 10, 10}, {Step::Finish}}
                               << u"Guardado en Descargas"_s << done << false << 0.0 << true << true;
        QTest::newRow("saved, a program") << QList<Event>{{Step::Start}, {Step::FinishLaunchable}}
                                          << u"Guardado en Descargas"_s << done << false << 0.0 << false << true;
        QTest::newRow("too large") << QList<Event>{{Step::Start}, {Step::Fail, 0, 0, F::TooLarge}}
                                   << u"No se pudo descargar: supera el límite de 200 MB"_s << failed << false << 0.0
                                   << false << false;
        QTest::newRow("connection lost") << QList<Event>{{Step::Start}, {Step::Fail, 0, 0, F::Network}}
                                         << u"No se pudo descargar: se cortó la conexión"_s << failed << false << 0.0
                                         << false << false;
        QTest::newRow("disk") << QList<Event>{{Step::Start}, {Step::Fail, 0, 0, F::Disk}}
                              << u"No se pudo descargar: no se pudo guardar el archivo"_s << failed << false << 0.0
                              << false << false;
        QTest::newRow("no progress after a failure")
            << QList<Event>{{Step::Start}, {Step::Fail, 0, 0, F::Server}, {Step::Progress, 5, 10}}
            << u"No se pudo descargar: el servidor no lo entregó"_s << failed << false << 0.0 << false << false;
    }

    void phases()
    {
        QFETCH(QList<Event>, events);
        QFETCH(QString, status);
        QFETCH(int, phase);
        QFETCH(bool, progressKnown);
        QFETCH(double, progress);
        QFETCH(bool, canOpen);
        QFETCH(bool, canShowInFolder);

        play(events);
        QVERIFY(notice().shown());
        QCOMPARE(notice().statusText(), status);
        QCOMPARE(int(notice().phase()), phase);
        QCOMPARE(notice().progressKnown(), progressKnown);
        QCOMPARE(notice().progress(), progress);
        QCOMPARE(notice().canOpen(), canOpen);
        QCOMPARE(notice().canShowInFolder(), canShowInFolder);
        QCOMPARE(notice().fileName(), u"recibo.pdf"_s);

        // The buttons do nothing that the notice does not offer.
        notice().open();
        notice().showInFolder();
        QList<QUrl> expected;
        if (canOpen)
            expected << QUrl::fromLocalFile(m_file);
        if (canShowInFolder)
            expected << QUrl::fromLocalFile(QFileInfo(m_file).absolutePath());
        QCOMPARE(m_launcher.opened, expected);
    }

    // What a screen reader is told: the name and status as the download
    // starts, ends or fails, never each step of its progress.
    void said_data()
    {
        QTest::addColumn<QList<Event>>("events");
        QTest::addColumn<QStringList>("said");

        QTest::newRow("started") << QList<Event>{{Step::Start}} << QStringList{u"recibo.pdf. Descargando…"_s};
        QTest::newRow("progress, then saved")
            << QList<Event>{{Step::Start}, {Step::Progress, 1, 10}, {Step::Progress, 10, 10}, {Step::Finish}}
            << QStringList{u"recibo.pdf. Descargando…"_s, u"recibo.pdf. Guardado en Descargas"_s};
        QTest::newRow("failed, then a stray report")
            << QList<Event>{{Step::Start},
                            {Step::Fail, 0, 0, DownloadNotice::Failure::Network},
                            {Step::Progress, 5, 10}}
            << QStringList{u"recibo.pdf. Descargando…"_s, u"recibo.pdf. No se pudo descargar: se cortó la conexión"_s};
    }

    void said()
    {
        QFETCH(QList<Event>, events);
        QFETCH(QStringList, said);
        QSignalSpy spy(&notice(), &DownloadNotice::said);
        play(events);
        QStringList heard;
        for (const QList<QVariant> &arguments : std::as_const(spy))
            heard << arguments.at(0).toString();
        QCOMPARE(heard, said);
    }

    // A file of another site says whose it is, running, saved or failed; the
    // service's own files say nothing of the kind.
    void siteLine_data()
    {
        QTest::addColumn<bool>("foreign");
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("site");

        QTest::newRow("the service's") << false << QString() << false << QString();
        QTest::newRow("another site's") << true << u"127.0.0.1:8081"_s << false << u"De otra web: 127.0.0.1:8081"_s;
        QTest::newRow("another site's, failed")
            << true << u"anuncios.example.net"_s << true << u"De otra web: anuncios.example.net"_s;
        QTest::newRow("of no site") << true << QString() << false << u"De otra web"_s;
    }

    void siteLine()
    {
        QFETCH(bool, foreign);
        QFETCH(QString, host);
        QFETCH(bool, fails);
        QFETCH(QString, site);
        const int id = notice().started(u"cita.ics"_s, DownloadSite{foreign, host});
        QCOMPARE(notice().siteText(), site);
        if (fails)
            notice().failed(id, DownloadNotice::Failure::Network);
        else
            notice().finished(id, m_file, true);
        QCOMPARE(notice().siteText(), site);
        QCOMPARE(notice().description(),
                 site.isEmpty() ? notice().statusText() : site + u". "_s + notice().statusText());
        // The next download is told about on its own.
        notice().started(u"recibo.pdf"_s);
        QCOMPARE(notice().siteText(), QString());
    }

    void labels()
    {
        QCOMPARE(notice().openLabel(), u"Abrir"_s);
        QCOMPARE(notice().showInFolderLabel(), u"Mostrar en la carpeta"_s);
    }

    // The notice shows the latest download: what an older one reports
    // afterwards changes nothing, and its file is not the one opened.
    void newerDownloadWins()
    {
        const int older = notice().started(u"viejo.pdf"_s);
        const int newer = notice().started(u"recibo.pdf"_s);
        QSignalSpy changed(&notice(), &DownloadNotice::changed);
        QSignalSpy said(&notice(), &DownloadNotice::said);
        notice().finished(older, m_folder.filePath(u"viejo.pdf"_s), true);
        notice().failed(older, DownloadNotice::Failure::Network);
        notice().progressed(older, 1, 2);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(said.size(), 0);
        QCOMPARE(notice().phase(), DownloadNotice::Running);
        QCOMPARE(notice().fileName(), u"recibo.pdf"_s);

        notice().finished(newer, m_file, true);
        notice().open();
        QCOMPARE(m_launcher.opened, QList<QUrl>{QUrl::fromLocalFile(m_file)});
    }

    // Nothing opens on its own, and a file gone since is not handed to the
    // desktop (whatever took its place might be).
    void opensOnlyOnTheButtonAndOnlyWhatIsThere()
    {
        const int id = notice().started(u"recibo.pdf"_s);
        notice().finished(id, m_file, true);
        QCOMPARE(m_launcher.opened, QList<QUrl>());
        QVERIFY(QFile::remove(m_file));
        notice().open();
        QCOMPARE(m_launcher.opened, QList<QUrl>());
        notice().showInFolder();
        QCOMPARE(m_launcher.opened.size(), 1);
    }

    void dismissHidesAndLaterReportsStayHidden()
    {
        const int id = notice().started(u"recibo.pdf"_s);
        notice().dismiss();
        QVERIFY(!notice().shown());
        QCOMPARE(notice().statusText(), QString());
        notice().finished(id, m_file, true);
        QVERIFY(!notice().shown());
        notice().open();
        QCOMPARE(m_launcher.opened, QList<QUrl>());
    }

    // An ended download stays a while, then fades and goes; a running one
    // stays as long as it runs.
    void endedDownloadGoesAfterItsStay_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("saved") << false;
        QTest::newRow("failed") << true;
    }

    void endedDownloadGoesAfterItsStay()
    {
        QFETCH(bool, fails);
        notice().setStays(150ms);
        const int id = notice().started(u"recibo.pdf"_s);
        QTest::qWait(400);
        QVERIFY(notice().shown());
        QVERIFY(!notice().fading());

        if (fails)
            notice().failed(id, DownloadNotice::Failure::Network);
        else
            notice().finished(id, m_file, true);
        QTRY_VERIFY_WITH_TIMEOUT(notice().fading(), 2000);
        QVERIFY(notice().shown());
        QTRY_VERIFY_WITH_TIMEOUT(!notice().shown(), 2000);
        QVERIFY(!notice().fading());
        notice().setStays(DownloadNotice::kStays);
    }

    // Held (the pointer over it), it stays, a fade under way included; let
    // go, its stay starts again. A newer download starts afresh.
    void heldNoticeStays()
    {
        notice().setStays(150ms);
        int id = notice().started(u"recibo.pdf"_s);
        notice().finished(id, m_file, true);
        QTRY_VERIFY_WITH_TIMEOUT(notice().fading(), 2000);
        notice().setHeld(true);
        QVERIFY(!notice().fading());
        QTest::qWait(800);
        QVERIFY(notice().shown());
        QVERIFY(!notice().fading());

        notice().setHeld(false);
        QElapsedTimer released;
        released.start();
        QTRY_VERIFY_WITH_TIMEOUT(!notice().shown(), 2000);
        QVERIFY(released.elapsed() >= 150 + DownloadNotice::kFades.count() - 20);

        id = notice().started(u"recibo.pdf"_s);
        notice().finished(id, m_file, true);
        QTRY_VERIFY_WITH_TIMEOUT(notice().fading(), 2000);
        notice().started(u"otro.pdf"_s);
        QVERIFY(!notice().fading());
        QTest::qWait(800);
        QVERIFY(notice().shown());
        notice().setStays(DownloadNotice::kStays);
    }

private:
    static DownloadNotice &notice() { return DownloadNotice::instance(); }

    void play(const QList<Event> &events)
    {
        int id = 0;
        for (const Event &event : events) {
            switch (event.step) {
            case Step::Start:
                id = notice().started(u"recibo.pdf"_s);
                break;
            case Step::Progress:
                notice().progressed(id, event.received, event.total);
                break;
            case Step::Finish:
                notice().finished(id, m_file, true);
                break;
            case Step::FinishLaunchable:
                notice().finished(id, m_file, false);
                break;
            case Step::Fail:
                notice().failed(id, event.failure, 200'000'000);
                break;
            }
        }
    }

    QTemporaryDir m_folder;
    QString m_file;
    RecordingUrlLauncher m_launcher;
};

QTEST_GUILESS_MAIN(TestDownloadNotice)
#include "tst_download_notice.moc"
