// Which site a download's notice names: none for the service's own files,
// the host (ASCII, with a given port) for any other.
#include "base/service_config.h"
#include "desktop/download_site.h"

#include <QTest>

using namespace ordalis;
using namespace Qt::StringLiterals;

// Checks how a download's URL is sorted into the service's own or another site's, and which host
// is reported for it. The service's origin is set once for the process, and each row then passes
// one URL to downloadSiteOf() and compares both fields of the result.
class DownloadSiteTest : public QObject
{
    Q_OBJECT

private slots:
    // Has to come before any row, since the rows are judged against this origin; Qt Test runs it
    // first and skips the rest if it fails.
    void initTestCase() { QVERIFY(setServiceOrigin(u"https://turnos.example.com"_s)); }

    void siteOf_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("foreign");
        QTest::addColumn<QString>("host");

        QTest::newRow("the service's file") << u"https://turnos.example.com/recibo.pdf?n=1"_s << false << QString();
        // A blob URL has no host of its own; the origin that counts is the one written after
        // "blob:".
        QTest::newRow("the service's blob") << u"blob:https://turnos.example.com/6f1c"_s << false << QString();
        QTest::newRow("another site") << u"https://anuncios.example.net/x.ics"_s << true << u"anuncios.example.net"_s;
        QTest::newRow("another site's blob")
            << u"blob:https://anuncios.example.net/6f1c"_s << true << u"anuncios.example.net"_s;
        // The whole origin is compared, not the host alone: another port or scheme makes the file
        // foreign.
        QTest::newRow("the service's host on another port")
            << u"https://turnos.example.com:8443/x.pdf"_s << true << u"turnos.example.com:8443"_s;
        QTest::newRow("the service's host without https")
            << u"http://turnos.example.com/x.pdf"_s << true << u"turnos.example.com"_s;
        // A Cyrillic o in the name.
        QTest::newRow("look-alike letters")
            << u"https://turn\u043Es.example.com/x.pdf"_s << true << u"xn--turns-mye.example.com"_s;
        // A data URL names no host, so it counts as foreign with an empty host.
        QTest::newRow("no site") << u"data:text/calendar,BEGIN%3AVCALENDAR"_s << true << QString();
    }

    void siteOf()
    {
        QFETCH(QString, url);
        QFETCH(bool, foreign);
        QFETCH(QString, host);
        const DownloadSite site = downloadSiteOf(QUrl(url));
        QCOMPARE(site.foreign, foreign);
        QCOMPARE(site.host, host);
    }
};

QTEST_GUILESS_MAIN(DownloadSiteTest)
#include "tst_download_site.moc"
