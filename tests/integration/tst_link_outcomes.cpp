// What happens to a link the user clicks, in every kind of page, in the real
// app against the demo service: which navigation decision it passes, whether
// the system's opener is asked, and that no loading cover or offline screen
// is left over a page that did not go anywhere. Also what the service sees of
// the app's language on every kind of request.
#include "app_harness.h"
#include "base/app_locale.h"
#include "demo_service_process.h"
#include "opener_record.h"
#include "web/tab_page.h"
#include "web/web_view_adapter.h"

#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace ordalis;
using namespace ordalis::testing;

namespace {

constexpr int kSlow = 30000;
// Long enough for a refused link to have done whatever it would do.
constexpr int kSettleMs = 1500;

enum class Where { Explore, Perfil, Pushed };

} // namespace

Q_DECLARE_METATYPE(Where)

class LinkOutcomesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_service.start());
        m_origin = m_service.origin();
        QVERIFY(m_app.start(m_origin));
        QTRY_VERIFY_WITH_TIMEOUT(!m_app.find(u"launchOverlay"_s), kSlow);
        QVERIFY(m_app.find(u"navigator"_s));
        QTRY_COMPARE_WITH_TIMEOUT(tabPage(Where::Explore)->currentUrl(), m_origin + u"/"_s, kSlow);
        QTRY_COMPARE_WITH_TIMEOUT(tabPage(Where::Perfil)->currentUrl(), m_origin + u"/perfil/"_s, kSlow);
        m_app.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_app.window()));
    }

    void cleanup() { QVERIFY(m_app.backToTabs()); }

    // Every request says which language the user reads, like a browser; the
    // loads that carry the system's own header keep it, and only they do.
    void requestsCarryTheLanguage()
    {
        const QString own = AppLocale::acceptLanguage();
        const QString browsing = AppLocale::browsingLanguages();
        QVERIFY(own != browsing);

        // Start-up: the Explore page plainly, the profile's first load with its own header.
        QJsonArray seen = m_service.requests();
        QCOMPARE(languageOf(seen, u"/"_s), browsing);
        QCOMPARE(languageOf(seen, u"/perfil/"_s), own);

        // The "/perfil" replacement, a retry, a pushed page, a fetch, images.
        QVERIFY(m_service.resetRecords());
        QVERIFY(show(Where::Perfil));
        QVERIFY(clickLink(Where::Perfil, m_origin + u"/perfil"_s));
        QVERIFY(waitForRequest(u"/perfil/"_s));
        QCOMPARE(languageOf(m_service.requests(), u"/perfil/"_s), own);
        QTRY_VERIFY_WITH_TIMEOUT(!tabPage(Where::Perfil)->loading(), kSlow);

        // The profile's retry address only moves within its page here.
        QVERIFY(m_service.resetRecords());
        tabPage(Where::Perfil)->retryTap(); // both tabs load again
        QVERIFY(waitForRequest(u"/"_s));
        QCOMPARE(languageOf(m_service.requests(), u"/"_s), browsing);
        QTRY_VERIFY_WITH_TIMEOUT(!tabPage(Where::Perfil)->loading() && !tabPage(Where::Explore)->loading(), kSlow);

        QVERIFY(m_service.resetRecords());
        QVERIFY(show(Where::Pushed)); // pushes /novedades
        QVERIFY(AppHarness::runScript(adapter(Where::Explore), u"fetch('/ayuda?desde=fetch').then(function(){});true"_s)
                    .ok);
        QVERIFY(waitForRequest(u"/ayuda"_s));
        seen = m_service.requests();
        QCOMPARE(languageOf(seen, u"/novedades"_s), browsing);
        QCOMPARE(languageOf(seen, u"/ayuda"_s), browsing);
        QVERIFY(seen.size() > 2);
        for (const QJsonValue &entry : std::as_const(seen)) {
            const QJsonObject request = entry.toObject();
            QVERIFY2(request.value(u"acceptLanguage"_s).toString() == browsing,
                     qPrintable(request.value(u"path"_s).toString()));
            QVERIFY(request.value(u"userAgent"_s).toString().startsWith(u"Ordalis"_s));
        }
    }

    // A page the profile tab pushes asks for the profile's language on the
    // wire, and going back from it reports once and reloads the profile tab
    // when its link asked for that.
    void perfilPushLanguageAndReturn()
    {
        QVERIFY(show(Where::Perfil));
        QVERIFY(m_service.resetRecords());
        TabPage *perfil = tabPage(Where::Perfil);
        // The document shown (a retry earlier may have moved it to a fragment).
        const QString shown = adapter(Where::Perfil)->documentUrl().toString(QUrl::FullyEncoded);
        QVERIFY(clickLink(Where::Perfil, m_origin + u"/novedades?mt_reload_padre=1"_s));
        QTRY_VERIFY_WITH_TIMEOUT(m_app.depth() == 2 && m_app.topController()
                                     && !m_app.topController()->property("loading").toBool() && !m_app.navigatorBusy(),
                                 kSlow);
        QCOMPARE(m_app.topController()->metaObject()->className(), "ordalis::PerfilPush");
        QCOMPARE(languageOf(m_service.requests(), u"/novedades"_s), AppLocale::acceptLanguage());

        QVERIFY(m_service.resetRecords());
        const qsizetype mark = m_app.lineMark();
        QTest::keyClick(m_app.window(), Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(m_app.depth(), 1, 5000);
        QVERIFY(waitForRequest(u"/perfil/"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!perfil->loading() && !perfil->reloading(), kSlow);
        QCOMPARE(m_app.linesSince(mark, u"[MT PERFIL] VIBRACION SWIPE BACK"_s).size(), 1);
        // The reload brought back the same document.
        QCOMPARE(perfil->currentUrl(), shown);
    }

    // Links that leave the app or answer with an HTTP error, clicked in each
    // kind of page: the tabs' pages, and a pushed page.
    void linkOutcomesInTheTabs_data() { addLinkOutcomeRows({{"explore", Where::Explore}, {"perfil", Where::Perfil}}); }
    void linkOutcomesInTheTabs() { checkLinkOutcome(); }
    void linkOutcomesInAPushedPage_data() { addLinkOutcomeRows({{"pushed", Where::Pushed}}); }
    void linkOutcomesInAPushedPage() { checkLinkOutcome(); }

    // A frame (an ad, a widget) whose load is redirected to a link that
    // leaves the app opens nothing: only the page's own loads may.
    void frameRedirectOpensNothing()
    {
        QVERIFY(show(Where::Explore));
        OpenerRecord opener;
        const qsizetype mark = m_app.lineMark();
        const QString frame = m_origin + u"/__test/redirect?to=https%3A%2F%2Fwa.me%2F34622222222"_s;
        QVERIFY(AppHarness::runScript(
                    adapter(Where::Explore),
                    u"var f=document.createElement('iframe');f.src=%1;document.body.appendChild(f);true"_s.arg(
                        u'\'' + frame + u'\''))
                    .ok);
        QVERIFY(waitForRequest(u"/__test/redirect"_s));
        QTest::qWait(kSettleMs);
        QVERIFY(opener.opened.isEmpty());
        QVERIFY2(m_app.linesSince(mark, u"REDIRECT EXTERNO"_s).isEmpty(), qPrintable(report(mark)));
        QVERIFY(!tabPage(Where::Explore)->loading());
        QVERIFY(!tabPage(Where::Explore)->offline());
    }

    // Only a lost connection shows the offline screen; every HTTP answer is
    // a page.
    void httpAnswersAreNoLostConnection_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("offline");
        const QString origin = m_service.origin();
        QTest::newRow("404 with a body") << origin + u"/__test/status?code=404&body=No%20existe&mt_push=0"_s << false;
        QTest::newRow("500 without a body") << origin + u"/__test/status?code=500&mt_push=0"_s << false;
        QTest::newRow("503") << origin + u"/__test/status?code=503&body=Mantenimiento&mt_push=0"_s << false;
        QTest::newRow("redirect chain")
            << origin + u"/__test/redirect?to=%2F__test%2Fredirect%3Fto%3D%252Fayuda%253Fmt_push%253D0&mt_push=0"_s
            << false;
        QTest::newRow("refused port") << u"http://127.0.0.1:%1/?mt_push=0"_s.arg(DemoServiceProcess::freePort())
                                      << true;
    }

    void httpAnswersAreNoLostConnection()
    {
        QFETCH(QString, address);
        QFETCH(bool, offline);
        QVERIFY(show(Where::Explore));
        const qsizetype mark = m_app.lineMark();
        QVERIFY(clickLink(Where::Explore, address));
        QVERIFY2(m_app.waitForLineSince(mark, u"NAV CHECK: "_s + address, kSlow), qPrintable(report(mark)));
        TabPage *page = tabPage(Where::Explore);
        if (offline)
            QTRY_VERIFY2_WITH_TIMEOUT(page->offline(), qPrintable(report(mark)), kSlow);
        else
            QTRY_VERIFY2_WITH_TIMEOUT(!page->loading() && page->currentUrl() != m_origin + u"/"_s,
                                      qPrintable(report(mark)), kSlow);
        QTest::qWait(kSettleMs);
        QCOMPARE(page->offline(), offline);
        QVERIFY(!page->loading());
        if (!offline)
            QVERIFY(m_app.linesSince(mark, u"WEB ERROR"_s).isEmpty());
        // Back to the start page for the next case.
        if (offline) {
            page->retryTap();
            QTRY_VERIFY_WITH_TIMEOUT(!page->offline() && !page->loading(), kSlow);
        }
    }

private:
    struct Place
    {
        const char *name;
        Where where;
    };

    void addLinkOutcomeRows(std::initializer_list<Place> places)
    {
        QTest::addColumn<Where>("where");
        QTest::addColumn<QString>("href");
        QTest::addColumn<QString>("opened");   // what the system's opener gets; empty: nothing
        QTest::addColumn<QString>("finished"); // the page shown afterwards in place; empty: unchanged

        const QString phone = u"tel:+34600000000"_s;
        const QString mail = u"mailto:hola@ordalis.example"_s;
        const QString sms = u"sms:+34600000000"_s;
        const QString chatHttps = u"https://wa.me/34600000000"_s;
        const QString chatHttp = u"http://wa.me/34600000000"_s;
        const QString marked = m_service.origin() + u"/ayuda?mt_external=1"_s;
        const QString notFound = m_service.origin() + u"/__test/status?code=404&body=No%20existe&mt_push=0"_s;
        const QString emptyError = m_service.origin() + u"/__test/status?code=500&mt_push=0"_s;
        const QString toChat =
            m_service.origin() + u"/__test/redirect?to=https%3A%2F%2Fwa.me%2F34611111111&mt_push=0"_s;

        for (const Place &place : places) {
            const auto row = [&](const char *link) -> QTestData & { return QTest::addRow("%s %s", place.name, link); };
            row("phone") << place.where << phone << phone << QString();
            row("mail") << place.where << mail << mail << QString();
            row("sms") << place.where << sms << sms << QString();
            row("chat https") << place.where << chatHttps << chatHttps << QString();
            row("chat http") << place.where << chatHttp << chatHttp << QString();
            row("mt_external") << place.where << marked << marked << QString();
            row("404 with a body") << place.where << notFound << QString() << notFound;
            row("500 without a body") << place.where << emptyError << QString() << emptyError;
            row("redirect to a chat link") << place.where << toChat << u"https://wa.me/34611111111"_s << QString();
        }
    }

    // One row of the tables above: the link clicked, what opened, what the
    // page shows.
    void checkLinkOutcome()
    {
        QFETCH(Where, where);
        QFETCH(QString, href);
        QFETCH(QString, opened);
        QFETCH(QString, finished);

        QVERIFY(show(where));
        OpenerRecord opener;
        const qsizetype mark = m_app.lineMark();
        QVERIFY(clickLink(where, href));

        if (where != Where::Pushed) {
            QVERIFY2(m_app.waitForLineSince(mark, u"NAV CHECK: "_s + href, kSlow), qPrintable(report(mark)));
        }
        if (!opened.isEmpty())
            QTRY_COMPARE_WITH_TIMEOUT(opener.opened.size(), 1, 5000);
        if (!finished.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(pageUrl(where), finished, kSlow);
        }
        QTest::qWait(kSettleMs);

        // Exactly one decision, one launch at most, and it was ours.
        if (where != Where::Pushed)
            QCOMPARE(m_app.linesSince(mark, u"NAV CHECK: "_s + href).size(), 1);
        QCOMPARE(opener.opened, opened.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(opened)});
        QCOMPARE(m_app.depth(), where == Where::Pushed ? 2 : 1);
        // Nothing covers the page: it shows what it showed, or the server's answer.
        QVERIFY2(!loading(where), qPrintable(report(mark)));
        if (where != Where::Pushed)
            QVERIFY2(!tabPage(where)->offline(), qPrintable(report(mark)));
        if (!finished.isEmpty())
            QCOMPARE(pageUrl(where), finished);
    }

    TabPage *tabPage(Where where) const
    {
        return m_app.find<TabPage>(where == Where::Perfil ? u"perfilPageController"_s : u"explorePageController"_s);
    }

    QQuickItem *webViewItem(Where where) const
    {
        switch (where) {
        case Where::Explore:
            return m_app.find<QQuickItem>(u"exploreWebView"_s);
        case Where::Perfil:
            return m_app.find<QQuickItem>(u"perfilWebView"_s);
        case Where::Pushed:
            return m_app.topPage() ? m_app.topPage()->findChild<QQuickItem *>(u"pushedWebView"_s) : nullptr;
        }
        return nullptr;
    }

    WebViewAdapter *adapter(Where where) const
    {
        if (where != Where::Pushed)
            return m_app.adapter(where == Where::Explore ? u"exploreWebView"_s : u"perfilWebView"_s);
        return m_app.topPage() ? m_app.topPage()->property("webAdapter").value<WebViewAdapter *>() : nullptr;
    }

    bool loading(Where where) const
    {
        if (where == Where::Pushed)
            return m_app.topController() && m_app.topController()->property("loading").toBool();
        return tabPage(where)->loading();
    }

    QString pageUrl(Where where) const
    {
        if (where != Where::Pushed)
            return tabPage(where)->currentUrl();
        return adapter(where) ? adapter(where)->documentUrl().toString(QUrl::FullyEncoded) : QString();
    }

    // Shows the page the link is clicked in, at rest on a service page.
    bool show(Where where)
    {
        const bool perfil = where == Where::Perfil;
        m_app.click(m_app.find<QQuickItem>(perfil ? u"tabProfile"_s : u"tabExplore"_s));
        TabPage *page = tabPage(perfil ? Where::Perfil : Where::Explore);
        const QString start = m_origin + (perfil ? u"/perfil/"_s : u"/"_s);
        if (!QTest::qWaitFor([&] { return !page->loading(); }, kSlow))
            return false;
        if (page->currentUrl() != start || page->offline()) {
            m_app.load(perfil ? u"perfilWebView"_s : u"exploreWebView"_s, QUrl(start));
            if (!QTest::qWaitFor([&] { return page->currentUrl() == start && !page->loading(); }, kSlow))
                return false;
        }
        if (where != Where::Pushed)
            return QTest::qWaitFor([&] { return webViewItem(where)->isVisible(); }, 5000);
        // A page pushed from the Explore tab.
        if (!clickLink(Where::Explore, m_origin + u"/novedades"_s))
            return false;
        return QTest::qWaitFor(
            [&] {
                return m_app.depth() == 2 && m_app.topController()
                       && !m_app.topController()->property("loading").toBool() && !m_app.navigatorBusy();
            },
            kSlow);
    }

    // Puts a link in the page's top left corner and clicks it with the mouse,
    // as a user would.
    bool clickLink(Where where, const QString &href)
    {
        WebViewAdapter *view = adapter(where);
        QQuickItem *item = webViewItem(where);
        if (!view || !item)
            return false;
        const QString script =
            u"(function(){var a=document.getElementById('mtTestLink');if(!a){a=document.createElement('a');"
            "a.id='mtTestLink';a.textContent='enlace';a.setAttribute('style','position:fixed;left:0;top:0;"
            "width:160px;height:160px;display:block;z-index:2147483647;background:#fc0');"
            "document.body.appendChild(a);}a.href=%1;return true;})()"_s.arg(jsStringLiteral(href));
        if (!AppHarness::runScript(view, script).value.toBool())
            return false;
        QTest::qWait(100); // laid out and painted
        m_app.clickAt(item->mapToScene(QPointF(80, 80)).toPoint());
        return true;
    }

    // Until the service has seen a request of path.
    bool waitForRequest(const QString &path) const
    {
        const bool seen = QTest::qWaitFor([&] { return !languageOf(m_service.requests(), path).isNull(); }, kSlow);
        if (!seen)
            qWarning().noquote() << "no request of" << path << "in" << QJsonDocument(m_service.requests()).toJson();
        return seen;
    }

    bool resetRecords() const
    {
        QNetworkAccessManager network;
        std::unique_ptr<QNetworkReply> reply(
            network.post(QNetworkRequest(QUrl(m_origin + u"/__test/reset"_s)), QByteArray()));
        return QTest::qWaitFor([&] { return reply->isFinished(); }, 10000) && reply->error() == QNetworkReply::NoError;
    }

    // The Accept-Language of the first recorded request of path; null if none.
    static QString languageOf(const QJsonArray &seen, const QString &path)
    {
        for (const QJsonValue &entry : seen) {
            if (entry.toObject().value(u"path"_s).toString() == path) {
                const QString language = entry.toObject().value(u"acceptLanguage"_s).toString();
                return language.isNull() ? u""_s : language;
            }
        }
        return {};
    }

    QString report(qsizetype mark) const { return m_app.linesSince(mark, QString()).join(u'\n'); }

    DemoServiceProcess m_service;
    AppHarness m_app;
    QString m_origin;
};

ORDALIS_INTEGRATION_MAIN(LinkOutcomesTest)
#include "tst_link_outcomes.moc"
