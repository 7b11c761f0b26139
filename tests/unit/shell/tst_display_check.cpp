/*
 * Checks how a graphical platform is chosen from the session's variables and arguments, how a
 * failed choice is put into words, and how the real probes judge sockets and displays. The choice
 * is tested as a table: each row holds a session, the answers of a pretend machine and the
 * expected result, and Machine turns those answers into the probe functions that choosePlatform is
 * given. The wording is tested apart from the choice, from problems built by hand. The last test
 * uses the real probes on sockets it makes in a temporary folder, so it needs neither a compositor
 * nor an X server.
 */
#include "launch/display_check.h"

#include <QFile>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using ordalis::DisplayProblem;

// The choosePlatform table has a column of this type, and QTest columns need a type known to the
// meta-object system. The macro specialises a Qt template, so it has to stand outside any
// namespace.
Q_DECLARE_METATYPE(ordalis::DisplaySession)

namespace {

// What the machine answers, and what was asked.
struct Machine
{
    // The order of the three fields matters: choosePlatform() fills them by position.
    QStringList compositorSockets; // sockets with a compositor behind them
    bool waylandPlugin = true;
    QStringList xServers; // displays that answer

    // The functions capture this and read the lists when they are called, so the Machine has to
    // outlive the probes made from it.
    ordalis::DisplayProbes probes() const
    {
        return {[this](const QString &socket) { return compositorSockets.contains(socket); },
                [this] { return waylandPlugin; }, [this](const QString &display) { return xServers.contains(display); },
                nullptr};
    }
};

// The parameters are ordered by how often the rows set them, not as DisplaySession holds them: the
// two display variables first, then the platform variable, then the two arguments. So
// session(u":5"_s, {}, {}, u"xcb"_s, u":0"_s) means DISPLAY is :5, the platform argument is xcb
// and the display argument is :0.
ordalis::DisplaySession session(QString display, QString waylandDisplay, QString platformVariable = {},
                                QString platformArgument = {}, QString displayArgument = {})
{
    // Filled by position, so a change in the order of DisplaySession's string fields would still
    // compile and quietly mix up the rows.
    return {std::move(platformArgument), std::move(platformVariable), std::move(displayArgument),
            std::move(display),          std::move(waylandDisplay),   u"/run/user/1000"_s};
}

// The runtime folder set in session() joined with the name wayland-0. The two have to change
// together, or no row that names wayland-0 finds its compositor.
const QString kSocket = u"/run/user/1000/wayland-0"_s;

} // namespace

class TestDisplayCheck : public QObject
{
    Q_OBJECT

private slots:
    void choosePlatform_data()
    {
        // The first four columns are the input, the last three the expected choice. Names and
        // types have to match the QFETCH lines of choosePlatform().
        QTest::addColumn<ordalis::DisplaySession>("session");
        QTest::addColumn<QStringList>("compositorSockets");
        QTest::addColumn<bool>("waylandPlugin");
        QTest::addColumn<QStringList>("xServers");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<DisplayProblem>("problem");
        QTest::addColumn<QString>("where");

        const QStringList compositor{kSocket};
        // Only :0 answers in these rows, so a session on :5 stands for a display that is set but
        // silent.
        const QStringList x{u":0"_s};
        const QStringList none;
        QTest::newRow("x11") << session(u":0"_s, {}) << none << true << x << u"xcb"_s << DisplayProblem::None
                             << u":0"_s;
        QTest::newRow("wayland") << session({}, u"wayland-0"_s) << compositor << true << none << u"wayland"_s
                                 << DisplayProblem::None << kSocket;
        // Both displays answer here, so the row fixes the order of preference: Wayland wins over
        // X.
        QTest::newRow("wayland before xwayland") << session(u":0"_s, u"wayland-0"_s) << compositor << true << x
                                                 << u"wayland"_s << DisplayProblem::None << kSocket;
        QTest::newRow("wayland socket as a path")
            << session({}, u"/tmp/w/sock"_s) << QStringList{u"/tmp/w/sock"_s} << true << none << u"wayland"_s
            << DisplayProblem::None << u"/tmp/w/sock"_s;
        // A compositor that listens is not enough without the plugin. With :0 answering, the
        // choice falls back to xcb and no problem is reported.
        QTest::newRow("no wayland plugin, xwayland answers") << session(u":0"_s, u"wayland-0"_s) << compositor << false
                                                             << x << u"xcb"_s << DisplayProblem::None << u":0"_s;
        QTest::newRow("compositor gone, x answers")
            << session(u":0"_s, u"wayland-0"_s) << none << true << x << u"xcb"_s << DisplayProblem::None << u":0"_s;
        QTest::newRow("nothing at all") << session({}, {}) << none << true << none << QString()
                                        << DisplayProblem::NoSession << QString();
        QTest::newRow("x server silent") << session(u":5"_s, {}) << none << true << x << QString()
                                         << DisplayProblem::XServerSilent << u":5"_s;
        QTest::newRow("compositor gone, no DISPLAY") << session({}, u"wayland-0"_s) << none << true << none << QString()
                                                     << DisplayProblem::WaylandCompositorGone << kSocket;
        // With both displays dead, one problem has to be picked, and it is the silent X server. A
        // missing plugin ranks the other way: in "no wayland plugin, x silent" it is reported
        // instead of the X server.
        QTest::newRow("compositor gone, x silent") << session(u":5"_s, u"wayland-0"_s) << none << true << none
                                                   << QString() << DisplayProblem::XServerSilent << u":5"_s;
        QTest::newRow("no wayland plugin, no DISPLAY") << session({}, u"wayland-0"_s) << compositor << false << none
                                                       << QString() << DisplayProblem::WaylandPluginMissing << kSocket;
        QTest::newRow("no wayland plugin, x silent") << session(u":5"_s, u"wayland-0"_s) << compositor << false << none
                                                     << QString() << DisplayProblem::WaylandPluginMissing << kSocket;
        // A socket name needs the runtime folder to be found in.
        ordalis::DisplaySession noRuntime = session({}, u"wayland-0"_s);
        // The compositor still listens on kSocket, but the bare name cannot be turned into that
        // path any more. The problem then carries the name as it was given.
        noRuntime.runtimeDir.clear();
        QTest::newRow("wayland name without a runtime folder")
            << noRuntime << compositor << true << none << QString() << DisplayProblem::WaylandCompositorGone
            << u"wayland-0"_s;

        // What the user names is loaded as named, once its display is there.
        QTest::newRow("named xcb") << session(u":0"_s, u"wayland-0"_s, u"xcb"_s) << compositor << true << x << QString()
                                   << DisplayProblem::None << QString();
        // A named platform gets no fallback: the compositor answers and the plugin is there, yet
        // the missing DISPLAY is reported because xcb was asked for.
        QTest::newRow("named xcb, DISPLAY not set") << session({}, u"wayland-0"_s, u"xcb"_s) << compositor << true << x
                                                    << QString() << DisplayProblem::DisplayNotSet << QString();
        QTest::newRow("named xcb, x silent") << session(u":5"_s, {}, u"xcb"_s) << none << true << x << QString()
                                             << DisplayProblem::XServerSilent << u":5"_s;
        // DISPLAY names the silent :5 and the argument the answering :0, so the lack of a problem
        // shows that the argument's display was the one probed.
        QTest::newRow("-display beats DISPLAY") << session(u":5"_s, {}, {}, u"xcb"_s, u":0"_s) << none << true << x
                                                << QString() << DisplayProblem::None << QString();
        // No compositor listens here, so the row passes because xcb from the argument is checked
        // against :0, not wayland from the variable.
        QTest::newRow("-platform beats the variable") << session(u":0"_s, {}, u"wayland"_s, u"xcb"_s) << none << true
                                                      << x << QString() << DisplayProblem::None << QString();
        QTest::newRow("named wayland, no plugin")
            << session(u":0"_s, u"wayland-0"_s, u"wayland"_s) << compositor << false << x << QString()
            << DisplayProblem::WaylandPluginMissing << kSocket;
        // libwayland's default socket when WAYLAND_DISPLAY is empty.
        QTest::newRow("named wayland, default socket") << session({}, {}, u"wayland-egl"_s) << compositor << true
                                                       << none << QString() << DisplayProblem::None << QString();
        // One usable entry is enough: wayland finds no compositor, xcb finds :0, and the list is
        // left as the user wrote it.
        QTest::newRow("named list, second has its display") << session(u":0"_s, {}, u"wayland;xcb"_s) << none << true
                                                            << x << QString() << DisplayProblem::None << QString();
        // When every entry fails, the problem of the first one is reported, here wayland's.
        // Without a named platform the same two dead displays give XServerSilent.
        QTest::newRow("named list, none has its display")
            << session(u":5"_s, u"wayland-0"_s, u"wayland;xcb"_s) << none << true << none << QString()
            << DisplayProblem::WaylandCompositorGone << kSocket;
        QTest::newRow("named plugin with options") << session(u":0"_s, {}, u"xcb:nograb"_s) << none << true << x
                                                   << QString() << DisplayProblem::None << QString();
        // Plugins that need no session are not ours to check.
        QTest::newRow("named offscreen") << session({}, {}, u"offscreen"_s) << none << true << none << QString()
                                         << DisplayProblem::None << QString();
        QTest::newRow("named vnc argument")
            << session({}, {}, {}, u"vnc"_s) << none << true << none << QString() << DisplayProblem::None << QString();
    }

    void choosePlatform()
    {
        QFETCH(ordalis::DisplaySession, session);
        QFETCH(QStringList, compositorSockets);
        QFETCH(bool, waylandPlugin);
        QFETCH(QStringList, xServers);
        QFETCH(QString, platform);
        QFETCH(DisplayProblem, problem);
        QFETCH(QString, where);

        // Kept in a variable because the probes point back into it while choosePlatform() runs.
        const Machine machine{compositorSockets, waylandPlugin, xServers};
        const ordalis::PlatformChoice choice = ordalis::choosePlatform(session, machine.probes());
        // Empty both when there is a problem and when the user named the platform: a name is
        // filled in only where the choice was left open.
        QCOMPARE(choice.platform, platform);
        QCOMPARE(choice.problem, problem);
        // With no problem, where is not compared, so the sockets and displays in those rows only
        // tell the reader which one answered.
        if (problem != DisplayProblem::None)
            QCOMPARE(choice.where, where);
    }

    // One line that names what is missing, in the user's language.
    void problemsSayWhatIsMissing_data()
    {
        // The line column is compared whole, so a change in wording, punctuation or the program's
        // prefix has to be made here too.
        QTest::addColumn<DisplayProblem>("problem");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("line");

        QTest::newRow("no session, es")
            << DisplayProblem::NoSession << QString() << u"es"_s
            << u"ordalis: no hay sesión gráfica: DISPLAY no está definida y no hay ningún compositor Wayland."_s;
        QTest::newRow("no session, en")
            << DisplayProblem::NoSession << QString() << u"en"_s
            << u"ordalis: no graphical session: DISPLAY is not set and no Wayland compositor is running."_s;
        QTest::newRow("DISPLAY not set") << DisplayProblem::DisplayNotSet << QString() << u"en"_s
                                         << u"ordalis: no graphical session: DISPLAY is not set."_s;
        QTest::newRow("silent, es") << DisplayProblem::XServerSilent << u":5"_s << u"es"_s
                                    << u"ordalis: el servidor X :5 no responde."_s;
        QTest::newRow("silent, en") << DisplayProblem::XServerSilent << u":5"_s << u"en"_s
                                    << u"ordalis: the X server :5 does not answer."_s;
        QTest::newRow("compositor gone")
            << DisplayProblem::WaylandCompositorGone << kSocket << u"en"_s
            << u"ordalis: no graphical session: no Wayland compositor listens on /run/user/1000/wayland-0."_s;
        // The socket is passed along but does not appear in the line: what the user can act on is
        // the package.
        QTest::newRow("no plugin") << DisplayProblem::WaylandPluginMissing << kSocket << u"es"_s
                                   << u"ordalis: esta sesión Wayland necesita el complemento Wayland de Qt "
                                      "(paquete qt6-wayland)."_s;
    }

    void problemsSayWhatIsMissing()
    {
        QFETCH(DisplayProblem, problem);
        QFETCH(QString, where);
        QFETCH(QString, language);
        QFETCH(QString, line);
        // The platform is left empty, as it is in a choice that failed. The text depends on the
        // problem, the place and the language.
        QCOMPARE(ordalis::describeDisplayProblem({{}, problem, where}, language), line);
    }

    // The machine's own probes: a socket is a compositor only while
    // something listens on it; a display number nobody serves is silent.
    void probesOfThisMachine()
    {
        const ordalis::DisplayProbes probes = ordalis::DisplayProbes::ofThisMachine();
        QTemporaryDir dir;
        QVERIFY(dir.isValid());

        QLocalServer compositor;
        QVERIFY(compositor.listen(dir.filePath(u"wayland-1"_s)));
        QVERIFY(probes.waylandCompositorListens(dir.filePath(u"wayland-1"_s)));
        // Closing a QLocalServer also removes its socket file, so the next check sees a path that
        // is gone. The stale file needs a case of its own.
        compositor.close();
        QVERIFY(!probes.waylandCompositorListens(dir.filePath(u"wayland-1"_s)));

        // Left behind by a compositor that ended: the socket file, nobody on it.
        const QByteArray stale = QFile::encodeName(dir.filePath(u"wayland-2"_s));
        // A plain socket is used because closing it leaves its file on disk.
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Copies at most the size of sun_path and always ends the string. A temporary path too
        // long for it would be cut, and the check that the file exists would then fail.
        qstrncpy(address.sun_path, stale.constData(), sizeof address.sun_path);
        // Binding creates the file. listen() is never called, so nobody can be reached on it even
        // before the close.
        QCOMPARE(bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
        close(fd);
        QVERIFY(QFile::exists(dir.filePath(u"wayland-2"_s)));
        QVERIFY(!probes.waylandCompositorListens(dir.filePath(u"wayland-2"_s)));

        // An ordinary file in the socket's place must count as no compositor, and so must the next
        // path, where nothing was ever created.
        QFile plain(dir.filePath(u"wayland-3"_s));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        QVERIFY(!probes.waylandCompositorListens(plain.fileName()));
        QVERIFY(!probes.waylandCompositorListens(dir.filePath(u"wayland-4"_s)));

        // Far above what any test desktop takes.
        QVERIFY(!probes.xServerAnswers(u":4093"_s));
        // Text that is no display name gets a plain no, like a silent server.
        QVERIFY(!probes.xServerAnswers(u"no display at all"_s));
    }
};

// Runs without a GUI application, so the test itself needs no display.
QTEST_GUILESS_MAIN(TestDisplayCheck)
#include "tst_display_check.moc"
