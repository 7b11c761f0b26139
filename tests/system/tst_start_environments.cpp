// The built app started in the environments that real sessions hand to
// programs: folders named wrongly, no display, no home but the password
// database's, a home that cannot keep anything, no session bus, a language
// the app does not speak. The starts that open a window run side by side,
// each with an X server, a session bus and a home of its own; those without
// a display end at once and say why.
#include "demo_service_process.h"
#include "launch/display_check.h"
#include "small_tmpfs.h"
#include "start_fixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;
using namespace ordalis::testing;

namespace {

using Variables = QList<std::pair<QString, QString>>;

constexpr int kIdleSampleMs = 4000;
// Of one core, the app and every process it started.
constexpr double kIdleCpuLimit = 0.05;
// The last thing start-up does: the profile tab's throw-away view.
const QString kStartedLine = u"[MT PERFIL] WEBVIEW WARMUP: ok"_s;
// The notice strip's own colour, and what of it a shown strip covers at
// the least (it spans the window's width, two lines high).
const QRgb kNoticeColour = qRgb(0xFF, 0xF4, 0xE5);
constexpr int kNoticeMinimumPixels = 8000;
// A settings file from an earlier run: 125 %, so one zoom step is 150 %.
const QByteArray kEarlierSettings = "[zoom]\nfactor=1.25\n";

// The built app, or the one ORDALIS_TEST_APP names (an installed one, or
// another build's).
QString appPath()
{
    return qEnvironmentVariable("ORDALIS_TEST_APP", QStringLiteral(ORDALIS_APP_PATH));
}

// The environment without anything that names a display, a bus or folders.
QProcessEnvironment bareEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name :
         {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s, u"XDG_CONFIG_HOME"_s, u"XDG_DATA_HOME"_s,
          u"XDG_CACHE_HOME"_s, u"XDG_RUNTIME_DIR"_s, u"DBUS_SESSION_BUS_ADDRESS"_s, u"XAUTHORITY"_s})
        environment.remove(name);
    environment.insert(u"QTWEBENGINE_DISABLE_SANDBOX"_s, u"1"_s);
    return environment;
}

int pixelsOf(const QImage &image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            count += (line[x] & 0xFFFFFF) == (colour & 0xFFFFFF);
    }
    return count;
}

QString settingsFile(const QString &home)
{
    return home + u"/.config/Ordalis/ordalis.conf"_s;
}

// A mark on an X server's root window: the server drops it when it resets,
// as it does when its last client leaves.
class RootMark
{
public:
    explicit RootMark(const QString &display)
        : m_connection(xcb_connect(display.toLatin1().constData(), nullptr), &xcb_disconnect)
    {}

    bool connected() const { return xcb_connection_has_error(m_connection.get()) == 0; }
    void set() const
    {
        xcb_connection_t *c = m_connection.get();
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, root(), atom(), XCB_ATOM_STRING, 8, 1, "1");
        // A round trip: the server has the mark before this returns.
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
    QByteArray read() const
    {
        xcb_connection_t *c = m_connection.get();
        const Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(c, xcb_get_property(c, 0, root(), atom(), XCB_ATOM_STRING, 0, 16), nullptr),
            &std::free);
        if (!reply)
            return {};
        return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    }

private:
    template <typename T>
    using Reply = std::unique_ptr<T, decltype(&std::free)>;

    xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(m_connection.get())).data->root; }
    xcb_atom_t atom() const
    {
        xcb_connection_t *c = m_connection.get();
        const Reply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 12, "ORDALIS_MARK"), nullptr), &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> m_connection;
};

enum class Disk { Plain, Full, ReadOnly };

// A start that opens the window; "{home}" in a value or a mention stands
// for the start's home.
struct RunningStart
{
    QString tag = {};
    Variables variables = {};
    QStringList unset = {};
    bool sessionBus = true;
    // HOME empty, the account made for the test: its home is only in the
    // password database.
    bool asAccount = false;
    // The home on a small tmpfs of its own, with the settings of an earlier
    // run on it.
    Disk disk = Disk::Plain;
    QStringList consoleMentions = {};
    QString nativeLogMention = {};
};

std::vector<RunningStart> runningStarts()
{
    return {
        {.tag = u"relative folders"_s,
         .variables = {{u"XDG_CONFIG_HOME"_s, u"cfg"_s},
                       {u"XDG_DATA_HOME"_s, u"data"_s},
                       {u"XDG_CACHE_HOME"_s, u"cache"_s},
                       {u"XDG_RUNTIME_DIR"_s, u"run"_s}},
         .consoleMentions = {u"CARPETAS: XDG_CONFIG_HOME=\"cfg\" (no es una ruta absoluta): se usa {home}/.config; "
                             "XDG_DATA_HOME=\"data\" (no es una ruta absoluta): se usa {home}/.local/share; "
                             "XDG_CACHE_HOME=\"cache\" (no es una ruta absoluta): se usa {home}/.cache; "
                             "XDG_RUNTIME_DIR=\"run\" (no es una ruta absoluta): no se usa"_s}},
        {.tag = u"runtime folder that does not exist"_s,
         .variables = {{u"XDG_RUNTIME_DIR"_s, u"/nonexistent/ordalis-runtime"_s}}},
        {.tag = u"empty HOME, the account's home"_s,
         .variables = {{u"HOME"_s, QString()}},
         .asAccount = true,
         .consoleMentions = {u"CARPETAS: HOME (está vacía; se toma la de la cuenta): se usa {home}"_s}},
        {.tag = u"full home"_s,
         .disk = Disk::Full,
         .consoleMentions = {u"ALMACENAMIENTO: no se puede escribir en {home}/.config/Ordalis (disco lleno), "
                             "{home}/.local/share/Ordalis/ordalis/QtWebEngine/ordalis (disco lleno)"_s}},
        {.tag = u"read-only home"_s,
         .disk = Disk::ReadOnly,
         .consoleMentions = {u"ALMACENAMIENTO: no se puede escribir en {home}/.config/Ordalis (solo lectura), "
                             "{home}/.local/share/Ordalis/ordalis/QtWebEngine/ordalis (solo lectura), "
                             "{home}/.cache/Ordalis/ordalis/QtWebEngine/ordalis (solo lectura); solo en memoria "
                             "hasta cerrar la app: los ajustes y las respuestas a los permisos, el inicio de "
                             "sesión, la caché"_s}},
        {.tag = u"no session bus"_s,
         .sessionBus = false,
         .consoleMentions = {u"INSTANCIA: sin bus de sesion"_s},
         .nativeLogMention = u"APNs registro fallo: no hay bus de sesion D-Bus"_s},
        {.tag = u"unknown language"_s,
         .variables = {{u"LANGUAGE"_s, u"fr"_s}, {u"LANG"_s, u"fr_FR.UTF-8"_s}},
         .unset = {u"LC_ALL"_s, u"LC_MESSAGES"_s},
         .consoleMentions = {u"[MT TAB] locale detectado: es"_s}},
    };
}

// One running start and what was seen of it.
struct Started
{
    RunningStart start;
    QString skipped;
    QString setUpFailure;
    QString home;
    QString work;
    std::unique_ptr<TestAccount> account;
    std::unique_ptr<SmallTmpfs> disk;
    std::unique_ptr<XServer> x;
    std::unique_ptr<SessionBus> bus;
    std::unique_ptr<QProcess> app;
    QString out;
    QString err;
    bool settled = false;
    std::optional<double> idleCpuShare;
    int noticePixels = -1;
    QStringList settingsFolderAfterQuit;
    QByteArray settingsAfterQuit;

    QString withHome(const QString &text) const { return QString(text).replace(u"{home}"_s, home); }
    bool running() const { return app && app->state() != QProcess::NotRunning; }
    void read()
    {
        out += QString::fromUtf8(app->readAllStandardOutput());
        err += QString::fromUtf8(app->readAllStandardError());
    }
    QString tail() const { return out.right(2000) + u"\n--- stderr ---\n"_s + err.right(1500); }
    // Keys to the app's window, as a user types them.
    void type(const QString &keys) const
    {
        QProcess xdotool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DISPLAY"_s, x->display());
        xdotool.setProcessEnvironment(environment);
        xdotool.start(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--name"_s, u"^Ordalis$"_s, u"windowfocus"_s,
                                     u"--sync"_s, u"key"_s, u"--clearmodifiers"_s, keys});
        xdotool.waitForFinished(10000);
    }
};

bool waitForAll(const std::vector<std::unique_ptr<Started>> &all, const std::function<bool(Started &)> &done,
                int timeoutMs)
{
    return QTest::qWaitFor(
        [&] {
            bool waiting = false;
            for (const auto &started : all) {
                if (!started->app)
                    continue;
                started->read();
                waiting = waiting || !done(*started);
            }
            return !waiting;
        },
        timeoutMs);
}

} // namespace

class TestStartEnvironments : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void endsWithAMessage_data();
    void endsWithAMessage();
    void runs_data();
    void runs();
    void displayCheckLeavesTheServerUp();
    void cleanupTestCase();

private:
    bool setUp(Started &started);
    QTemporaryDir m_scratch{u"/tmp/ordalis-starts-XXXXXX"_s};
    DemoServiceProcess m_service;
    std::vector<std::unique_ptr<Started>> m_started;
};

// Every start that opens a window, at once; each row then reads its own.
void TestStartEnvironments::initTestCase()
{
    QVERIFY(m_scratch.isValid());
    // A test account must reach its own folders in here.
    QVERIFY(QFile::setPermissions(m_scratch.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                        | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                                        | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                        | QFileDevice::ExeOther));
    QVERIFY(m_service.start());
    for (const RunningStart &start : runningStarts()) {
        auto started = std::make_unique<Started>();
        started->start = start;
        if (!setUp(*started) && started->setUpFailure.isEmpty() && started->skipped.isEmpty())
            started->setUpFailure = u"could not be set up"_s;
        m_started.push_back(std::move(started));
    }
    // A start that does not get there in time fails its own row.
    (void)waitForAll(
        m_started,
        [](Started &started) {
            started.settled = started.settled || started.out.contains(kStartedLine);
            return started.settled || !started.running();
        },
        150000);

    // Once all have settled, over the same seconds.
    std::vector<std::optional<double>> before;
    for (const auto &started : m_started)
        before.push_back(started->settled ? processTreeCpuSeconds(started->app->processId()) : std::nullopt);
    QTest::qWait(kIdleSampleMs);
    for (size_t i = 0; i < m_started.size(); ++i) {
        Started &started = *m_started[i];
        if (!before[i] || !started.running())
            continue;
        if (const std::optional<double> after = processTreeCpuSeconds(started.app->processId()))
            started.idleCpuShare = (*after - *before[i]) * 1000.0 / kIdleSampleMs;
    }

    // What the window shows once the launch overlay has long gone; then a
    // setting changed (a zoom step) and the window closed with its key.
    const QString screenshots = qEnvironmentVariable("ORDALIS_SCREENSHOT_DIR");
    for (const auto &started : m_started) {
        if (!started->settled || !started->running())
            continue;
        const QImage screen = started->x->grab();
        started->noticePixels = screen.isNull() ? -1 : pixelsOf(screen, kNoticeColour);
        if (!screenshots.isEmpty() && started->start.disk != Disk::Plain) {
            QString name = started->start.tag;
            screen.save(QDir(screenshots).filePath(u"start-"_s + name.replace(u' ', u'-') + u".png"_s));
        }
        started->type(u"ctrl+plus"_s);
    }
    (void)waitForAll(
        m_started, [](Started &started) { return !started.running() || started.out.contains(u"] ZOOM: "_s); }, 15000);
    for (const auto &started : m_started) {
        if (started->settled && started->running())
            started->type(u"ctrl+q"_s);
    }
    (void)waitForAll(
        m_started, [](Started &started) { return !started.running(); }, 30000);
    for (const auto &started : m_started) {
        const QDir settings(QFileInfo(settingsFile(started->home)).absolutePath());
        started->settingsFolderAfterQuit = settings.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QFile file(settingsFile(started->home));
        if (file.open(QIODevice::ReadOnly))
            started->settingsAfterQuit = file.readAll();
    }
}

bool TestStartEnvironments::setUp(Started &started)
{
    const RunningStart &start = started.start;
    // Letters and dashes only: a bus address takes no commas.
    QString name = start.tag;
    name.replace(QRegularExpression(u"[^A-Za-z0-9]+"_s), u"-"_s);
    const QString folder = m_scratch.filePath(name);
    started.home = folder + u"/home"_s;
    started.work = folder + u"/work"_s;
    const QString runtime = folder + u"/runtime"_s;
    const QString temporary = folder + u"/tmp"_s;
    for (const QString &path : {started.home, started.work, runtime, temporary}) {
        if (!QDir().mkpath(path))
            return false;
    }
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    if (start.disk != Disk::Plain) {
        started.disk = std::make_unique<SmallTmpfs>();
        started.skipped = started.disk->mount(started.home);
        if (!started.skipped.isEmpty())
            return false;
        QDir().mkpath(QFileInfo(settingsFile(started.home)).absolutePath());
        QFile earlier(settingsFile(started.home));
        if (!earlier.open(QIODevice::WriteOnly) || earlier.write(kEarlierSettings) != kEarlierSettings.size())
            return false;
        earlier.close();
        if (!(start.disk == Disk::Full ? started.disk->fill() : started.disk->makeReadOnly())) {
            started.setUpFailure = u"the small disk could not be filled or made read-only"_s;
            return false;
        }
    }

    QStringList runAs;
    if (start.asAccount) {
        started.account = std::make_unique<TestAccount>();
        started.skipped = started.account->create(started.home);
        if (!started.skipped.isEmpty())
            return false;
        runAs = started.account->runAs();
        for (const QString &path : {folder, started.home, started.work, runtime, temporary}) {
            if (chown(QFile::encodeName(path).constData(), started.account->uid(), started.account->gid()) != 0)
                return false;
        }
    }

    started.x = std::make_unique<XServer>();
    if (!started.x->start()) {
        started.setUpFailure = u"Xvfb did not start"_s;
        return false;
    }
    QProcessEnvironment environment = bareEnvironment();
    environment.insert(u"HOME"_s, started.home);
    environment.insert(u"DISPLAY"_s, started.x->display());
    environment.insert(u"XDG_RUNTIME_DIR"_s, runtime);
    environment.insert(u"TMPDIR"_s, temporary);
    if (start.sessionBus) {
        started.bus = std::make_unique<SessionBus>();
        if (!started.bus->start(folder + u"/bus"_s, runAs)) {
            started.setUpFailure = u"the session bus did not start"_s;
            return false;
        }
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, started.bus->address());
    } else {
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path="_s + folder + u"/no-bus"_s);
    }
    for (const QString &variable : start.unset)
        environment.remove(variable);
    for (const auto &[variable, value] : start.variables)
        environment.insert(variable, started.withHome(value));

    started.app = std::make_unique<QProcess>();
    started.app->setProcessEnvironment(environment);
    started.app->setWorkingDirectory(started.work);
    QStringList command = runAs;
    command << appPath() << u"--service-origin"_s << m_service.origin();
    started.app->start(command.takeFirst(), command);
    return started.app->waitForStarted(10000);
}

void TestStartEnvironments::cleanupTestCase()
{
    for (const auto &started : m_started) {
        if (started->running()) {
            started->app->terminate();
            if (!started->app->waitForFinished(10000))
                started->app->kill();
            started->app->waitForFinished(5000);
        }
    }
    // The buses, servers, disks and accounts go after their apps.
    m_started.clear();
}

// Without a display the app says in one line what is missing and ends
// with status 1: no abort, no core.
void TestStartEnvironments::endsWithAMessage_data()
{
    QTest::addColumn<Variables>("variables");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("line");

    const QString unserved = XServer::unservedDisplay();
    const QString runtime = m_scratch.filePath(u"runtime-without-compositor"_s);
    QDir().mkpath(runtime);
    QTest::newRow("no display") << Variables{{u"LANGUAGE"_s, u"es"_s}} << QStringList{}
                                << u"ordalis: no hay sesión gráfica: DISPLAY no está definida y no hay ningún "
                                   "compositor Wayland."_s;
    QTest::newRow("no display, in English")
        << Variables{{u"LANGUAGE"_s, u"en"_s}} << QStringList{}
        << u"ordalis: no graphical session: DISPLAY is not set and no Wayland compositor is running."_s;
    QTest::newRow("no display, unknown language")
        << Variables{{u"LANGUAGE"_s, u"fr"_s}, {u"LANG"_s, u"fr_FR.UTF-8"_s}} << QStringList{}
        << u"ordalis: no hay sesión gráfica: DISPLAY no está definida y no hay ningún compositor Wayland."_s;
    QTest::newRow("a display nobody serves")
        << Variables{{u"LANGUAGE"_s, u"es"_s}, {u"DISPLAY"_s, unserved}} << QStringList{}
        << u"ordalis: el servidor X %1 no responde."_s.arg(unserved);
    QTest::newRow("a compositor that is gone")
        << Variables{{u"LANGUAGE"_s, u"en"_s}, {u"WAYLAND_DISPLAY"_s, u"wayland-0"_s}, {u"XDG_RUNTIME_DIR"_s, runtime}}
        << QStringList{}
        << u"ordalis: no graphical session: no Wayland compositor listens on %1/wayland-0."_s.arg(runtime);
    QTest::newRow("X11 asked for, DISPLAY not set")
        << Variables{{u"LANGUAGE"_s, u"en"_s}} << QStringList{u"-platform"_s, u"xcb"_s}
        << u"ordalis: no graphical session: DISPLAY is not set."_s;
}

void TestStartEnvironments::endsWithAMessage()
{
    QFETCH(Variables, variables);
    QFETCH(QStringList, arguments);
    QFETCH(QString, line);

    QProcessEnvironment environment = bareEnvironment();
    environment.remove(u"LC_ALL"_s);
    environment.insert(u"HOME"_s, m_scratch.path());
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path="_s + m_scratch.filePath(u"no-bus"_s));
    for (const auto &[name, value] : variables)
        environment.insert(name, value);
    QProcess app;
    app.setProcessEnvironment(environment);
    app.start(appPath(), arguments << u"--service-origin"_s << m_service.origin());
    QVERIFY(app.waitForFinished(30000));
    const QString err = QString::fromUtf8(app.readAllStandardError());
    QVERIFY2(app.exitStatus() == QProcess::NormalExit, qPrintable(err));
    QVERIFY2(app.exitCode() == 1, qPrintable(u"status %1: %2"_s.arg(app.exitCode()).arg(err)));
    QCOMPARE(err, line + u'\n');
}

void TestStartEnvironments::runs_data()
{
    QTest::addColumn<QString>("tag");
    for (const RunningStart &start : runningStarts())
        QTest::newRow(qPrintable(start.tag)) << start.tag;
}

// Each start opens its window and rests once started; keeps its files
// where its folders say (under the home for what it could not use) or, on
// a home that cannot keep them, says so at the top of the window and keeps
// what it had: a full disk leaves the settings file as it was.
void TestStartEnvironments::runs()
{
    QFETCH(QString, tag);
    const auto found = std::find_if(m_started.cbegin(), m_started.cend(),
                                    [&tag](const auto &started) { return started->start.tag == tag; });
    QVERIFY(found != m_started.cend());
    const Started &started = **found;
    if (!started.skipped.isEmpty())
        QSKIP(qPrintable(started.skipped));
    QVERIFY2(started.setUpFailure.isEmpty(), qPrintable(started.setUpFailure));

    QVERIFY2(started.settled, qPrintable(started.tail()));
    QVERIFY2(started.idleCpuShare && *started.idleCpuShare < kIdleCpuLimit,
             qPrintable(u"%1 % of a core over %2 ms after start-up"_s.arg(started.idleCpuShare.value_or(-1) * 100)
                            .arg(kIdleSampleMs)));
    for (const QString &mention : started.start.consoleMentions)
        QVERIFY2(started.out.contains(started.withHome(mention)), qPrintable(started.tail()));

    const bool keeps = started.start.disk == Disk::Plain;
    QVERIFY2(keeps ? started.noticePixels == 0 : started.noticePixels >= kNoticeMinimumPixels,
             qPrintable(u"%1 pixels of the notice on screen"_s.arg(started.noticePixels)));
    QVERIFY2(keeps == !started.out.contains(u"ALMACENAMIENTO: "_s), qPrintable(started.tail()));
    // The earlier run's zoom was read, and the new step held for the session.
    QVERIFY2(started.out.contains(keeps ? u"] ZOOM: 110 %"_s : u"] ZOOM: 150 %"_s), qPrintable(started.tail()));
    QVERIFY2(started.app->exitStatus() == QProcess::NormalExit && started.app->exitCode() == 0,
             qPrintable(started.tail()));

    if (keeps) {
        // The engine's profile and cache, and the settings, in the home's
        // folders; nothing in the working folder.
        for (const QString &folder : {u"{home}/.local/share/Ordalis/ordalis/QtWebEngine/ordalis"_s,
                                      u"{home}/.cache/Ordalis/ordalis/QtWebEngine/ordalis"_s})
            QVERIFY2(QFileInfo(started.withHome(folder)).isDir(), qPrintable(started.withHome(folder)));
        QVERIFY2(started.settingsAfterQuit.contains("factor=1.1"), started.settingsAfterQuit.constData());
    } else {
        // The write the zoom step asked for failed whole: no half-written
        // file, no temporary one left beside it.
        QCOMPARE(started.settingsAfterQuit, kEarlierSettings);
        QCOMPARE(started.settingsFolderAfterQuit.join(u", "_s), u"ordalis.conf"_s);
    }
    QVERIFY2(QDir(started.work).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             qPrintable(QDir(started.work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(u", "_s)));

    if (!started.start.nativeLogMention.isEmpty()) {
        QFile log(started.withHome(u"{home}/.local/share/Ordalis/ordalis/mtgeo.log"_s));
        QVERIFY2(log.open(QIODevice::ReadOnly), qPrintable(log.fileName()));
        const QString lines = QString::fromUtf8(log.readAll());
        QVERIFY2(lines.contains(started.start.nativeLogMention), qPrintable(lines));
    }
}

// The check's connection stays open until the app has its own: an X server
// whose last client leaves resets, and refuses connections meanwhile (on a
// bare server, as under xvfb-run, the app's own connection then failed now
// and then).
void TestStartEnvironments::displayCheckLeavesTheServerUp()
{
    XServer x;
    QVERIFY(x.start());
    auto marker = std::make_unique<RootMark>(x.display());
    QVERIFY(marker->connected());
    marker->set();

    ordalis::DisplayProbes probes = ordalis::DisplayProbes::ofThisMachine();
    QVERIFY(probes.xServerAnswers(x.display()));
    // The check's connection is the server's only client now.
    marker.reset();
    const RootMark app(x.display());
    QVERIFY(app.connected());
    QCOMPARE(app.read(), QByteArray("1"));
    probes.heldConnection.reset();
    QCOMPARE(app.read(), QByteArray("1"));
}

QTEST_GUILESS_MAIN(TestStartEnvironments)
#include "tst_start_environments.moc"
