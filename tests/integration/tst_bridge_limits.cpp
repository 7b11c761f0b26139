// What a page can make the app hold or write through its message channels:
// an oversized message is refused inside the page's process, before it
// reaches this one, and a page refused or logging in a loop costs a line a
// second.
#include "app_harness.h"
#include "base/burst_limited_log.h"
#include "demo_service_process.h"
#include "web/tab_page.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace ordalis;
using namespace ordalis::testing;

namespace {

constexpr int kSlow = 30000;

// The process's peak resident size so far, in KiB (VmHWM).
qint64 peakResidentKiB()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Starts counting the peak resident size afresh from the current size.
bool resetPeakResident()
{
    QFile clearRefs(u"/proc/self/clear_refs"_s);
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

// The time stamp a log line starts with.
QDateTime loggedAt(const QString &line)
{
    return QDateTime::fromString(line.mid(1, 23), u"yyyy-MM-ddTHH:mm:ss.zzz"_s);
}

} // namespace

class BridgeLimitsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_service.start());
        QVERIFY(m_app.start(m_service.origin()));
        QTRY_VERIFY_WITH_TIMEOUT(!m_app.find(u"launchOverlay"_s), kSlow);
        QTRY_COMPARE_WITH_TIMEOUT(explore()->currentUrl(), home(), kSlow);
        QTRY_VERIFY_WITH_TIMEOUT(!explore()->loading(), kSlow);
    }

    // The message is far above the channel's limit: this process never
    // holds it, and the channel still works afterwards.
    void oversizedMessageNeverReachesTheApp()
    {
        const qsizetype mark = m_app.lineMark();
        QVERIFY(m_app.runScript(u"exploreWebView"_s, u"window.__big = 'x'.repeat(64 * 1024 * 1024); true"_s).ok);
        QVERIFY(resetPeakResident());
        const qint64 before = peakResidentKiB();
        QVERIFY(before > 0);

        QVERIFY(m_app
                    .runScript(u"exploreWebView"_s, u"MTLOG.postMessage(window.__big); "
                                                    "MTLOG.postMessage('despues del grande'); true"_s)
                    .ok);
        QVERIFY2(m_app.waitForLineSince(
                     mark, u"CANAL DESCARTADO: MTLOG mensaje de 67108864 caracteres (limite 65536)"_s, kSlow),
                 qPrintable(m_app.lastLines()));
        QVERIFY(m_app.waitForLineSince(mark, u"JS: despues del grande"_s, kSlow));
        const qint64 grownKiB = peakResidentKiB() - before;
        // Decoding it here costs several times its 64 MiB.
        QVERIFY2(grownKiB < 32 * 1024, qPrintable(u"peak grew by %1 KiB"_s.arg(grownKiB)));
        QVERIFY(m_app.runScript(u"exploreWebView"_s, u"delete window.__big; true"_s).ok);
    }

    // A page refused in a loop: every refusal is accounted for, in a
    // handful of lines.
    void refusalsInALoopAreCounted_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("refusal");
        // "localhost" is another origin than the service's "127.0.0.1".
        const QString foreign = u"http://localhost:"_s + QString::number(m_service.port());
        QTest::newRow("another origin's page")
            << foreign + u"/turnos/?n=5&mt_push=0"_s << u"'hola'"_s << u"CANAL RECHAZADO: MTLOG desde "_s + foreign;
        QTest::newRow("oversized from the service's page")
            << home() << u"'x'.repeat(70000)"_s << u"CANAL DESCARTADO: MTLOG mensaje de 70000 caracteres"_s;
    }

    void refusalsInALoopAreCounted()
    {
        QFETCH(QString, address);
        QFETCH(QString, message);
        QFETCH(QString, refusal);
        constexpr int kMessages = 1000;

        QVERIFY(m_app.load(u"exploreWebView"_s, QUrl(address)));
        QTRY_COMPARE_WITH_TIMEOUT(explore()->currentUrl(), address, kSlow);
        QTRY_VERIFY_WITH_TIMEOUT(!explore()->loading(), kSlow);
        // Whatever the page posted on its own has been summed up.
        QTest::qWait(1500);
        const qsizetype mark = m_app.lineMark();
        const ScriptResult posted = m_app.runScript(
            u"exploreWebView"_s,
            u"var m = %1; for (var i = 0; i < %2; ++i) MTLOG.postMessage(m); true"_s.arg(message).arg(kMessages),
            2 * kSlow);
        QVERIFY2(posted.ok, qPrintable(posted.error));
        QTRY_COMPARE_WITH_TIMEOUT(refusalsAccountedFor(m_app.linesSince(mark, refusal)), kMessages, kSlow);
        // A line, then one a second at most.
        const QStringList lines = m_app.linesSince(mark, refusal);
        const qint64 spanSeconds = loggedAt(lines.first()).secsTo(loggedAt(lines.last()));
        QVERIFY2(lines.size() <= 2 + spanSeconds, qPrintable(lines.join(u'\n')));
        QVERIFY(m_app.load(u"exploreWebView"_s, QUrl(home())));
        QTRY_COMPARE_WITH_TIMEOUT(explore()->currentUrl(), home(), kSlow);
    }

    // The service's own page logging in a loop, the same line or a new one
    // each time: every line is accounted for, in a few lines a second.
    void pageLinesInALoopAreCounted_data()
    {
        QTest::addColumn<QString>("message");
        QTest::newRow("the same line") << u"'igual'"_s;
        QTest::newRow("a new line each time") << u"'linea ' + i"_s;
    }

    void pageLinesInALoopAreCounted()
    {
        QFETCH(QString, message);
        constexpr int kMessages = 1000;
        QTest::qWait(1500);
        const qsizetype mark = m_app.lineMark();
        const ScriptResult posted = m_app.runScript(
            u"exploreWebView"_s,
            u"for (var i = 0; i < %2; ++i) MTLOG.postMessage(%1); true"_s.arg(message).arg(kMessages), 2 * kSlow);
        QVERIFY2(posted.ok, qPrintable(posted.error));
        static const QRegularExpression summary(u"REGISTRO LIMITADO: (\\d+) lineas mas"_s);
        const auto accountedFor = [&] {
            int total = refusalsAccountedFor(m_app.linesSince(mark, u"JS: "_s));
            for (const QString &line : m_app.linesSince(mark, u"REGISTRO LIMITADO: "_s))
                total += summary.match(line).captured(1).toInt();
            return total;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(accountedFor() >= kMessages, qPrintable(m_app.lastLines()), kSlow);
        QStringList lines = m_app.linesSince(mark, u"JS: "_s) + m_app.linesSince(mark, u"REGISTRO LIMITADO: "_s);
        std::sort(lines.begin(), lines.end());
        const qint64 spanSeconds = loggedAt(lines.first()).secsTo(loggedAt(lines.last()));
        QVERIFY2(lines.size() <= BurstLimitedLog::kPageLines + 2 * (1 + spanSeconds), qPrintable(lines.join(u'\n')));
    }

    // A frame of the page navigating itself in a loop: its navigation lines
    // are written up to a burst, then counted in a line a second; the page's
    // own navigations are written as they come.
    void frameNavigationsInALoopAreCounted()
    {
        constexpr int kNavigations = 60;
        QTest::qWait(1500);
        const qsizetype mark = m_app.lineMark();
        const QString frame = home() + u"?marco="_s;
        QVERIFY(m_app
                    .runScript(u"exploreWebView"_s,
                               u"var f = document.createElement('iframe'); document.body.appendChild(f);"
                               "window.__n = 0; window.__loop = setInterval(function () {"
                               "  f.src = %1 + (++window.__n);"
                               "  if (window.__n >= %2) clearInterval(window.__loop);"
                               "}, 40); true"_s.arg(jsStringLiteral(frame))
                                   .arg(kNavigations))
                    .ok);
        QCOMPARE(m_app.waitForScriptText(u"exploreWebView"_s, u"window.__n"_s, QString::number(kNavigations)),
                 QString::number(kNavigations));
        static const QRegularExpression summary(u"REGISTRO LIMITADO: (\\d+) lineas mas"_s);
        const auto accountedFor = [&] {
            int total = m_app.linesSince(mark, u"NAV CHECK: "_s + frame).size();
            for (const QString &line : m_app.linesSince(mark, u"REGISTRO LIMITADO: "_s))
                total += summary.match(line).captured(1).toInt();
            return total;
        };
        // Each navigation writes three lines (check, connectivity, decision);
        // the engine may drop a navigation that the next one replaces before
        // asking, so not every one need come. Those beyond the burst are
        // counted, not lost.
        QTRY_VERIFY2_WITH_TIMEOUT(accountedFor() > BurstLimitedLog::kPageLines
                                      && !m_app.linesSince(mark, u"REGISTRO LIMITADO: "_s).isEmpty(),
                                  qPrintable(m_app.lastLines()), kSlow);
        QTest::qWait(2500); // the last counts written
        QStringList lines = m_app.linesSince(mark, frame) + m_app.linesSince(mark, u"CONNECTIVITY"_s)
                            + m_app.linesSince(mark, u"REGISTRO LIMITADO: "_s);
        lines.removeDuplicates();
        std::sort(lines.begin(), lines.end());
        const qint64 spanSeconds = loggedAt(lines.first()).secsTo(loggedAt(lines.last()));
        QVERIFY2(lines.size() <= BurstLimitedLog::kPageLines + 2 * (1 + spanSeconds), qPrintable(lines.join(u'\n')));

        // The page's own navigation: every line, at once.
        const qsizetype own = m_app.lineMark();
        QVERIFY(m_app.load(u"exploreWebView"_s, QUrl(home())));
        QVERIFY(m_app.waitForLineSince(own, u"NAV CHECK: "_s + home(), kSlow));
        QVERIFY(m_app.waitForLineSince(own, u"NAV: "_s + home(), kSlow));
        QVERIFY(m_app.waitForLineSince(own, u"PAGE FINISH: "_s + home(), kSlow));
    }

private:
    TabPage *explore() const { return m_app.find<TabPage>(u"explorePageController"_s); }
    QString home() const { return m_service.origin() + u"/"_s; }

    DemoServiceProcess m_service;
    AppHarness m_app;
};

ORDALIS_INTEGRATION_MAIN(BridgeLimitsTest)
#include "tst_bridge_limits.moc"
