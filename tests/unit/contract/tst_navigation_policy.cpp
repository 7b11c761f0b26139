// The trust and navigation rules as plain values: every case the real-engine
// tests of hostile pages and link outcomes play out, as the rules decide it,
// without a display. Rows are named after those tests' cases.

#include "base/service_config.h"
#include "web/navigation_policy.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace ordalis;

namespace {

const QString kService = u"http://127.0.0.1:8080"_s;
const QString kForeign = u"http://127.0.0.1:9090"_s;

using ViewAction = ViewVerdict::Action;
using PageAction = PageVerdict::Action;

UserInput noInput()
{
    return {};
}

UserInput input(InputPlace place, bool active = true)
{
    UserInput user;
    user.active = active;
    user.place = place;
    return user;
}

NavigationFacts navigation(const QString &url, bool mainFrame, NavigationKind kind, UserInput user)
{
    NavigationFacts facts;
    facts.url = QUrl(url);
    facts.mainFrame = mainFrame;
    facts.kind = kind;
    facts.input = user;
    facts.shown.url = QUrl(kService + u"/"_s);
    facts.shown.origin = kService;
    return facts;
}

// A redirect of a main-frame navigation already decided (the server's).
NavigationFacts serverRedirect(const QString &url, bool byUser)
{
    NavigationFacts facts = navigation(url, true, NavigationKind::Redirect, noInput());
    facts.decidedNavigationPending = true;
    facts.decidedByUser = byUser;
    return facts;
}

// The asking frame's guard reported its own activation for the navigation.
NavigationFacts granted(NavigationFacts facts)
{
    facts.frameGranted = true;
    return facts;
}

// The service's own document is on show in the main frame.
NavigationFacts onService(NavigationFacts facts)
{
    facts.serviceDocumentShown = true;
    return facts;
}

NavigationFacts foreignFrameMove(const QString &url, UserInput user)
{
    NavigationFacts facts = navigation(url, true, NavigationKind::Link, user);
    facts.foreignFrameClicked = true;
    return facts;
}

DocumentRef document(const QString &origin, quint64 id, double shownAt)
{
    DocumentRef ref;
    ref.origin = origin;
    ref.documentId = id;
    ref.shownAt = shownAt;
    return ref;
}

PageFacts page(const QString &url, bool mainFrame = true, bool gesture = true)
{
    PageFacts facts;
    facts.url = QUrl(url);
    facts.mainFrame = mainFrame;
    facts.gesture = gesture;
    return facts;
}

PageFacts covered(PageFacts facts)
{
    facts.covered = true;
    return facts;
}

PageFacts pushedFrom(PageFacts facts, const QString &ownAddress)
{
    facts.ownAddress = ownAddress;
    return facts;
}

PageFacts popped(PageFacts facts)
{
    facts.popped = true;
    return facts;
}

PageFacts stackRefuses(PageFacts facts, const QString &line)
{
    facts.pushRefusal = line;
    return facts;
}

} // namespace

Q_DECLARE_METATYPE(NavigationFacts)
Q_DECLARE_METATYPE(ViewAction)
Q_DECLARE_METATYPE(PageFacts)
Q_DECLARE_METATYPE(PageAction)
Q_DECLARE_METATYPE(PageKind)
Q_DECLARE_METATYPE(UserInput)
Q_DECLARE_METATYPE(ChannelFacts)

class TestNavigationPolicy : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(setServiceOrigin(kService)); }

    // What the view decides before the page: redirects, the user's part,
    // frames, and anything that is no web page.
    void viewScreensNavigations_data()
    {
        QTest::addColumn<NavigationFacts>("facts");
        QTest::addColumn<ViewAction>("action");
        QTest::addColumn<bool>("gesture");
        QTest::addColumn<bool>("consumes");
        QTest::addColumn<QString>("refusal"); // the line, or empty
        const QString marked = kService + u"/?mt_external=1"_s;
        const QString markedHelp = kService + u"/ayuda?mt_external=1"_s;
        const QString business = kService + u"/negocio/barberia-sur"_s;
        const QString chat = u"https://wa.me/34611111111"_s;
        const auto link = NavigationKind::Link;

        // A frame opens something outside only with its own activation (its
        // frame guard's report), once: not on a click or key elsewhere.
        QTest::newRow("frame: location loop to a marked link")
            << navigation(marked, false, link, noInput()) << ViewAction::Refuse << false << false
            << u"LINK EXTERNO BLOQUEADO (desde un marco): "_s + marked;
        QTest::newRow("frame: location loop, user's click on the page")
            << navigation(marked, false, link, input(InputPlace::MainDocument)) << ViewAction::Refuse << false << false
            << u"LINK EXTERNO BLOQUEADO (desde un marco): "_s + marked;
        QTest::newRow("frame: location loop, user's keys in another frame")
            << navigation(marked, false, link, input(InputPlace::Frame)) << ViewAction::Refuse << false << false
            << u"LINK EXTERNO BLOQUEADO (desde un marco): "_s + marked;
        QTest::newRow("frame: user's click on a marked link")
            << granted(navigation(marked, false, link, input(InputPlace::ForeignFrame))) << ViewAction::AskPage << true
            << false << QString();
        QTest::newRow("frame: user's click on a phone link")
            << granted(navigation(u"tel:+34600000000"_s, false, link, noInput())) << ViewAction::AskPage << true
            << false << QString();
        // A frame's own page loads as it likes.
        QTest::newRow("frame: a page of its own") << navigation(kForeign + u"/ad"_s, false, link, noInput())
                                                  << ViewAction::AskPage << false << false << QString();

        // The service's own page opens links outside without a click, one a
        // second; another site's page on show, once per click.
        QTest::newRow("service page: marked link by script")
            << onService(navigation(marked, true, link, noInput())) << ViewAction::AskPage << true << true << QString();
        NavigationFacts again = onService(navigation(marked, true, link, input(InputPlace::MainDocument)));
        again.launchedWithinASecond = true;
        QTest::newRow("service page: another within a second")
            << again << ViewAction::Refuse << false << true << u"LINK EXTERNO LIMITADO (uno por segundo): "_s + marked;
        QTest::newRow("another site's page: marked link by script")
            << navigation(marked, true, link, noInput()) << ViewAction::Refuse << false << true
            << u"LINK EXTERNO BLOQUEADO (sin gesto del usuario): "_s + marked;
        QTest::newRow("another site's page: marked link on the user's click")
            << navigation(marked, true, link, input(InputPlace::MainDocument)) << ViewAction::AskPage << true << true
            << QString();
        QTest::newRow("main frame: a link by script")
            << navigation(business, true, link, noInput()) << ViewAction::AskPage << false << true << QString();

        // Client-side redirects are the page's own navigations.
        QTest::newRow("meta refresh to a marked link")
            << navigation(markedHelp, true, NavigationKind::Redirect, input(InputPlace::MainDocument))
            << ViewAction::Refuse << false << false
            << u"LINK EXTERNO BLOQUEADO (sin gesto del usuario): "_s + markedHelp;
        QTest::newRow("meta refresh to a service page")
            << navigation(business, true, NavigationKind::Redirect, noInput()) << ViewAction::AskPage << false << false
            << QString();
        // A server's redirect of a decided navigation goes on, unless it
        // leaves the app; then only with the gesture that started it.
        QTest::newRow("server redirect within the service")
            << serverRedirect(kService + u"/ayuda?mt_push=0"_s, true) << ViewAction::ContinueRedirect << false << false
            << QString();
        QTest::newRow("redirect to a chat link")
            << serverRedirect(chat, true) << ViewAction::OpenRedirectOutside << true << false << QString();
        QTest::newRow("redirect to a chat link, no click")
            << serverRedirect(chat, false) << ViewAction::RefuseRedirect << false << false
            << u"LINK EXTERNO BLOQUEADO (sin gesto del usuario): "_s + chat;
        QTest::newRow("frame redirect opens nothing")
            << navigation(u"https://wa.me/34622222222"_s, false, NavigationKind::Redirect, input(InputPlace::Frame))
            << ViewAction::RefuseRedirect << false << false
            << u"LINK EXTERNO BLOQUEADO (desde un marco): "_s + u"https://wa.me/34622222222"_s;

        // The page on show is always a web page.
        const QString resource = u"qrc:/qtwebchannel/qwebchannel.js"_s;
        QTest::newRow("frame: app resource")
            << foreignFrameMove(resource, input(InputPlace::ForeignFrame)) << ViewAction::Refuse << false << true
            << u"NAV RECHAZADA (no es http/https): "_s + resource;
        QTest::newRow("service link: app resource")
            << navigation(resource, true, link, input(InputPlace::MainDocument)) << ViewAction::Refuse << false << true
            << u"NAV RECHAZADA (no es http/https): "_s + resource;
        QTest::newRow("service link: about:blank")
            << navigation(u"about:blank"_s, true, link, input(InputPlace::MainDocument)) << ViewAction::Refuse << false
            << true << u"NAV RECHAZADA (no es http/https): about:blank"_s;
        QTest::newRow("service link: about:srcdoc")
            << navigation(u"about:srcdoc"_s, true, link, input(InputPlace::MainDocument)) << ViewAction::Refuse << false
            << true << u"NAV RECHAZADA (no es http/https): about:srcdoc"_s;

        // Another site's frame moving the whole page.
        QTest::newRow("foreign frame moving the page: another site")
            << foreignFrameMove(kForeign + u"/login"_s, input(InputPlace::ForeignFrame)) << ViewAction::OpenInBrowser
            << true << true << QString();
        QTest::newRow("foreign frame moving the page: the service")
            << foreignFrameMove(business, input(InputPlace::ForeignFrame)) << ViewAction::AskPage << true << true
            << QString();
        QTest::newRow("foreign frame moving the page: no click")
            << foreignFrameMove(kForeign + u"/login"_s, noInput()) << ViewAction::Refuse << false << true
            << u"NAV DE UN MARCO AJENO BLOQUEADA (sin gesto del usuario): "_s + kForeign + u"/login"_s;
        // The app's own loads and reloads are never a frame's.
        NavigationFacts reload = foreignFrameMove(kForeign + u"/login"_s, noInput());
        reload.kind = NavigationKind::Reload;
        QTest::newRow("foreign frame clicked, the page reloads")
            << reload << ViewAction::AskPage << false << true << QString();
        NavigationFacts typed = foreignFrameMove(kService + u"/"_s, noInput());
        typed.kind = NavigationKind::Typed;
        QTest::newRow("the app's own load") << typed << ViewAction::AskPage << true << false << QString();
        typed.appLoadByUser = false;
        QTest::newRow("the app's load for a page's script")
            << typed << ViewAction::AskPage << false << false << QString();

        // The service's link to another site, followed before the press is placed.
        QTest::newRow("service link to another site, followed on the press")
            << navigation(kForeign + u"/cita"_s, true, link, input(InputPlace::Pending)) << ViewAction::AwaitPress
            << true << true << QString();
        QTest::newRow("service link to another site, followed on the click")
            << navigation(kForeign + u"/cita"_s, true, link, input(InputPlace::MainDocument)) << ViewAction::AskPage
            << true << true << QString();
    }

    void viewScreensNavigations()
    {
        QFETCH(NavigationFacts, facts);
        QFETCH(ViewAction, action);
        QFETCH(bool, gesture);
        QFETCH(bool, consumes);
        QFETCH(QString, refusal);
        const ViewVerdict verdict = screenNavigation(facts);
        QCOMPARE(verdict.action, action);
        QCOMPARE(verdict.gesture, gesture);
        QCOMPARE(verdict.consumesInput, consumes);
        QCOMPARE(verdict.refusal, refusal);
        // A frame's report is used up by what it allowed, and only the
        // service's own page launches for free.
        QCOMPARE(verdict.usesFrameGrant, facts.frameGranted && action == ViewAction::AskPage);
        QCOMPARE(verdict.freeLaunch, facts.serviceDocumentShown && action == ViewAction::AskPage);
    }

    // A move of the whole page that waited for the user's press is decided
    // once it is placed.
    void heldNavigations()
    {
        const QUrl cita(kForeign + u"/cita"_s);
        QCOMPARE(heldPageMove(cita, false).action, ViewAction::LoadAsUsers);
        const ViewVerdict toBrowser = heldPageMove(cita, true);
        QCOMPARE(toBrowser.action, ViewAction::OpenInBrowser);
        QCOMPARE(toBrowser.line, u"NAV DE UN MARCO AJENO -> navegador: "_s + cita.toString());
    }

    void newWindows_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("clicked");
        QTest::addColumn<ViewAction>("action");
        QTest::addColumn<QString>("line"); // the refusal's, or the app log's
        QTest::newRow("data page, clicked") << u"data:text/html,x"_s << true << ViewAction::Refuse
                                            << u"VENTANA NUEVA BLOQUEADA (no es http/https): data:text/html,x"_s;
        QTest::newRow("app resource, clicked")
            << u"qrc:/qt/qml/Ordalis/App/MyApp.qml"_s << true << ViewAction::Refuse
            << u"VENTANA NUEVA BLOQUEADA (no es http/https): qrc:/qt/qml/Ordalis/App/MyApp.qml"_s;
        QTest::newRow("another site, clicked: the browser")
            << kForeign + u"/loop"_s << true << ViewAction::OpenInBrowser
            << u"VENTANA NUEVA -> navegador: "_s + kForeign + u"/loop"_s;
        QTest::newRow("service page, clicked")
            << kService + u"/novedades?mt_push=0"_s << true << ViewAction::AskPage << QString();
        QTest::newRow("a link that leaves the app, clicked")
            << u"tel:+34600000000"_s << true << ViewAction::AskPage << QString();
        QTest::newRow("service page, no click")
            << kService + u"/novedades?mt_push=0"_s << false << ViewAction::Refuse
            << u"VENTANA NUEVA BLOQUEADA (sin gesto del usuario): "_s + kService + u"/novedades?mt_push=0"_s;
    }

    void newWindows()
    {
        QFETCH(QString, url);
        QFETCH(bool, clicked);
        QFETCH(ViewAction, action);
        QFETCH(QString, line);
        // The engine's word and the app's own record of the user's input both count.
        for (const bool engineSaysUser : {true, false}) {
            const ViewVerdict verdict = screenNewWindow({QUrl(url), engineSaysUser, input(InputPlace::Frame, clicked)});
            if (!engineSaysUser) {
                QCOMPARE(verdict.action, ViewAction::Refuse);
                QVERIFY(!verdict.consumesInput);
                continue;
            }
            QCOMPARE(verdict.action, action);
            QVERIFY(verdict.consumesInput);
            QCOMPARE(verdict.action == ViewAction::OpenInBrowser ? verdict.line : verdict.refusal, line);
        }
        QCOMPARE(windowReplacesPage(QUrl(kService + u"/x"_s)),
                 u"VENTANA NUEVA DESCARTADA (no reemplaza la pagina): "_s + kService + u"/x"_s);
    }

    void downloads()
    {
        const QUrl file(kService + u"/recibo.pdf"_s);
        // The response to the user's own navigation: that is used up.
        ViewVerdict verdict = screenDownload({file, file, false});
        QCOMPARE(verdict.action, ViewAction::AskPage);
        QVERIFY(!verdict.usesFrameGrant);
        // A document's download link on its own activation: its report.
        verdict = screenDownload({file, QUrl(), true});
        QCOMPARE(verdict.action, ViewAction::AskPage);
        QVERIFY(verdict.usesFrameGrant);
        // By script alone, whatever the user does elsewhere on the page.
        verdict = screenDownload({file, QUrl(kService + u"/otro.pdf"_s), false});
        QCOMPARE(verdict.action, ViewAction::Refuse);
        QCOMPARE(verdict.refusal, u"DESCARGA rechazada (sin gesto del usuario): "_s + file.toString());
    }

    // A channel's message is the service's by the document that sent it:
    // its origin, and whether it is the newest document and not on its way
    // out; never by the address the view shows.
    void channelTrust_data()
    {
        QTest::addColumn<ChannelFacts>("facts");
        QTest::addColumn<QString>("refusal"); // empty: accepted
        QTest::addColumn<bool>("newest");
        const DocumentRef service = document(kService, 7, 100);
        const DocumentRef foreign = document(kForeign, 8, 200);
        const DocumentRef nextService = document(kService, 9, 300);
        const QString fromForeign = u"CANAL RECHAZADO: MTPUSH desde "_s + kForeign;
        const QString leaving = u"CANAL RECHAZADO: MTPUSH desde "_s + kService + u" (documento saliente)"_s;
        QTest::newRow("the service's first document") << ChannelFacts{service, {}, false} << QString() << true;
        QTest::newRow("the service's document again") << ChannelFacts{service, service, false} << QString() << false;
        QTest::newRow("another site's document") << ChannelFacts{foreign, service, false} << fromForeign << true;
        QTest::newRow("another site's document, the view already at the service")
            << ChannelFacts{foreign, foreign, true} << fromForeign << false;
        QTest::newRow("the service's document on its way out")
            << ChannelFacts{service, service, true} << leaving << false;
        QTest::newRow("a replaced document, late") << ChannelFacts{service, nextService, false} << leaving << false;
        QTest::newRow("the next document while the last leaves")
            << ChannelFacts{nextService, foreign, true} << QString() << true;
        DocumentRef restored = service;
        restored.shownAt = 400;
        QTest::newRow("a document back from the back-forward cache")
            << ChannelFacts{restored, nextService, false} << QString() << true;
        // Counts of what a document's own channel world refused to send.
        QTest::newRow("another site's document, refused where it posted")
            << ChannelFacts{foreign, service, false, true} << fromForeign << false;
        QTest::newRow("the service's document, refused where it posted as it went")
            << ChannelFacts{service, service, false, true} << leaving << false;
        QTest::newRow("a newer document of the service, refused where it posted")
            << ChannelFacts{nextService, service, false, true} << leaving << false;
        QTest::newRow("a document with no origin")
            << ChannelFacts{document(u"null"_s, 3, 500), service, false}
            << u"CANAL RECHAZADO: MTPUSH desde un documento sin origen"_s << true;
    }

    void channelTrust()
    {
        QFETCH(ChannelFacts, facts);
        QFETCH(QString, refusal);
        QFETCH(bool, newest);
        const ChannelVerdict verdict = screenChannelMessage(u"MTPUSH"_s, facts);
        QCOMPARE(verdict.refusal.value_or(QString()), refusal);
        QCOMPARE(verdict.senderIsNewest, newest);
    }

    // What each page kind does with a navigation that reached it.
    void pagesDecideNavigations_data()
    {
        QTest::addColumn<PageKind>("kind");
        QTest::addColumn<PageFacts>("facts");
        QTest::addColumn<PageAction>("action");
        QTest::addColumn<bool>("haptic"); // the selection click of a push
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("appLine");

        const QString business = kService + u"/negocio/barberia-sur"_s;
        const QString refusal = u"PUSH LIMITADO (sin gesto del usuario), carga en la pagina: "_s;
        const struct
        {
            const char *name;
            PageKind kind;
        } kinds[] = {{"explore", PageKind::Explore},
                     {"perfil", PageKind::Perfil},
                     {"pushed", PageKind::Push},
                     {"perfil pushed", PageKind::PerfilPush}};

        // Links that leave the app, in every kind, frames included.
        const QStringList outside = {u"tel:+34600000000"_s,         u"mailto:hola@ordalis.example"_s,
                                     u"sms:+34600000000"_s,         u"https://wa.me/34600000000"_s,
                                     u"http://wa.me/34600000000"_s, kService + u"/ayuda?mt_external=1"_s};
        for (const auto &each : kinds) {
            for (const QString &link : outside) {
                QTest::addRow("%s: %s", each.name, qPrintable(link))
                    << each.kind << page(link) << PageAction::OpenOutside << false << QStringList() << QString();
            }
            // An HTTP answer kept in place is a page.
            const QString notFound = kService + u"/__test/status?code=404&body=No%20existe&mt_push=0"_s;
            QTest::addRow("%s: 404 with a body", each.name)
                << each.kind << page(notFound) << PageAction::LoadInPlace << false
                << (each.kind == PageKind::Perfil ? QStringList{u"PUSH DECISION: NO push, navega inline: "_s + notFound}
                                                  : QStringList())
                << QString();
        }
        QTest::newRow("perfil: frame's marked link") << PageKind::Perfil << page(kService + u"/?mt_external=1"_s, false)
                                                     << PageAction::OpenOutside << false << QStringList() << QString();

        // Explore: service pages are pushed, its home, profile and board load in place.
        QTest::newRow("explore: a business")
            << PageKind::Explore << page(business) << PageAction::Push << true << QStringList() << QString();
        QTest::newRow("explore: another site's page") << PageKind::Explore << page(kForeign + u"/login"_s)
                                                      << PageAction::Push << true << QStringList() << QString();
        QTest::newRow("explore: home") << PageKind::Explore << page(kService + u"/"_s) << PageAction::LoadInPlace
                                       << false << QStringList() << QString();
        QTest::newRow("explore: the board") << PageKind::Explore << page(kService + u"/tablero/x"_s)
                                            << PageAction::LoadInPlace << false << QStringList() << QString();
        QTest::newRow("explore: mt_push=0") << PageKind::Explore << page(business + u"?mt_push=0"_s)
                                            << PageAction::LoadInPlace << false << QStringList() << QString();
        QTest::newRow("explore: a frame") << PageKind::Explore << page(business, false) << PageAction::LoadInPlace
                                          << false << QStringList() << QString();
        QTest::newRow("explore: covered") << PageKind::Explore << covered(page(business)) << PageAction::LoadInPlace
                                          << false << QStringList() << QString();
        QTest::newRow("explore: a script's push the stack refuses")
            << PageKind::Explore << stackRefuses(page(business, true, false), refusal + business)
            << PageAction::LoadInPlace << false << QStringList() << refusal + business;

        // Profile: the slash address, the exact list, its lines.
        QTest::newRow("perfil: /perfil") << PageKind::Perfil << page(kService + u"/perfil"_s)
                                         << PageAction::LoadPerfilSlash << false << QStringList() << QString();
        // A frame does not steer the tab: it loads the address itself.
        QTest::newRow("perfil: /perfil in a frame")
            << PageKind::Perfil << page(kService + u"/perfil"_s, false) << PageAction::LoadInPlace << false
            << QStringList{u"PUSH DECISION: NO push, navega inline: "_s + kService + u"/perfil"_s} << QString();
        QTest::newRow("perfil: a business")
            << PageKind::Perfil << page(business) << PageAction::Push << true
            << QStringList{u"PUSH DECISION: haciendo push a "_s + business} << QString();
        QTest::newRow("perfil: the board's index")
            << PageKind::Perfil << page(kService + u"/tablero/index.php"_s) << PageAction::LoadInPlace << false
            << QStringList{u"PUSH DECISION: NO push, navega inline: "_s + kService + u"/tablero/index.php"_s}
            << QString();
        QTest::newRow("perfil: the stack refuses")
            << PageKind::Perfil << stackRefuses(page(business), refusal + business) << PageAction::LoadInPlace << false
            << QStringList{u"PUSH DECISION: NO push, navega inline: "_s + business} << refusal + business;
        QTest::newRow("perfil: covered") << PageKind::Perfil << covered(page(business)) << PageAction::LoadInPlace
                                         << false << QStringList() << QString();

        // Pushed pages.
        const QString own = kService + u"/novedades"_s;
        QTest::newRow("pushed: a nested page") << PageKind::Push << pushedFrom(page(business), own) << PageAction::Push
                                               << true << QStringList{u"Push NAV: "_s + business} << QString();
        QTest::newRow("pushed: its own address") << PageKind::Push << pushedFrom(page(own), own)
                                                 << PageAction::LoadInPlace << false << QStringList() << QString();
        QTest::newRow("pushed: a frame") << PageKind::Push << pushedFrom(page(business, false), own)
                                         << PageAction::LoadInPlace << false << QStringList() << QString();
        QTest::newRow("pushed: covered") << PageKind::Push << covered(pushedFrom(page(business), own))
                                         << PageAction::LoadInPlace << false << QStringList() << QString();
        QTest::newRow("pushed: the board") << PageKind::Push << pushedFrom(page(kService + u"/tablero/?x=1"_s), own)
                                           << PageAction::HandOverToBusinessBoard << true << QStringList() << QString();
        QTest::newRow("script navigations do not chain pushed pages")
            << PageKind::Push
            << stackRefuses(pushedFrom(page(kForeign + u"/loop?n=2"_s, true, false), kForeign + u"/loop"_s),
                            refusal + kForeign + u"/loop?n=2"_s)
            << PageAction::LoadInPlace << false << QStringList() << refusal + kForeign + u"/loop?n=2"_s;
        QTest::newRow("popped pages navigate no further: a service page")
            << PageKind::Push << popped(pushedFrom(page(business + u"?tras=pop"_s, true, false), own))
            << PageAction::Refuse << false
            << QStringList{u"NAV DESCARTADA (pagina cerrada): "_s + business + u"?tras=pop"_s} << QString();
        QTest::newRow("popped pages navigate no further: another site")
            << PageKind::PerfilPush << popped(pushedFrom(page(kForeign + u"/after-pop"_s, true, false), own))
            << PageAction::Refuse << false
            << QStringList{u"NAV DESCARTADA (pagina cerrada): "_s + kForeign + u"/after-pop"_s} << QString();
        QTest::newRow("perfil pushed: a nested page, no line")
            << PageKind::PerfilPush << pushedFrom(page(business), own) << PageAction::Push << true << QStringList()
            << QString();
        QTest::newRow("perfil pushed: covered, still pushes")
            << PageKind::PerfilPush << covered(pushedFrom(page(business), own)) << PageAction::Push << true
            << QStringList() << QString();
        QTest::newRow("perfil pushed: the board is an address like any")
            << PageKind::PerfilPush << pushedFrom(page(kService + u"/tablero/?x=1"_s), own) << PageAction::Push << true
            << QStringList() << QString();
        QTest::newRow("perfil pushed: the stack refuses")
            << PageKind::PerfilPush << stackRefuses(pushedFrom(page(business), own), refusal + business)
            << PageAction::LoadInPlace << false << QStringList() << refusal + business;
    }

    void pagesDecideNavigations()
    {
        QFETCH(PageKind, kind);
        QFETCH(PageFacts, facts);
        QFETCH(PageAction, action);
        QFETCH(bool, haptic);
        QFETCH(QStringList, lines);
        QFETCH(QString, appLine);
        const PageVerdict verdict = decidePageNavigation(kind, facts);
        QCOMPARE(verdict.action, action);
        QCOMPARE(verdict.selectionClick, haptic);
        QCOMPARE(verdict.lines, lines);
        QCOMPARE(verdict.appLine, appLine);
    }

    // The log of navigations and the extras of a tab page's push.
    void pageExtras()
    {
        const QString reload = kService + u"/novedades?mt_reload_padre=1"_s;
        PageVerdict explore = decidePageNavigation(PageKind::Explore, page(reload));
        QVERIFY(explore.navLine);
        QVERIFY(explore.reloadOnReturn);
        QVERIFY(!decidePageNavigation(PageKind::Explore, page(kService + u"/novedades"_s)).reloadOnReturn);
        // The profile's outside links and its slash address come before its NAV line.
        QVERIFY(!decidePageNavigation(PageKind::Perfil, page(u"tel:1"_s)).navLine);
        QVERIFY(!decidePageNavigation(PageKind::Perfil, page(kService + u"/perfil"_s)).navLine);
        QVERIFY(decidePageNavigation(PageKind::Perfil, page(kService + u"/perfil/"_s)).navLine);
        // The account switch vibrates long, pushed or not.
        const PageVerdict perfilSwitch =
            decidePageNavigation(PageKind::Perfil, page(kService + u"/tablero/cuenta_switch_a_cliente.php"_s));
        QVERIFY(perfilSwitch.longVibration);
        QCOMPARE(perfilSwitch.action, PageAction::LoadInPlace);
        QVERIFY(!decidePageNavigation(PageKind::Perfil, covered(page(kService + u"/perfil/index_switch_a_user.php"_s)))
                     .longVibration);
        // Pushed pages write no NAV line.
        QVERIFY(!decidePageNavigation(PageKind::Push, page(kService + u"/ayuda"_s)).navLine);
    }
};

QTEST_GUILESS_MAIN(TestNavigationPolicy)
#include "tst_navigation_policy.moc"
