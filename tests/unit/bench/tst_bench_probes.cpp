// The benchmark processes' own logic, without a web engine: commands read
// from stdin, waiting in nested event loops, time stamps for console lines,
// what counts as a title shown or a burst complete, and the object census.
#include "bench_commands.h"
#include "burst_tally.h"
#include "command_reader.h"
#include "event_wait.h"
#include "line_clock.h"
#include "object_census.h"
#include "title_shown_detector.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace ordalis::bench;

namespace {

// Writes down each command as the words it was called with.
class RecordingCommands : public BenchCommands
{
public:
    QStringList calls;

    void nav(const QString &path) override { calls.append(u"nav "_s + path); }
    void open(const QString &path) override { calls.append(u"open "_s + path); }
    void closeAll() override { calls.append(u"close_all"_s); }
    void turnos() override { calls.append(u"turnos"_s); }
    void burst(int count) override { calls.append(u"burst "_s + QString::number(count)); }
    void soak(int cycles, const QString &path) override
    {
        calls.append(u"soak "_s + QString::number(cycles) + u' ' + path);
    }
    void counts() override { calls.append(u"counts"_s); }
    void quit() override { calls.append(u"quit"_s); }
};

} // namespace

namespace ordalis::censustest {
// Stand-ins for the app's classes (their names start with "ordalis::").
class Leaf : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
};
class Branch : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
};
} // namespace ordalis::censustest

// Puts a pipe where standard input was, for the life of the fixture.
class StdinPipe
{
public:
    StdinPipe()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        m_saved = ::dup(STDIN_FILENO);
        ::dup2(fds[0], STDIN_FILENO);
        ::close(fds[0]);
        m_writeEnd = fds[1];
    }
    ~StdinPipe()
    {
        closeWriteEnd();
        if (m_saved >= 0) {
            ::dup2(m_saved, STDIN_FILENO);
            ::close(m_saved);
        }
    }
    bool isOpen() const { return m_writeEnd >= 0; }
    void write(const QByteArray &bytes) const
    {
        QCOMPARE_EQ(::write(m_writeEnd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    }
    void closeWriteEnd()
    {
        if (m_writeEnd >= 0)
            ::close(m_writeEnd);
        m_writeEnd = -1;
    }

private:
    int m_saved = -1;
    int m_writeEnd = -1;
};

class BenchProbesTest : public QObject
{
    Q_OBJECT

private slots:
    void commandsAreSplitIntoWordsAndPartialLinesWait()
    {
        StdinPipe input;
        QVERIFY(input.isOpen());
        QList<QStringList> received;
        CommandReader reader([&](const QStringList &words) { received.append(words); });
        input.write("nav /negocio/barberia-sur\n  \nsoak 5");
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.at(0), QStringList({u"nav"_s, u"/negocio/barberia-sur"_s}));
        // The blank line is no command; the unfinished one waits for its end.
        QTest::qWait(50);
        QCOMPARE(received.size(), 1);
        input.write(" /x\n");
        QTRY_COMPARE(received.size(), 2);
        QCOMPARE(received.at(1), QStringList({u"soak"_s, u"5"_s, u"/x"_s}));
    }

    void aCommandArrivingWhileOneWaitsRunsAfterIt()
    {
        StdinPipe input;
        QVERIFY(input.isOpen());
        QStringList trace;
        CommandReader reader([&](const QStringList &words) {
            trace.append(u"begin "_s + words.at(0));
            if (words.at(0) == "slow"_L1) {
                // The second command arrives while this one waits in a
                // nested loop, as a benchmark step does.
                input.write("fast\n");
                waitUntil([] { return false; }, 100, 5);
            }
            trace.append(u"end "_s + words.at(0));
        });
        input.write("slow\n");
        QTRY_COMPARE(trace.size(), 4);
        QCOMPARE(trace, QStringList({u"begin slow"_s, u"end slow"_s, u"begin fast"_s, u"end fast"_s}));
    }

    void closedInputIsReported()
    {
        StdinPipe input;
        QVERIFY(input.isOpen());
        CommandReader reader([](const QStringList &) {});
        QSignalSpy ended(&reader, &CommandReader::endOfInput);
        input.closeWriteEnd();
        QTRY_COMPARE(ended.size(), 1);
    }

    void waitUntilSeesTheConditionOrGivesUp()
    {
        bool flag = false;
        QTimer::singleShot(30, [&] { flag = true; });
        QVERIFY(waitUntil([&] { return flag; }, 2000));
        QVERIFY(!waitUntil([] { return false; }, 30));
    }

    void waitUntilDeletesWhatWasDeletedLaterInAnOuterLoop()
    {
        // A command handler runs inside the main loop and waits in a nested
        // one: objects it deletes later (a closed view, a popped page) must
        // still go while it waits.
        QPointer<QObject> doomed = new QObject;
        bool gone = false;
        QEventLoop outer;
        QTimer::singleShot(0, &outer, [&] {
            doomed->deleteLater();
            gone = waitUntil([&] { return doomed.isNull(); }, 1000);
            outer.quit();
        });
        outer.exec();
        QVERIFY(gone);
    }

    void lineClockStampsOnlyLinesNewSinceTheLastPoll()
    {
        QStringList lines;
        LineClock clock(lines);
        lines << u"[MT] PAGE START: a"_s << u"[MT] PAGE FINISH: a"_s;
        clock.poll(10.0);
        lines << u"[MT] Push init: b"_s;
        // Not seen until the next poll.
        QCOMPARE(clock.size(), 2);
        QCOMPARE(clock.find(u"Push init"), -1);
        clock.poll(25.0);
        QCOMPARE(clock.size(), 3);
        QCOMPARE(clock.stamp(0), 10.0);
        QCOMPARE(clock.stamp(1), 10.0);
        QCOMPARE(clock.stamp(2), 25.0);
        QCOMPARE(clock.find(u"PAGE"), 0);
        QCOMPARE(clock.find(u"PAGE", 1), 1);
        QCOMPARE(clock.find(u"PAGE", 2), -1);
        // A cleared list starts again.
        lines.clear();
        lines << u"again"_s;
        clock.poll(40.0);
        QCOMPARE(clock.size(), 1);
        QCOMPARE(clock.stamp(0), 40.0);
    }

    void titleShows_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("shownAt");
        QTest::addColumn<QString>("title");

        const QString p = u"[2025-01-01T10:00:00.000] [MT] "_s;
        QTest::newRow("read after the slide-in")
            << QStringList{p + u"TITLE meta=Barbería Sur"_s, p + u"TITLE gated lista=true valor=Barbería Sur"_s} << 1
            << u"Barbería Sur"_s;
        QTest::newRow("read during the slide-in, shown when it completes")
            << QStringList{p + u"TITLE gated lista=false valor=La Esquina"_s,
                           p + u"TITLE transicion status=forward pendiente=La Esquina"_s,
                           p + u"TITLE transicion status=completed pendiente=La Esquina"_s}
            << 2 << u"La Esquina"_s;
        QTest::newRow("slide-in done before any read")
            << QStringList{p + u"TITLE transicion status=completed pendiente=null"_s,
                           p + u"TITLE gated lista=true valor=Clínica"_s}
            << 1 << u"Clínica"_s;
        QTest::newRow("held back and never released")
            << QStringList{p + u"TITLE gated lista=false valor=X"_s} << -1 << QString();
        QTest::newRow("empty title shows nothing")
            << QStringList{p + u"TITLE doc="_s, p + u"TITLE gated lista=true valor="_s} << -1 << QString();
        QTest::newRow("empty pending title shows nothing")
            << QStringList{p + u"TITLE gated lista=false valor="_s,
                           p + u"TITLE transicion status=completed pendiente="_s}
            << -1 << QString();
        QTest::newRow("the first title counts")
            << QStringList{p + u"TITLE gated lista=true valor=A"_s, p + u"TITLE gated lista=true valor=B"_s} << 0
            << u"A"_s;
    }

    void titleShows()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, shownAt);
        QFETCH(QString, title);
        TitleShownDetector detector;
        int at = -1;
        for (int i = 0; i < lines.size(); ++i) {
            if (detector.feed(lines.at(i))) {
                QCOMPARE(at, -1);
                at = i;
            }
        }
        QCOMPARE(at, shownAt);
        QCOMPARE(detector.shown(), shownAt >= 0);
        QCOMPARE(detector.title(), title);
    }

    void burstTally_data()
    {
        QTest::addColumn<int>("expected");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("distinct");
        QTest::addColumn<int>("duplicates");
        QTest::addColumn<int>("foreign");
        QTest::addColumn<bool>("lastArrived");
        QTest::addColumn<bool>("inOrder");

        QTest::newRow("all, in order") << 3 << QStringList{u"b0"_s, u"b1"_s, u"b2"_s} << 3 << 0 << 0 << true << true;
        QTest::newRow("one lost") << 3 << QStringList{u"b0"_s, u"b2"_s} << 2 << 0 << 0 << true << true;
        QTest::newRow("the last lost") << 3 << QStringList{u"b0"_s, u"b1"_s} << 2 << 0 << 0 << false << true;
        QTest::newRow("one twice") << 3 << QStringList{u"b0"_s, u"b1"_s, u"b1"_s, u"b2"_s} << 3 << 1 << 0 << true
                                   << true;
        QTest::newRow("out of order") << 3 << QStringList{u"b1"_s, u"b0"_s, u"b2"_s} << 3 << 0 << 0 << true << false;
        QTest::newRow("not ours") << 3 << QStringList{u"HOOK OK"_s, u"b"_s,   u"b-1"_s,
                                                      u"b+1"_s,     u"b01"_s, u"bx"_s,
                                                      u"b1 "_s,     u"b3"_s,  u"click: \"bench\""_s}
                                  << 0 << 0 << 9 << false << true;
    }

    void burstTally()
    {
        QFETCH(int, expected);
        QFETCH(QStringList, messages);
        BurstTally tally(expected);
        for (const QString &message : messages)
            tally.add(message);
        QTEST(tally.distinct(), "distinct");
        QTEST(tally.duplicates(), "duplicates");
        QTEST(tally.foreign(), "foreign");
        QTEST(tally.lastArrived(), "lastArrived");
        QTEST(tally.inOrder(), "inOrder");
        QCOMPARE(tally.missing(), expected - tally.distinct());
        QCOMPARE(tally.complete(), tally.distinct() == expected);
    }

    void qmlClassNamesLoseTheEngineSuffix_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("base");
        QTest::newRow("component") << u"TabsView_QMLTYPE_12"_s << u"TabsView"_s;
        QTest::newRow("component declared on another") << u"ShellWebView_QMLTYPE_2_QML_5"_s << u"ShellWebView"_s;
        QTest::newRow("inline component") << u"AvatarCircle_RoundImage_QMLTYPE_7"_s << u"AvatarCircle_RoundImage"_s;
        QTest::newRow("C++ class") << u"ordalis::Tabs"_s << u"ordalis::Tabs"_s;
        QTest::newRow("name with a number") << u"Layer_2"_s << u"Layer_2"_s;
    }

    void qmlClassNamesLoseTheEngineSuffix()
    {
        QFETCH(QString, className);
        QTEST(ObjectCensus::baseClassName(className), "base");
    }

    void qmldirNamesTheComponents()
    {
        const QString qmldir = u"module Ordalis.App\n"
                               "typeinfo App.qmltypes\n"
                               "prefer :/Ordalis/App/\n"
                               "depends QtQuick\n"
                               "TabsView 1.0 qml/TabsView.qml\n"
                               "singleton Theme 1.0 qml/Theme.qml\n"
                               "PuntoLatido 1.0 PuntoLatido.qml\n"
                               "plugin appplugin\n"_s;
        QCOMPARE(ObjectCensus::qmlTypesFromQmldir(qmldir),
                 QSet<QString>({u"TabsView"_s, u"Theme"_s, u"PuntoLatido"_s}));
    }

    // Both sides share one reading of the protocol: the arguments each
    // command takes, and nothing run for a line that does not fit.
    void commandsReachTheirHandler_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("call");
        QTest::newRow("nav") << QStringList{u"nav"_s, u"/a"_s} << u"nav /a"_s;
        QTest::newRow("open") << QStringList{u"open"_s, u"/b"_s} << u"open /b"_s;
        QTest::newRow("close_all") << QStringList{u"close_all"_s} << u"close_all"_s;
        QTest::newRow("turnos") << QStringList{u"turnos"_s} << u"turnos"_s;
        QTest::newRow("burst") << QStringList{u"burst"_s, u"10000"_s} << u"burst 10000"_s;
        QTest::newRow("soak") << QStringList{u"soak"_s, u"200"_s, u"/c"_s} << u"soak 200 /c"_s;
        QTest::newRow("counts") << QStringList{u"counts"_s} << u"counts"_s;
        QTest::newRow("quit") << QStringList{u"quit"_s} << u"quit"_s;
        QTest::newRow("nav without a path") << QStringList{u"nav"_s} << QString();
        QTest::newRow("soak without a path") << QStringList{u"soak"_s, u"200"_s} << QString();
        QTest::newRow("quit with an argument") << QStringList{u"quit"_s, u"now"_s} << QString();
        QTest::newRow("unknown") << QStringList{u"fly"_s} << QString();
        QTest::newRow("empty line") << QStringList{} << QString();
    }

    void commandsReachTheirHandler()
    {
        QFETCH(QStringList, words);
        QFETCH(QString, call);
        RecordingCommands commands;
        dispatchBenchCommand(commands, words);
        QCOMPARE(commands.calls, call.isEmpty() ? QStringList() : QStringList{call});
    }

    void censusCountsOurObjectsOnce()
    {
        using namespace ordalis::censustest;
        QObject root;
        auto *branch = new Branch(&root);
        new Leaf(branch);
        new Leaf(branch);
        new Leaf(&root);
        new QTimer(branch);
        const ObjectCensus census(u"ordalis::"_s, {u"AvatarCircle"_s});
        // A root that is also below another root is not counted twice.
        const QMap<QString, int> counts = census.count({&root, branch, nullptr});
        const QMap<QString, int> expected{{u"ordalis::censustest::Branch"_s, 1}, {u"ordalis::censustest::Leaf"_s, 3}};
        QCOMPARE(counts, expected);
        QVERIFY(census.isOurs(u"AvatarCircle"_s));
        QVERIFY(census.isOurs(u"AvatarCircle_RoundImage"_s));
        QVERIFY(!census.isOurs(u"QQuickRectangle"_s));
        QVERIFY(!census.isOurs(u"Button"_s));
    }
};

QTEST_GUILESS_MAIN(BenchProbesTest)
#include "tst_bench_probes.moc"
