#include "app_harness.h"

#include "base/app_locale.h"
#include "base/qml_setup.h"
#include "base/service_config.h"
#include "base/session_settings.h"
#include "base/toolkit_translations.h"
#include "launch/app_delegate.h"
#include "launch/file_dialog_theme.h"
#include "location/geo_scheme_handler.h"
#include "web/frame_reports.h"
#include "web/kept_storage.h"
#include "web/spell_check.h"
#include "web/web_view_adapter.h"
#include "window/deferred_app_content.h"
#include "window/desktop_identity.h"
#include "window/main_window.h"
#include "window/page_accessibility.h"
#include "window/scene_graph_backend.h"
#include "window/storage_notice.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QProcess>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

using namespace Qt::StringLiterals;

namespace ordalis::testing {

void prepareProcess()
{
    // Every test process starts with an empty profile (no cookies, no cache).
    static QTemporaryDir home;
    qputenv("XDG_DATA_HOME", (home.path() + u"/data"_s).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + u"/cache"_s).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + u"/config"_s).toUtf8());
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    GeoSchemeHandler::registerScheme();
    FrameReports::registerScheme();
    // As the app does: pages' content is in the accessibility tree.
    exposePagesToAssistiveTechnology();
    QtWebEngineQuick::initialize();
    QLoggingCategory::setFilterRules(u"qt.webenginecontext=false"_s);
    chooseFileDialogTheme();
}

void prepareApplication()
{
    QGuiApplication::setApplicationName(u"ordalis-integration"_s);
    QGuiApplication::setOrganizationName(u"Ordalis"_s);
    // The desktop entry and icon, as the app names itself.
    nameTheAppForTheDesktop();
    QQuickStyle::setStyle(u"Basic"_s);
    installToolkitTranslations(*QCoreApplication::instance(), AppLocale::appLanguage());
    SpellCheck::prepare(QString::fromUtf8(ORDALIS_DICTIONARIES_DIR));
    // As the app holds its settings and checks what it can keep.
    static const SessionSettings sessionSettings;
    KeptStorage::startCheckingThisRun();
    StorageNotice::instance().announce(KeptStorage::current());
    // The renderer the app would pick on this machine.
    chooseSceneGraphBackend();
    forceLightAppearance();
}

AppHarness::AppHarness() = default;

AppHarness::~AppHarness()
{
    m_mainWindow.reset();
    m_engine.reset();
    // Let the engine's processes see their views go.
    QTest::qWait(50);
}

bool AppHarness::start(const QString &origin)
{
    if (!setServiceOrigin(origin))
        return false;
    m_engine = std::make_unique<QQmlApplicationEngine>();
    configureQmlEngine(*m_engine);
    bool failed = false;
    QObject::connect(m_engine.get(), &QQmlEngine::warnings, [&failed](const QList<QQmlError> &warnings) {
        for (const QQmlError &warning : warnings)
            qWarning().noquote() << warning.toString();
        failed = failed || !warnings.isEmpty();
    });
    m_engine->load(QUrl(u"qrc:/Ordalis/Host/qml/MainWindow.qml"_s));
    if (m_engine->rootObjects().isEmpty())
        return false;
    m_mainWindow = std::make_unique<MainWindow>(window());
    // The views come after the launch overlay's first frame, as in the app.
    m_content = std::make_unique<DeferredAppContent>(window(), QUrl(QLatin1StringView(DeferredAppContent::kAppViews)),
                                                     std::function<void()>());
    return !failed && QTest::qWaitForWindowExposed(window())
           && QTest::qWaitFor([this] { return m_content->created(); }, 10000);
}

QQuickWindow *AppHarness::window() const
{
    if (!m_engine || m_engine->rootObjects().isEmpty())
        return nullptr;
    return qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
}

QObject *AppHarness::find(const QString &objectName) const
{
    QQuickWindow *root = window();
    if (!root)
        return nullptr;
    if (root->objectName() == objectName)
        return root;
    return root->findChild<QObject *>(objectName);
}

QObject *AppHarness::findIn(const QString &scopeName, const QString &objectName) const
{
    QObject *scope = find(scopeName);
    return scope ? scope->findChild<QObject *>(objectName) : nullptr;
}

QStringList AppHarness::linesSince(qsizetype mark, const QString &text) const
{
    return m_console.lines().mid(mark).filter(text);
}

bool AppHarness::runUntil(const std::function<bool()> &done, int timeoutMs)
{
    if (done())
        return true;
    // Only wakes the loop: the check runs after every batch of events.
    QTimer poll;
    poll.start(5);
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (done())
            return true;
    }
    return done();
}

bool AppHarness::waitForLineSince(qsizetype mark, const QString &text, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return !linesSince(mark, text).isEmpty(); }, timeoutMs);
}

bool AppHarness::waitForLine(const QString &text, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return !m_console.linesContaining(text).isEmpty(); }, timeoutMs);
}

WebViewAdapter *AppHarness::adapter(const QString &webViewName) const
{
    QObject *view = find(webViewName);
    return view ? view->property("adapter").value<WebViewAdapter *>() : nullptr;
}

bool AppHarness::startScript(const QString &webViewName, const QString &script) const
{
    WebViewAdapter *target = adapter(webViewName);
    if (!target)
        return false;
    target->runScript(script);
    return true;
}

bool AppHarness::load(const QString &webViewName, const QUrl &url) const
{
    WebViewAdapter *target = adapter(webViewName);
    if (!target)
        return false;
    target->load(url);
    return true;
}

ScriptResult AppHarness::runScript(const QString &webViewName, const QString &script, int timeoutMs) const
{
    WebViewAdapter *adapter = this->adapter(webViewName);
    if (!adapter)
        return {false, {}, u"no web view named "_s + webViewName};
    return runScript(adapter, script, timeoutMs);
}

ScriptResult AppHarness::runScript(WebViewAdapter *adapter, const QString &script, int timeoutMs)
{
    // Shared: the answer may still arrive after a time-out.
    auto outcome = std::make_shared<std::optional<ScriptResult>>();
    adapter->runScript(script, [outcome](const ScriptResult &result) { *outcome = result; });
    if (!QTest::qWaitFor([&] { return outcome->has_value(); }, timeoutMs))
        return {false, {}, u"script timed out"_s};
    return **outcome;
}

QString AppHarness::waitForScriptText(const QString &webViewName, const QString &script, const QString &expected,
                                      int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    QString seen;
    while (true) {
        const ScriptResult result = runScript(webViewName, script, int(qMax<qint64>(deadline.remainingTime(), 1)));
        seen = result.ok ? result.text() : u"<script failed: "_s + result.error + u'>';
        if (seen == expected || deadline.hasExpired())
            return seen;
        QTest::qWait(50);
    }
}

void AppHarness::click(QQuickItem *item) const
{
    if (!item || !window())
        return;
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    clickAt(centre.toPoint());
}

void AppHarness::clickAt(QPoint windowPoint) const
{
    if (!window())
        return;
    // A user's click while the launch overlay still stands is the
    // overlay's; from its fade on it reaches the app.
    if (!waitForLaunchOverlayToLetClicksThrough())
        qWarning("the launch overlay still takes the clicks");
    QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, windowPoint);
}

bool AppHarness::waitForLaunchOverlayToLetClicksThrough(int timeoutMs) const
{
    return QTest::qWaitFor(
        [this] {
            const QObject *overlay = find(u"launchOverlay"_s);
            return !overlay || overlay->property("fading").toBool();
        },
        timeoutMs);
}

QString AppHarness::lastLines(int count) const
{
    const QStringList lines = m_console.lines();
    return lines.mid(std::max<qsizetype>(0, lines.size() - count)).join(u'\n');
}

bool AppHarness::saveScreenshot(const QString &name) const
{
    const QString dir = qEnvironmentVariable("ORDALIS_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return true;
    QTest::qWait(400); // let fades and slides settle
    return window() && window()->grabWindow().save(dir + u'/' + name + u".png"_s);
}

bool AppHarness::tap(QQuickItem *webView, const QString &selector) const
{
    auto *adapter = webView ? webView->property("adapter").value<WebViewAdapter *>() : nullptr;
    if (!adapter)
        return false;
    const ScriptResult where = runScript(adapter, uR"JS((function () {
  var e = document.querySelector(%1);
  if (!e) return null;
  e.scrollIntoView({block: 'center', inline: 'center'});
  var r = e.getBoundingClientRect();
  return [r.left + r.width / 2, r.top + r.height / 2];
})())JS"_s.arg(jsStringLiteral(selector)));
    const QVariantList point = where.value.toList();
    if (!where.ok || point.size() != 2)
        return false;
    // Page pixels are the view's own times the zoom.
    const double zoom = webView->property("zoomFactor").toDouble();
    clickAt(webView->mapToScene(QPointF(point[0].toDouble(), point[1].toDouble()) * zoom).toPoint());
    return true;
}

bool AppHarness::tap(const QString &webViewName, const QString &selector) const
{
    return tap(qobject_cast<QQuickItem *>(find(webViewName)), selector);
}

bool AppHarness::addFileField(const QString &attributes) const
{
    const QString script = uR"((function () {
  window.__leido = undefined;
  window.__cambios = 0;
  var d = document.createElement('div');
  d.innerHTML = '<input type="file" id="mtCampoArchivo" ' + %1 + ' style="position:fixed;left:10px;top:10px;width:240px;height:40px;z-index:2147483647">';
  var f = d.firstChild;
  f.addEventListener('change', function () {
    window.__cambios++;
    var file = f.files[0];
    var reader = new FileReader();
    reader.onload = function () { window.__leido = file.name + ':' + reader.result; };
    reader.readAsText(file);
  });
  document.body.appendChild(f);
  return true;
})())"_s.arg(jsStringLiteral(attributes));
    if (!runScript(u"exploreWebView"_s, script).value.toBool())
        return false;
    QTest::qWait(100); // laid out and painted
    return true;
}

bool AppHarness::chooseMenuEntry(QObject *menu, const QString &label) const
{
    if (!QTest::qWaitFor([menu] { return menu->property("opened").toBool(); }, 5000))
        return false;
    for (QQuickItem *item : popupMenuItems(menu)) {
        if (item && item->property("text").toString() == label) {
            QTest::mouseMove(window(), item->mapToScene(QPointF(item->width(), item->height()) / 2).toPoint());
            QTest::qWait(200);
            click(item);
            return QTest::qWaitFor([menu] { return !menu->property("visible").toBool(); }, 5000);
        }
    }
    return false;
}

QList<QQuickItem *> popupMenuItems(QObject *menu)
{
    QList<QQuickItem *> items;
    const int count = menu->property("count").toInt();
    for (int i = 0; i < count; ++i) {
        QQuickItem *item = nullptr;
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, i));
        items.append(item);
    }
    return items;
}

int AppHarness::depth() const
{
    QObject *navigator = find(u"navigator"_s);
    return navigator ? navigator->property("depth").toInt() : 0;
}

QQuickItem *AppHarness::topPage() const
{
    QObject *navigator = find(u"navigator"_s);
    return navigator ? navigator->property("currentItem").value<QQuickItem *>() : nullptr;
}

QObject *AppHarness::topController() const
{
    QQuickItem *page = topPage();
    return page ? page->property("controller").value<QObject *>() : nullptr;
}

bool AppHarness::navigatorBusy() const
{
    QObject *navigator = find(u"navigator"_s);
    return navigator && navigator->property("busy").toBool();
}

bool AppHarness::backToTabs() const
{
    while (depth() > 1) {
        const int before = depth();
        QTest::keyClick(window(), Qt::Key_Escape);
        if (!QTest::qWaitFor([&] { return depth() < before; }, 5000))
            return false;
    }
    return QTest::qWaitFor([&] { return !navigatorBusy(); }, 5000);
}

bool AppHarness::waitForTopPage(int expected, int timeoutMs) const
{
    const bool reached = QTest::qWaitFor([&] { return depth() == expected; }, 5000)
                         && QTest::qWaitFor(
                             [&] {
                                 QObject *page = topController();
                                 return page && !page->property("loading").toBool() && !navigatorBusy();
                             },
                             timeoutMs);
    if (!reached)
        qWarning().noquote() << "depth" << depth() << "of" << expected << "; the app's last lines:\n" << lastLines(20);
    return reached;
}

bool AppHarness::tapInExplore(const QString &selector, int timeoutMs) const
{
    QObject *explore = find(u"explorePageController"_s);
    return explore
           && QTest::qWaitFor(
               [&] { return !explore->property("loading").toBool() && !explore->property("reloading").toBool(); },
               timeoutMs)
           && tap(u"exploreWebView"_s, selector);
}

bool AppHarness::tapInTopPage(const QString &selector) const
{
    QQuickItem *page = topPage();
    return page && tap(page->findChild<QQuickItem *>(u"pushedWebView"_s), selector);
}

QString jsStringLiteral(const QString &text)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

QStringList shownTexts(const QQuickItem *item)
{
    QStringList texts;
    QList<const QQuickItem *> pending{item};
    while (!pending.isEmpty()) {
        const QQuickItem *next = pending.takeFirst();
        if (!next->isVisible())
            continue;
        if (next->inherits("QQuickText"))
            texts.append(next->property("text").toString());
        for (const QQuickItem *child : next->childItems())
            pending.append(child);
    }
    return texts;
}

bool killRenderProcess(qint64 pid)
{
    // The engine's helper process, not anything else with that id.
    QFile cmdline(u"/proc/%1/cmdline"_s.arg(pid));
    if (!cmdline.open(QIODevice::ReadOnly) || !cmdline.readAll().contains("QtWebEngineProcess"))
        return false;
    // The App library's include path shadows <signal.h> with its own
    // signal.h, so the system's kill command does it.
    return QProcess::execute(u"kill"_s, {u"-9"_s, QString::number(pid)}) == 0;
}

int refusalsAccountedFor(const QStringList &lines)
{
    static const QRegularExpression repeats(u"\\(y (\\d+) mas en 1 s\\)$"_s);
    int total = 0;
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = repeats.match(line);
        total += match.hasMatch() ? match.captured(1).toInt() : 1;
    }
    return total;
}

} // namespace ordalis::testing
