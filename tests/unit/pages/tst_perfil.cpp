// The profile tab page's controller, driven through a fake web view.

#include "tab_page_fixtures.h"

#include "base/app_locale.h"
#include "base/console.h"
#include "base/service_config.h"
#include "push/app_push.h"
#include "push/kept_push_owner.h"
#include "shell/avatar_state.h"
#include "shell/perfil_scroll.h"
#include "web/page_contract.h"
#include "web/perfil.h"

#include <QtTest>

#include <memory>

#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace ordalis;
using namespace ordalis::test;

namespace {

QByteArray acceptLanguage()
{
    return AppLocale::acceptLanguage().toUtf8();
}

} // namespace

class TestPerfil : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(setServiceOrigin(kOrigin)); }
    void init()
    {
        mtSetTurnosCantidad(0);
        mtPushTelefono().reset();
        mtPushTipo().reset();
    }

    void creation()
    {
        ConsoleCapture console;
        PerfilFixture f;
        QCOMPARE(f.fakes.view.loads.size(), 1);
        QCOMPARE(f.fakes.view.loads[0].url, QUrl(at(u"/perfil/"_s)));
        QCOMPARE(f.fakes.view.loads[0].acceptLanguage, acceptLanguage());
        QVERIFY(!f.fakes.view.loads[0].acceptLanguage.isEmpty());
        QVERIFY(f.page->loading());
        QVERIFY(f.page->coverShown());
        QVERIFY(console.lines().isEmpty());
        QCOMPARE(f.switchNegocioSignal.listenerCount(), 1u);
        QCOMPARE(f.retrySignal.listenerCount(), 1u);
        QCOMPARE(f.urlDestinoSignal.listenerCount(), 1u);
        QCOMPARE(f.sessionRefreshSignal.listenerCount(), 1u);

        // The scroll-to-top holder reaches this page.
        const std::shared_ptr<PerfilScroll> holder = perfilScrollSlot();
        QVERIFY(holder && holder->scrollToTop);
        holder->scrollToTop();
        QCOMPARE(f.fakes.view.scriptsWithoutResult, QStringList{u"window.scrollTo({top:0,behavior:'smooth'});"_s});

        f.page.reset();
        QVERIFY(console.lines().isEmpty());
        QCOMPARE(f.switchNegocioSignal.listenerCount(), 0u);
        QCOMPARE(f.retrySignal.listenerCount(), 0u);
        QCOMPARE(f.urlDestinoSignal.listenerCount(), 0u);
        QCOMPARE(f.sessionRefreshSignal.listenerCount(), 0u);
        // The slot is never cleared; its action outlives the page harmlessly.
        QCOMPARE(perfilScrollSlot(), holder);
        holder->scrollToTop();
        QCOMPARE(f.fakes.view.scriptsWithoutResult.size(), 1);
    }

    void warmUpAfterTheFirstFrame()
    {
        PerfilFixture f;
        QVERIFY(f.firstFrameTask);
        ConsoleCapture console;
        f.firstFrameTask();
        // No QML engine here, so the throw-away view cannot be made.
        QCOMPARE(console.lines().size(), 1);
        QVERIFY2(console.lines().first().startsWith(u"[MT PERFIL] WEBVIEW WARMUP FAIL: "_s),
                 qPrintable(console.lines().first()));
    }

    void navigationDecision_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("mainFrame");
        QTest::addColumn<bool>("topMost");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<bool>("pushed");
        QTest::addColumn<bool>("reloadCallback");
        QTest::addColumn<bool>("longVibration");
        QTest::addColumn<QString>("decision"); // last log line

        const QString inline_ = u"PUSH DECISION: NO push, navega inline: "_s;
        const QString push = u"PUSH DECISION: haciendo push a "_s;
        auto row = [&](const char *name, const QString &address, bool main, bool top, bool allowed, bool pushed,
                       bool reload, bool vibration, const QString &decision) {
            QTest::newRow(name) << address << main << top << allowed << pushed << reload << vibration << decision;
        };
        row("perfil slash in place", at(u"/perfil/"_s), true, true, true, false, false, false,
            inline_ + at(u"/perfil/"_s));
        row("tablero index in place", at(u"/tablero/index.php"_s), true, true, true, false, false, false,
            inline_ + at(u"/tablero/index.php"_s));
        row("tablero index with a query is pushed", at(u"/tablero/index.php?x=1"_s), true, true, false, true, false,
            false, push + at(u"/tablero/index.php?x=1"_s));
        row("tablero logout in place", at(u"/tablero/?logout=1"_s), true, true, true, false, false, false,
            inline_ + at(u"/tablero/?logout=1"_s));
        row("service page is pushed", at(u"/negocio/12"_s), true, true, false, true, false, false,
            push + at(u"/negocio/12"_s));
        row("service home is pushed", at(u"/"_s), true, true, false, true, false, false, push + at(u"/"_s));
        row("mt_reload_padre gives a reload callback", at(u"/reserva?mt_reload_padre=1"_s), true, true, false, true,
            true, false, push + at(u"/reserva?mt_reload_padre=1"_s));
        row("mt_push=0 in place", at(u"/negocio/12?mt_push=0"_s), true, true, true, false, false, false,
            inline_ + at(u"/negocio/12?mt_push=0"_s));
        row("frame in place", at(u"/negocio/12"_s), false, true, true, false, false, false,
            inline_ + at(u"/negocio/12"_s));
        row("switch to client vibrates and loads in place", at(u"/tablero/cuenta_switch_a_cliente.php"_s), true, true,
            true, false, false, true, inline_ + at(u"/tablero/cuenta_switch_a_cliente.php"_s));
        row("switch to business with a query vibrates and is pushed", at(u"/perfil/index_switch_a_user.php?n=3"_s),
            true, true, false, true, false, true, push + at(u"/perfil/index_switch_a_user.php?n=3"_s));
        row("covered tabs load in place without vibration", at(u"/tablero/cuenta_switch_a_cliente.php"_s), true, false,
            true, false, false, false, u"NAV: "_s + at(u"/tablero/cuenta_switch_a_cliente.php"_s));
    }

    void navigationDecision()
    {
        QFETCH(QString, address);
        QFETCH(bool, mainFrame);
        QFETCH(bool, topMost);
        QFETCH(bool, allowed);
        QFETCH(bool, pushed);
        QFETCH(bool, reloadCallback);
        QFETCH(bool, longVibration);
        QFETCH(QString, decision);

        PerfilFixture f;
        f.fakes.navigator.topMost = topMost;
        ConsoleCapture console;

        QCOMPARE(f.page->navigationRequested(QUrl(address), mainFrame, true), allowed);

        const QStringList log = logMessages(console);
        QCOMPARE(log.mid(0, 3),
                 (QStringList{u"NAV CHECK: "_s + address, u"CONNECTIVITY 1: [wifi]"_s, u"NAV: "_s + address}));
        QCOMPARE(log.last(), decision);
        for (const QString &line : console.lines())
            QVERIFY2(line.startsWith(u"[MT PERFIL] "_s), qPrintable(line));

        QList<HapticKind> haptics;
        if (longVibration)
            haptics.append(HapticKind::LightImpact); // the pattern's first impact
        if (pushed)
            haptics.append(HapticKind::SelectionClick);
        QCOMPARE(f.fakes.haptics.played, haptics);
        QCOMPARE(f.fakes.navigator.pushes.size(), pushed ? 1 : 0);
        if (pushed) {
            QVERIFY(!f.fakes.navigator.pushes[0].explore);
            QCOMPARE(f.fakes.navigator.pushes[0].url, QUrl(address));
            QCOMPARE(bool(f.fakes.navigator.pushes[0].onRecargarPadre), reloadCallback);
        }
        if (longVibration)
            QTRY_COMPARE_WITH_TIMEOUT(f.fakes.haptics.played.count(HapticKind::LightImpact), 6, 3000);
    }

    void externalLinksOpenOutside_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("phone") << u"tel:+34600111222"_s;
        QTest::newRow("mt_external") << at(u"/mapa?mt_external=1"_s);
    }

    void externalLinksOpenOutside()
    {
        QFETCH(QString, address);
        PerfilFixture f;
        f.fakes.navigator.topMost = false;
        ConsoleCapture console;
        QVERIFY(!f.page->navigationRequested(QUrl(address), true, true));
        QCOMPARE(f.fakes.launcher.opened, QList<QUrl>{QUrl(address)});
        QCOMPARE(logMessages(console).size(), 2); // no "NAV: " line
        QVERIFY(f.fakes.navigator.pushes.isEmpty());
    }

    void perfilWithoutSlashIsReplacedWithTheLanguageHeader()
    {
        PerfilFixture f;
        ConsoleCapture console;
        QVERIFY(!f.page->navigationRequested(QUrl(at(u"/perfil"_s)), true, true));
        QCOMPARE(f.fakes.view.loads.size(), 2);
        QCOMPARE(f.fakes.view.loads[1].url, QUrl(at(u"/perfil/"_s)));
        QCOMPARE(f.fakes.view.loads[1].acceptLanguage, acceptLanguage());
        QCOMPARE(logMessages(console).size(), 2);
        QVERIFY(f.fakes.navigator.pushes.isEmpty());

        // The replacement then loads in place: it is on the never-push list.
        QVERIFY(f.page->navigationRequested(QUrl(at(u"/perfil/"_s)), true, true));
    }

    // A frame that goes to the address loads it itself: the tab is not
    // reloaded for it, however often it goes.
    void framesLoadPerfilWithoutSlashThemselves()
    {
        PerfilFixture f;
        for (int i = 0; i < 3; ++i)
            QVERIFY(f.page->navigationRequested(QUrl(at(u"/perfil"_s)), false, false));
        QCOMPARE(f.fakes.view.loads.size(), 1);
        QVERIFY(f.fakes.navigator.pushes.isEmpty());
    }

    void offlineFirstLoadIsReissuedWithItsLanguageHeader()
    {
        PerfilFixture f;
        f.fakes.connectivity.answers = {{u"none"_s}, {u"wifi"_s}};
        ConsoleCapture console;
        const QUrl perfil(at(u"/perfil/"_s));

        QVERIFY(!f.page->navigationRequested(perfil, true, true));
        QTRY_COMPARE_WITH_TIMEOUT(f.fakes.view.loads.size(), 2, 3000);
        QCOMPARE(f.fakes.view.loads[1].url, perfil);
        QCOMPARE(f.fakes.view.loads[1].acceptLanguage, acceptLanguage());
        QCOMPARE(logMessages(console), (QStringList{u"NAV CHECK: "_s + perfil.toString(), u"CONNECTIVITY 1: [none]"_s,
                                                    u"CONNECTIVITY 2: [wifi]"_s}));

        QVERIFY(f.page->navigationRequested(perfil, true, true));
        QCOMPARE(f.fakes.connectivity.calls, 2);
    }

    void everyFinishIsReportedAndRunsTheProfileScripts()
    {
        PerfilFixture f;
        ConsoleCapture console;
        const QString first = at(u"/perfil/"_s);
        const QString second = at(u"/tablero/"_s);
        f.page->pageStarted(QUrl(first));
        f.page->pageFinished(QUrl(first));
        f.page->pageFinished(QUrl(second));

        QCOMPARE(logMessages(console), QStringList{u"PAGE START: "_s + first});
        QCOMPARE(f.calls, (QStringList{u"urlChange:"_s + first, u"urlChange:"_s + second}));
        QCOMPARE(f.page->currentUrl(), second);
        QVERIFY(!f.page->loading());
        QVERIFY(!f.page->blurStrip());

        QCOMPARE(f.fakes.view.answerNext(), scripts::isIosApp());
        QCOMPARE(f.fakes.view.answerNext(), scripts::isIosApp());
        QCOMPARE(f.fakes.view.answerNext(), scripts::styleSheet(StyleVariant::B));
        QCOMPARE(f.fakes.view.answerNext(), scripts::styleSheet(StyleVariant::B));
        QCOMPARE(f.fakes.view.answerNext(), scripts::avatarProbe());
        QCOMPARE(f.fakes.view.answerNext(), scripts::avatarProbe());
        QVERIFY(f.fakes.view.pending.isEmpty());
    }

    void failingStyleSheetSkipsTheAvatarProbe()
    {
        PerfilFixture f;
        f.page->pageFinished(QUrl(at(u"/perfil/"_s)));
        f.fakes.view.answerNext();
        QCOMPARE(f.fakes.view.answerNext(FakeWebView::thrown(u"TypeError: null head"_s)),
                 scripts::styleSheet(StyleVariant::B));
        QVERIFY(f.fakes.view.pending.isEmpty());
        QVERIFY(!f.fakes.view.scripts.contains(scripts::avatarProbe()));
    }

    void mtLogMessages_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("turnos");
        QTest::addColumn<QString>("tabInterno");

        QTest::newRow("turnos") << u"turnos:3"_s << QStringList{} << 3 << QString();
        QTest::newRow("turnos letters") << u"turnos:x"_s << QStringList{} << 0 << QString();
        QTest::newRow("tabinterno trimmed")
            << u"tabinterno:  tab_calendario "_s << QStringList{} << 5 << u"tab_calendario"_s;
        QTest::newRow("logout") << u"logout:1"_s << QStringList{u"irExplorar"_s} << 5 << QString();
        QTest::newRow("logout with a blank") << u"logout:1 "_s << QStringList{} << 5 << QString();
        QTest::newRow("ir_perfil is an Explore message") << u"ir_perfil"_s << QStringList{} << 5 << QString();
    }

    void mtLogMessages()
    {
        QFETCH(QString, message);
        QFETCH(QStringList, calls);
        QFETCH(int, turnos);
        QFETCH(QString, tabInterno);
        PerfilFixture f;
        mtSetTurnosCantidad(5);
        ConsoleCapture console;
        f.page->events().channelMessage(Channel::Log, message);
        QCOMPARE(console.lines(), QStringList{u"[MT PERFIL] JS: "_s + message});
        QCOMPARE(f.calls, calls);
        QCOMPARE(avatarState().mtTurnosCantidadSignal.value(), turnos);
        QCOMPARE(f.page->tabInterno(), tabInterno);
    }

    // Who the service sends this device's pushes to is forgotten when the
    // user signs out, not when a page merely has no session.
    void signingOutForgetsWhoPushesGoTo_data()
    {
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("kept");
        QTest::newRow("session ends") << QStringList{u"session:1"_s, u"session:0"_s} << false;
        QTest::newRow("logout") << QStringList{u"logout:1"_s} << false;
        QTest::newRow("a page without a session") << QStringList{u"session:0"_s} << true;
        QTest::newRow("a page with a session") << QStringList{u"session:1"_s} << true;
    }

    void signingOutForgetsWhoPushesGoTo()
    {
        QFETCH(QStringList, messages);
        QFETCH(bool, kept);
        avatarState().mtSesionActiva = false;
        keepPushOwner({u"600111222"_s, u"cliente"_s});
        QVERIFY(keptPushOwner());
        PerfilFixture f;
        for (const QString &message : messages)
            f.page->events().channelMessage(Channel::Log, message);
        QCOMPARE(keptPushOwner().has_value(), kept);
        forgetKeptPushOwner();
        avatarState().mtSesionActiva = false;
    }

    void avatarMessagesUpdateTheSharedState()
    {
        PerfilFixture f;
        ConsoleCapture console;
        const int bumps = avatarState().mtAvatarSignal.value();
        f.page->events().channelMessage(Channel::Log, u"avatar:/perfil/avatar_77.jpg"_s);
        QCOMPARE(avatarState().mtAvatarUrl, NullableString(at(u"/perfil/avatar_77.jpg"_s)));
        QCOMPARE(avatarState().mtAvatarSignal.value(), bumps + 1);
        QCOMPARE(console.lines(), (QStringList{u"[MT PERFIL] JS: avatar:/perfil/avatar_77.jpg"_s,
                                               u"[MT PERFIL] Avatar guardado: "_s + at(u"/perfil/avatar_77.jpg"_s)}));
    }

    void innerTabSetsTheSurroundColour_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("calendar on the board")
            << at(u"/tablero/index.php"_s) << u"tab_calendario"_s << QColor::fromRgba(0xFFFCFCFC);
        QTest::newRow("calendar on the profile")
            << at(u"/perfil/"_s) << u"tab_calendario"_s << QColor::fromRgba(0xFFF3F3F3);
        QTest::newRow("other tab on the board") << at(u"/tablero/index.php"_s) << u"tab_inicio"_s << QColor(Qt::white);
    }

    void innerTabSetsTheSurroundColour()
    {
        QFETCH(QString, page);
        QFETCH(QString, tab);
        QFETCH(QColor, colour);
        PerfilFixture f;
        QSignalSpy redrawn(f.page.get(), &Perfil::redrawn);
        f.page->pageFinished(QUrl(page));
        f.page->events().channelMessage(Channel::Log, u"tabinterno:"_s + tab);
        QCOMPARE(f.page->topColor(), colour);
        QCOMPARE(redrawn.count(), 2);
    }

    void mtPushMessages_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("telefono"); // "" = none stored

        // No native side runs here: the channel calls fail.
        const QString permiso =
            u"PUSH PERMISO ERROR: sin_manejador: ningun manejador nativo para requestPermission en ordalis/push"_s;
        const QString status =
            u"PUSH STATUS ERROR: sin_manejador: ningun manejador nativo para checkPushStatus en ordalis/push"_s;
        QTest::newRow("empty object") << u"{}"_s << QStringList{} << QString();
        QTest::newRow("array") << u"[]"_s << QStringList{u"[MT PERFIL] MTPUSH parse error: not a JSON object"_s}
                               << QString();
        QTest::newRow("registration") << u"{\"telefono\":600111222}"_s << QStringList{permiso} << u"600111222"_s;
        QTest::newRow("explicit solicitar")
            << u"{\"telefono\":\"611\",\"accion\":\"solicitar\"}"_s << QStringList{permiso} << u"611"_s;
        QTest::newRow("verificar does not store")
            << u"{\"telefono\":\"612\",\"accion\":\"verificar\"}"_s << QStringList{status} << QString();
        QTest::newRow("verificar without phone") << u"{\"accion\":\"verificar\"}"_s << QStringList{} << QString();
    }

    void mtPushMessages()
    {
        QFETCH(QString, message);
        QFETCH(QStringList, lines);
        QFETCH(QString, telefono);
        PerfilFixture f;
        ConsoleCapture console;
        f.page->events().channelMessage(Channel::Push, message);
        // The push functions log through the app log, the parse error through the profile log.
        QTRY_COMPARE(console.lines().size(), lines.size());
        for (qsizetype i = 0; i < lines.size(); ++i)
            QVERIFY2(console.lines()[i].endsWith(lines[i]), qPrintable(console.lines()[i]));
        QCOMPARE(mtPushTelefono().value_or(QString()), telefono);
    }

    // The profile tab shares quietly: nothing logged, the sheet gets the
    // address after the short delay.
    void shareChannelReachesTheSheet()
    {
        PerfilFixture f;
        ConsoleCapture console;
        f.page->events().channelMessage(Channel::Share, u"{\"url\":\"https://turnos.example/n/1\"}"_s);
        QVERIFY(f.fakes.shareSheet.calls.isEmpty());
        QTRY_COMPARE(f.fakes.shareSheet.calls.size(), 1);
        QCOMPARE(f.fakes.shareSheet.calls[0].uri, QUrl(u"https://turnos.example/n/1"_s));
        QVERIFY(console.lines().isEmpty());
    }

    // The export lands in the user's own folder in the temporary folder
    // byte for byte and that file is what the sheet is handed.
    void csvChannelWritesAndSharesTheFile()
    {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QByteArray savedTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", temp.path().toUtf8());
        PerfilFixture f;
        f.page->events().channelMessage(
            Channel::Csv, u"{\"filename\":\"turnos.csv\",\"content\":\"fecha;cliente\\n15/12;Ana \u00d1u\\n\"}"_s);
        QTRY_COMPARE(f.fakes.shareSheet.calls.size(), 1);
        qputenv("TMPDIR", savedTmp);
        const QString path = temp.path() + u"/ordalis-%1/turnos.csv"_s.arg(::geteuid());
        QCOMPARE(f.fakes.shareSheet.calls[0].files, QStringList{path});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("fecha;cliente\n15/12;Ana \xc3\x91u\n"));
    }

    void retryLoadsTheRunningAppointments()
    {
        PerfilFixture f;
        f.page->resourceError(-1009, QString(), true, QUrl(at(u"/perfil/"_s)));
        QVERIFY(f.page->offline());

        int retries = 0;
        ScopedListener<int> otherPage(f.retrySignal, [&] { ++retries; });
        f.page->retryTap();
        QCOMPARE(retries, 1);
        QVERIFY(!f.page->offline());
        QVERIFY(f.page->reloading());
        QVERIFY(!f.page->coverShown());
        QCOMPARE(f.fakes.view.loads.size(), 2);
        QCOMPARE(f.fakes.view.loads[1].url, QUrl(at(u"/perfil/#encurso"_s)));
        QVERIFY(f.fakes.view.loads[1].acceptLanguage.isEmpty());
    }

    void switchNegocioVibratesAndLoadsTheSwitchPage()
    {
        PerfilFixture f;
        f.switchNegocioSignal.bump();
        QCOMPARE(f.fakes.view.loads.size(), 2);
        QCOMPARE(f.fakes.view.loads[1].url, QUrl(at(u"/perfil/index_switch_a_user.php"_s)));
        QVERIFY(f.fakes.view.loads[1].acceptLanguage.isEmpty());
        QCOMPARE(f.fakes.haptics.played, QList<HapticKind>{HapticKind::LightImpact});
        QTRY_COMPARE_WITH_TIMEOUT(f.fakes.haptics.played.size(), 6, 3000);
        QTest::qWait(300);
        QCOMPARE(f.fakes.haptics.played, QList<HapticKind>(6, HapticKind::LightImpact));
    }

    void sessionRefreshReloads()
    {
        PerfilFixture f;
        f.sessionRefreshSignal.bump();
        f.sessionRefreshSignal.bump();
        QCOMPARE(f.fakes.view.reloads, 2);
        QCOMPARE(f.fakes.view.loads.size(), 1);
    }

    void destinationLinks_data()
    {
        QTest::addColumn<NullableString>("destino");
        QTest::addColumn<QString>("loaded"); // "" = nothing loaded
        QTest::addColumn<bool>("pushed");
        QTest::addColumn<bool>("reloadCallback");

        QTest::newRow("none") << NullableString() << QString() << false << false;
        QTest::newRow("empty") << NullableString(u""_s) << QString() << false << false;
        QTest::newRow("never-push address loads in place")
            << NullableString(at(u"/tablero/#encurso"_s)) << at(u"/tablero/#encurso"_s) << false << false;
        QTest::newRow("mt_push=0 loads in place")
            << NullableString(at(u"/turno/9?mt_push=0"_s)) << at(u"/turno/9?mt_push=0"_s) << false << false;
        QTest::newRow("other address is pushed") << NullableString(at(u"/turno/9"_s)) << QString() << true << false;
        QTest::newRow("mt_reload_padre gives a reload callback")
            << NullableString(at(u"/turno/9?mt_reload_padre=1"_s)) << QString() << true << true;
        QTest::newRow("script address is ignored")
            << NullableString(u"javascript:alert(1)"_s) << QString() << false << false;
    }

    void destinationLinks()
    {
        QFETCH(NullableString, destino);
        QFETCH(QString, loaded);
        QFETCH(bool, pushed);
        QFETCH(bool, reloadCallback);
        PerfilFixture f;
        f.fakes.navigator.topMost = false; // no route test here
        f.urlDestinoSignal.set(std::nullopt);
        f.urlDestinoSignal.set(destino);

        QCOMPARE(f.fakes.view.loads.size(), loaded.isEmpty() ? 1 : 2);
        if (!loaded.isEmpty()) {
            QCOMPARE(f.fakes.view.loads[1].url, QUrl(loaded));
            QVERIFY(f.fakes.view.loads[1].acceptLanguage.isEmpty());
        }
        QCOMPARE(f.fakes.navigator.pushes.size(), pushed ? 1 : 0);
        QCOMPARE(f.fakes.haptics.played, pushed ? QList<HapticKind>{HapticKind::SelectionClick} : QList<HapticKind>{});
        if (pushed) {
            QCOMPARE(f.fakes.navigator.pushes[0].url, QUrl(*destino));
            QCOMPARE(bool(f.fakes.navigator.pushes[0].onRecargarPadre), reloadCallback);
        }
        QCOMPARE(f.fakes.connectivity.calls, 0);
        QCOMPARE(f.urlDestinoSignal.value(), destino); // not reset here
    }

    // A destination that came before the page started opens after its first
    // load, as one that comes later does.
    void destinationBeforeStart_data()
    {
        QTest::addColumn<QString>("destino");
        QTest::addColumn<bool>("pushed");

        QTest::newRow("loads in place") << at(u"/tablero/#encurso"_s) << false;
        QTest::newRow("pushed") << at(u"/turno/9"_s) << true;
    }

    void destinationBeforeStart()
    {
        QFETCH(QString, destino);
        QFETCH(bool, pushed);
        PerfilFixture f(destino);

        QCOMPARE(f.fakes.view.loads.size(), pushed ? 1 : 2);
        QCOMPARE(f.fakes.view.loads[0].url, QUrl(at(u"/perfil/"_s)));
        if (!pushed)
            QCOMPARE(f.fakes.view.loads[1].url, QUrl(destino));
        QCOMPARE(f.fakes.navigator.pushes.size(), pushed ? 1 : 0);
        if (pushed)
            QCOMPARE(f.fakes.navigator.pushes[0].url, QUrl(destino));
    }

    void reloadCallbackOfAPushedPage()
    {
        PerfilFixture f;
        f.urlDestinoSignal.set(at(u"/turno/9?mt_reload_padre=1"_s));
        const std::function<void()> reload = f.fakes.navigator.pushes.at(0).onRecargarPadre;
        reload();
        QVERIFY(f.page->reloading());
        QCOMPARE(f.fakes.view.reloads, 1);
        f.page.reset();
        reload();
        QCOMPARE(f.fakes.view.reloads, 1);
    }

    void scriptDialogsAreAnsweredWithoutLogLines()
    {
        PerfilFixture f;
        ConsoleCapture console;
        DebugOutputCapture debugOutput;
        QList<JsDialogAnswer> answers;
        f.page->events().javaScriptDialog({JsDialogKind::Confirm, u"¿Salir?"_s, QString(), {}, false, {}, {}},
                                          [&](const JsDialogAnswer &a) { answers.append(a); });
        QCOMPARE(f.fakes.dialogs.shown.size(), 1);
        QVERIFY(f.fakes.dialogs.shown[0].enterAccepts);
        f.fakes.dialogs.shown[0].reply({false, {}});
        QCOMPARE(answers.size(), 1);
        QVERIFY(!answers[0].accepted);
        QVERIFY(console.lines().isEmpty());
        QVERIFY(debugOutput.lines.isEmpty());
    }
};

QTEST_MAIN(TestPerfil)
#include "tst_perfil.moc"
