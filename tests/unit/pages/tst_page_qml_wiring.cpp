// Both tab pages created from QML under a tab host, as the app builds them:
// wiring at component completion, and teardown in either order.

#include "base/app_locale.h"
#include "base/qml_setup.h"
#include "base/service_config.h"
#include "base/shared_signals.h"
#include "shell/avatar_state.h"
#include "shell/tabs.h"
#include "web/accept_language_interceptor.h"
#include "web/page_contract.h"
#include "web/perfil.h"
#include "web/web_profile.h"
#include "web/web_view_adapter.h"
#include "web/web_view_page.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <memory>

using namespace Qt::StringLiterals;
using namespace ordalis;

namespace {

const QString kOrigin = u"https://turnos.example"_s;

QByteArray tree(bool tabHostFirst)
{
    const QByteArray tabs = "  Tabs { id: tabs; objectName: \"tabs\" }\n";
    const QByteArray pages = "  Item {\n"
                             "    WebViewPage { objectName: \"explore\"; tabs: tabs; view: exploreView }\n"
                             "    WebViewAdapter { id: exploreView; objectName: \"exploreView\" }\n"
                             "    Perfil { objectName: \"perfil\"; tabs: tabs; view: perfilView }\n"
                             "    WebViewAdapter { id: perfilView; objectName: \"perfilView\" }\n"
                             "  }\n";
    return "import QtQuick\nimport Ordalis.App\nItem {\n" + (tabHostFirst ? tabs + pages : pages + tabs) + "}\n";
}

} // namespace

class TestPageQmlWiring : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(setServiceOrigin(kOrigin));
        configureQmlEngine(m_engine);
    }

    void completionWiresControllerViewAndTabHost()
    {
        QQmlComponent component(&m_engine);
        component.setData(tree(true), QUrl(u"file:///wiring.qml"_s));
        std::unique_ptr<QObject> root(component.beginCreate(m_engine.rootContext()));
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *exploreView = root->findChild<WebViewAdapter *>(u"exploreView"_s);
        auto *perfilView = root->findChild<WebViewAdapter *>(u"perfilView"_s);
        auto *tabs = root->findChild<Tabs *>(u"tabs"_s);
        QVERIFY(exploreView && perfilView && tabs);
        QSignalSpy exploreLoads(exploreView, &WebViewAdapter::loadRequested);
        QSignalSpy perfilLoads(perfilView, &WebViewAdapter::loadRequested);
        component.completeCreate();

        QCOMPARE(exploreView->channels(), channelsFor(PageKind::Explore));
        QCOMPARE(perfilView->channels(), channelsFor(PageKind::Perfil));
        QCOMPARE(exploreLoads.size(), 1);
        QCOMPARE(exploreLoads[0][0].toUrl(), QUrl(kOrigin));
        // The profile tab starts after the Explore tab's first load was
        // answered; this one never is, so a moment later.
        QCOMPARE(perfilLoads.size(), 0);
        QTRY_COMPARE(perfilLoads.size(), 1);
        const QUrl perfil(kOrigin + u"/perfil/"_s);
        QCOMPARE(perfilLoads[0][0].toUrl(), perfil);
        QCOMPARE(WebProfile::interceptor()->take(perfil), std::optional(AppLocale::acceptLanguage().toUtf8()));

        // The views report to their controllers, the controllers to the tab host.
        exploreView->setDocumentUrl(QUrl(kOrigin + u"/"_s));
        DocumentRef service;
        service.origin = kOrigin;
        service.documentId = 1;
        service.shownAt = 1;
        exploreView->channelMessage(Channel::Log, u"ir_perfil"_s, service);
        QCOMPARE(tabs->selectedIndex(), 1);
        perfilView->setDocumentUrl(QUrl(kOrigin + u"/perfil/"_s));
        perfilView->channelMessage(Channel::Log, u"logout:1"_s, service);
        QCOMPARE(tabs->selectedIndex(), 0);

        tabs->retryAll();
        QCOMPARE(exploreLoads.size(), 2);
        QCOMPARE(perfilLoads.size(), 2);
        QCOMPARE(perfilLoads[1][0].toUrl(), QUrl(kOrigin + u"/perfil/#encurso"_s));
    }

    void teardownInEitherOrder_data()
    {
        QTest::addColumn<bool>("tabHostFirst");
        QTest::addColumn<bool>("profileStarted");
        QTest::newRow("tab host dies first") << true << true;
        QTest::newRow("pages die first") << false << true;
        QTest::newRow("before the profile tab starts") << true << false;
    }

    void teardownInEitherOrder()
    {
        QFETCH(bool, tabHostFirst);
        QFETCH(bool, profileStarted);
        const auto sessionListeners = mtSessionRefreshSignal().listenerCount();
        const auto turnosListeners = avatarState().mtTurnosCantidadSignal.listenerCount();
        {
            QQmlComponent component(&m_engine);
            component.setData(tree(tabHostFirst), QUrl(u"file:///teardown.qml"_s));
            std::unique_ptr<QObject> root(component.create());
            QVERIFY2(root, qPrintable(component.errorString()));
            QCOMPARE(avatarState().mtTurnosCantidadSignal.listenerCount(), turnosListeners + 1);
            if (profileStarted)
                QTRY_COMPARE(mtSessionRefreshSignal().listenerCount(), sessionListeners + 1);
        }
        // A profile tab start still due finds no page.
        if (!profileStarted)
            QTest::qWait(Tabs::kNextPageWaitMs * 2);
        // The process-wide signals no longer reach the dead pages.
        QCOMPARE(mtSessionRefreshSignal().listenerCount(), sessionListeners);
        QCOMPARE(avatarState().mtTurnosCantidadSignal.listenerCount(), turnosListeners);
        mtSessionRefreshSignal().bump();
        mtSetTurnosCantidad(avatarState().mtTurnosCantidadSignal.value() + 1);
    }

private:
    QQmlEngine m_engine;
};

int main(int argc, char *argv[])
{
    // The shared web profile needs the engine set up before the application.
    QtWebEngineQuick::initialize();
    QGuiApplication app(argc, argv);
    TestPageQmlWiring test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_page_qml_wiring.moc"
