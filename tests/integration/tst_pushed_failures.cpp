// A pushed page that cannot be shown says so inside the page, in the
// offline screen's words, with "Reintentar": the service stopped, another
// site that refuses the connection, one that never answers (cut off after
// the load limit, shortened here). Back works as ever, and retry (a click,
// or Enter: the message has the keys) loads the page once it can be had.
// Clicks and keys go through the X server.
#include "app_harness.h"
#include "demo_service_process.h"
#include "x11_desktop.h"
#include "x_input.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace ordalis;
using namespace ordalis::testing;

namespace {

constexpr int kSlow = 30000;
const QString kBusiness = u"a.tarjeta-negocio[href=\"/negocio/barberia-sur\"]"_s;

// Takes connections and never says a word.
class SilentServer
{
public:
    bool listen()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                m_held.emplace_back(socket);
        });
        return m_server.listen(QHostAddress::LocalHost);
    }
    QString origin() const { return u"http://127.0.0.1:%1"_s.arg(m_server.serverPort()); }

private:
    QTcpServer m_server;
    std::vector<std::unique_ptr<QTcpSocket>> m_held;
};

} // namespace

class PushedFailuresTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_silent.listen());
        QVERIFY(m_service.start());
        QVERIFY(m_app.start(m_service.origin()));
        QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), m_app.window()->winId(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_app.find(u"launchOverlay"_s), kSlow);
        QVERIFY(exploreSettled());
    }

    void cleanup()
    {
        QVERIFY(m_app.backToTabs());
        if (!m_serviceUp) {
            QVERIFY(m_service.start(m_port));
            m_serviceUp = true;
        }
    }

    // The service stops under the user: the page says so and logs why;
    // "Reintentar" tries again (and says so again while the service is
    // down), and loads the page once the service is back.
    void serviceStoppedThenBack()
    {
        m_port = m_service.port();
        m_service.stop();
        m_serviceUp = false;
        const qsizetype mark = m_app.lineMark();
        QVERIFY(m_app.tap(u"exploreWebView"_s, kBusiness));
        const QString address = m_service.origin() + u"/negocio/barberia-sur"_s;
        QQuickItem *message = failedPageMessage();
        QVERIFY2(message, qPrintable(m_app.lastLines()));
        QCOMPARE(m_app.linesSince(mark, u"Push WEB ERROR: "_s).size(), 1);
        QVERIFY(m_app.linesSince(mark, u"Push WEB ERROR: "_s).constFirst().endsWith(address));
        QVERIFY(!m_app.topPage()->findChild<QQuickItem *>(u"pushedSpinner"_s)->isVisible());
        QCOMPARE(messageTitle(message), u"Sin conexión a internet"_s);
        QVERIFY(m_app.saveScreenshot(u"pushed-page-failed"_s));

        // Still down: tried again, told again. The message has the keys:
        // Enter is its retry.
        QTRY_VERIFY_WITH_TIMEOUT(message->findChild<QQuickItem *>(u"retryButton"_s)->hasActiveFocus(), 5000);
        QVERIFY(typeKeys({u"Return"_s}));
        QTRY_COMPARE_WITH_TIMEOUT(m_app.linesSince(mark, u"Push WEB ERROR: "_s).size(), 2, kSlow);
        QVERIFY(m_app.linesSince(mark, u"Push reintentar: "_s + address).size() == 1);
        message = failedPageMessage();
        QVERIFY(message);

        QVERIFY(m_service.start(m_port));
        m_serviceUp = true;
        QVERIFY(tapRetry(message));
        QTRY_VERIFY_WITH_TIMEOUT(!m_app.topController()->property("failed").toBool(), kSlow);
        QTRY_VERIFY_WITH_TIMEOUT(!m_app.topController()->property("loading").toBool(), kSlow);
        QTRY_VERIFY_WITH_TIMEOUT(!m_app.topController()->property("title").toString().isEmpty(), kSlow);
        QVERIFY(!m_app.topPage()->findChild<QQuickItem *>(u"noInternet"_s));
    }

    void failedPageGoesBack_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("the top bar's back button") << QStringList();
        QTest::newRow("Escape") << QStringList{u"Escape"_s};
        QTest::newRow("Alt+Left") << QStringList{u"alt+Left"_s};
    }

    // Another site the service links to refuses the connection: the same
    // message, and every way back still leaves the page.
    void failedPageGoesBack()
    {
        QFETCH(QStringList, keys);
        QVERIFY(exploreSettled());
        const QString target = u"http://127.0.0.1:%1/cita"_s.arg(DemoServiceProcess::freePort());
        QVERIFY(addLink(target));
        const qsizetype mark = m_app.lineMark();
        QVERIFY(m_app.tap(u"exploreWebView"_s, u"#mtEnlace"_s));
        QVERIFY2(failedPageMessage(), qPrintable(m_app.lastLines()));
        QVERIFY(m_app.linesSince(mark, u"Push WEB ERROR: "_s).constFirst().endsWith(target));

        if (keys.isEmpty()) {
            auto *back = m_app.topPage()->findChild<QQuickItem *>(u"topBarBack"_s);
            QVERIFY(back && back->isVisible());
            QVERIFY(clickPointer(m_app.window(),
                                 back->mapToScene(QPointF(back->width() / 2, back->height() / 2)).toPoint()));
        } else {
            QVERIFY(typeKeys(keys));
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_app.depth(), 1, 5000);
        QCOMPARE(m_app.find(u"explorePageController"_s)->property("currentUrl").toString(),
                 m_service.origin() + u"/"_s);
    }

    // A site that takes the connection and never answers: cut off after
    // the load limit, with its line and the same message.
    void pageThatNeverAnswersIsCutOff()
    {
        QVERIFY(exploreSettled());
        const QString target = m_silent.origin() + u"/cita"_s;
        QVERIFY(addLink(target));
        const qsizetype mark = m_app.lineMark();
        QVERIFY(m_app.tap(u"exploreWebView"_s, u"#mtEnlace"_s));
        QTRY_COMPARE_WITH_TIMEOUT(m_app.depth(), 2, kSlow);
        QTest::qWait(1500);
        QVERIFY(m_app.topController()->property("loading").toBool());
        QVERIFY(!m_app.topController()->property("failed").toBool());
        QVERIFY2(failedPageMessage(), qPrintable(m_app.lastLines()));
        QCOMPARE(m_app.linesSince(mark, u"Push CARGA CORTADA (sin terminar tras 3 s): "_s + target).size(), 1);
    }

private:
    bool exploreSettled() const
    {
        QObject *explore = m_app.find(u"explorePageController"_s);
        return QTest::qWaitFor(
            [&] {
                return !explore->property("loading").toBool() && !explore->property("reloading").toBool()
                       && !m_app.navigatorBusy();
            },
            kSlow);
    }

    // A link of the service's page to address, over the page's bottom right.
    bool addLink(const QString &address) const
    {
        return m_app
            .runScript(u"exploreWebView"_s,
                       u"var a=document.getElementById('mtEnlace')||document.createElement('a');a.id='mtEnlace';"
                       "a.href=%1;a.textContent='enlace';a.style.cssText='position:fixed;right:0;bottom:0;"
                       "width:120px;height:60px;display:block;z-index:2147483647;background:#fc0';"
                       "document.body.appendChild(a);true"_s.arg(jsStringLiteral(address)))
            .ok;
    }

    // The message inside the pushed page on top, once it shows.
    QQuickItem *failedPageMessage() const
    {
        QQuickItem *found = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] {
                QQuickItem *page = m_app.depth() == 2 ? m_app.topPage() : nullptr;
                found = page ? page->findChild<QQuickItem *>(u"noInternet"_s) : nullptr;
                return found && found->isVisible() && !m_app.navigatorBusy();
            },
            kSlow);
        return shown ? found : nullptr;
    }

    static QString messageTitle(QQuickItem *message)
    {
        return message->property("state").value<QObject *>()->property("title").toString();
    }

    // A real click on the message's retry button.
    bool tapRetry(QQuickItem *message) const
    {
        auto *button = message->findChild<QQuickItem *>(u"retryButton"_s);
        return button
               && clickPointer(m_app.window(),
                               button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
    }

    SilentServer m_silent;
    DemoServiceProcess m_service;
    AppHarness m_app;
    quint16 m_port = 0;
    bool m_serviceUp = true;
};

ORDALIS_INTEGRATION_MAIN(PushedFailuresTest)
#include "tst_pushed_failures.moc"
