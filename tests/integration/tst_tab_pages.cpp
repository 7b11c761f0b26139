// The two tab pages in the real app against the demo service: appointments
// dot, sign-in and the avatar, script dialogs, channels from a foreign origin,
// and a killed render process.
#include "app_harness.h"
#include "base/app_locale.h"
#include "demo_service_process.h"
#include "shell/avatar_state.h"
#include "shell/bottom_tabs.h"
#include "shell/js_dialogs.h"
#include "shell/tabs.h"
#include "web/perfil.h"
#include "web/web_view_page.h"

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace ordalis;
using namespace ordalis::testing;

namespace {

// The machine is slow and shared: page loads can take seconds.
constexpr int kSlow = 30000;

const QString kExploreView = u"exploreWebView"_s;
const QString kPerfilView = u"perfilWebView"_s;

// Labels of the profile item in the app's language.
QString signedInLabel()
{
    return AppLocale::appLanguage() == "es"_L1 ? u"Perfil"_s : u"Profile"_s;
}

QString signedOutLabel()
{
    return AppLocale::appLanguage() == "es"_L1 ? u"Acceder"_s : u"Sign in"_s;
}

} // namespace

class TabPagesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_service.start());
        QVERIFY(m_app.start(m_service.origin()));
        m_origin = m_service.origin();
        // Clicks must reach the app, not the launch overlay.
        QTRY_VERIFY_WITH_TIMEOUT(!m_app.find(u"launchOverlay"_s), kSlow);
        QVERIFY(explore() && perfil() && bar() && tabs());
        // Let the first loads finish undisturbed.
        QTRY_COMPARE_WITH_TIMEOUT(explore()->currentUrl(), m_origin + u"/"_s, kSlow);
        QTRY_COMPARE_WITH_TIMEOUT(perfil()->currentUrl(), m_origin + u"/perfil/"_s, kSlow);
        QVERIFY2(showStartPages(), qPrintable(stateReport()));
        QTRY_VERIFY_WITH_TIMEOUT(bar()->shown(), kSlow);
    }

    void cleanup()
    {
        // A dialog left open by a failed case would block the next ones.
        QObject *dialog = m_app.find(u"jsDialog"_s);
        if (dialog && dialog->property("opened").toBool())
            m_app.click(m_app.find<QQuickItem>(u"jsDialogOk"_s));
    }

    void turnosMessageShowsPulsingDot_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("posted");
        QTest::addColumn<bool>("dotShown");
        QTest::addColumn<int>("count");

        QTest::newRow("Explore page lists 3")
            << kExploreView << u"/turnos/?n=3&mt_push=0"_s << QString() << u"turnos:3"_s << true << 3;
        QTest::newRow("profile page posts 3")
            << kPerfilView << QString() << u"MTLOG.postMessage('turnos:3')"_s << u"turnos:3"_s << true << 3;
        QTest::newRow("negative count") << kExploreView << u"/turnos/?n=-3&mt_push=0"_s << QString() << u"turnos:-3"_s
                                        << false << 0;
        QTest::newRow("not a number") << kPerfilView << QString() << u"MTLOG.postMessage('turnos:tres')"_s
                                      << u"turnos:tres"_s << false << 0;
    }

    void turnosMessageShowsPulsingDot()
    {
        QFETCH(QString, view);
        QFETCH(QString, path);
        QFETCH(QString, script);
        QFETCH(QString, posted);
        QFETCH(bool, dotShown);
        QFETCH(int, count);
        QVERIFY(!this->dotShown());

        const qsizetype mark = m_app.lineMark();
        if (!path.isEmpty())
            QVERIFY(m_app.load(view, QUrl(m_origin + path)));
        else
            QVERIFY(post(view, script));
        QVERIFY(m_app.waitForLineSince(mark, u"JS: "_s + posted, kSlow));

        QTRY_COMPARE_WITH_TIMEOUT(this->dotShown(), dotShown, kSlow);
        QCOMPARE(avatarState().mtTurnosCantidadSignal.value(), count);

        // The page's "turnos:0" takes the dot away again.
        QVERIFY(post(view, u"MTLOG.postMessage('turnos:0')"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!this->dotShown(), kSlow);
        QCOMPARE(avatarState().mtTurnosCantidadSignal.value(), 0);
        QVERIFY2(showStartPages(), qPrintable(stateReport()));
    }

    // A hidden window draws nothing, so the dot takes no steps there: each
    // would wake the app for nothing. Shown again, it pulses on.
    void dotRestsWhileTheWindowIsHidden()
    {
        QVERIFY(post(kPerfilView, u"MTLOG.postMessage('turnos:3')"_s));
        QTRY_VERIFY_WITH_TIMEOUT(dotShown(), kSlow);
        auto *dot = m_app.find<QQuickItem>(u"puntoLatido"_s);
        QVERIFY(dot);
        QTRY_VERIFY_WITH_TIMEOUT(dot->scale() > 1.0, 2000);

        QQuickWindow *window = m_app.window();
        window->hide();
        QTRY_COMPARE_WITH_TIMEOUT(dot->scale(), 1.0, 2000);
        int steps = 0;
        QObject::connect(dot, &QQuickItem::scaleChanged, dot, [&steps] { ++steps; });
        QTest::qWait(600);
        QCOMPARE(steps, 0);
        QVERIFY(dotShown());

        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_VERIFY_WITH_TIMEOUT(steps > 0, 2000);

        QVERIFY(post(kPerfilView, u"MTLOG.postMessage('turnos:0')"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!dotShown(), kSlow);
        QVERIFY2(showStartPages(), qPrintable(stateReport()));
    }

    void turnosCountReachesExploreBadge()
    {
        // Posted by the profile page, shown by the Explore page's own badge.
        const QString badge = u"(function(){var b=document.getElementById('turnosBadge');"
                              "return (b.hidden?'hidden':'shown')+' '+(b.dataset.count||'');})()"_s;
        // Hidden: no count yet, or a count of 0 from an earlier test.
        const QString before = m_app.runScript(kExploreView, badge, kSlow).text();
        QVERIFY2(before == u"hidden "_s || before == u"hidden 0"_s, qPrintable(before));

        QVERIFY(post(kPerfilView, u"MTLOG.postMessage('turnos:2')"_s));
        QCOMPARE(m_app.waitForScriptText(kExploreView, badge, u"shown 2"_s, kSlow), u"shown 2"_s);

        QVERIFY(post(kPerfilView, u"MTLOG.postMessage('turnos:0')"_s));
        QCOMPARE(m_app.waitForScriptText(kExploreView, badge, u"hidden 0"_s, kSlow), u"hidden 0"_s);
    }

    void channelFromAnotherOriginIsDropped_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("payload");

        QTest::newRow("Explore MTLOG") << kExploreView << u"MTLOG"_s << u"MTLOG.postMessage('turnos:5')"_s
                                       << u"turnos:5"_s;
        QTest::newRow("profile MTLOG") << kPerfilView << u"MTLOG"_s << u"MTLOG.postMessage('turnos:5')"_s
                                       << u"turnos:5"_s;
        QTest::newRow("profile MTPUSH")
            << kPerfilView << u"MTPUSH"_s
            << u"MTPUSH.postMessage(JSON.stringify({telefono:'600111222',tipo:'cliente'}))"_s << u"600111222"_s;
    }

    void channelFromAnotherOriginIsDropped()
    {
        QFETCH(QString, view);
        QFETCH(QString, channel);
        QFETCH(QString, script);
        QFETCH(QString, payload);

        // Same service, same port, but "localhost" is another origin than
        // "127.0.0.1": its pages must not steer the shell.
        const QString foreignOrigin = u"http://localhost:"_s + QString::number(m_service.port());
        const QString address = foreignOrigin + u"/turnos/?n=5&mt_push=0"_s;
        const qsizetype mark = m_app.lineMark();
        QVERIFY(m_app.load(view, QUrl(address)));
        QTRY_COMPARE_WITH_TIMEOUT(currentUrlOf(view), address, kSlow);

        // The page's own "turnos:5" is refused first.
        const QString refusedLog = u"CANAL RECHAZADO: MTLOG desde "_s + foreignOrigin;
        QVERIFY(m_app.waitForLineSince(mark, refusedLog, kSlow));

        const QString refused = u"CANAL RECHAZADO: "_s + channel + u" desde "_s + foreignOrigin;
        const qsizetype before = m_app.linesSince(mark, refused).size();
        QVERIFY(post(view, script));
        QTRY_VERIFY_WITH_TIMEOUT(m_app.linesSince(mark, refused).size() > before, kSlow);

        // Nothing reached the page's handlers: no log of the message, no dot.
        QVERIFY2(m_app.linesSince(mark, payload).isEmpty(), qPrintable(m_app.linesSince(mark, payload).join(u'\n')));
        QVERIFY(!avatarState().mtHayTurnos);
        QCOMPARE(avatarState().mtTurnosCantidadSignal.value(), 0);
        QVERIFY(!dotShown());

        QVERIFY2(showStartPages(), qPrintable(stateReport()));
        // Back on the service's origin the same message counts again.
        const qsizetype back = m_app.lineMark();
        QVERIFY(post(view, u"MTLOG.postMessage('turnos:00')"_s));
        QVERIFY(m_app.waitForLineSince(back, u"JS: turnos:00"_s, kSlow));
        QVERIFY(m_app.linesSince(back, u"CANAL RECHAZADO"_s).isEmpty());
    }

    void scriptDialogAnswersThroughNativeDialog_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("cancelShown");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("pageGot");

        const QString confirmText = u"¿Cancelar el turno de las 10:30?"_s;
        const QString promptText = u"¿Cómo te llamas?"_s;
        QTest::newRow("confirm OK") << u"btnConfirm"_s << confirmText << true << u"ok"_s << u"confirm: true"_s;
        QTest::newRow("confirm Cancelar")
            << u"btnConfirm"_s << confirmText << true << u"cancel"_s << u"confirm: false"_s;
        QTest::newRow("confirm outside click")
            << u"btnConfirm"_s << confirmText << true << u"outside"_s << u"confirm: false"_s;
        QTest::newRow("prompt OK keeps default")
            << u"btnPrompt"_s << promptText << true << u"ok"_s << u"prompt: \"Ana\""_s;
        QTest::newRow("prompt Enter") << u"btnPrompt"_s << promptText << true << u"enter"_s << u"prompt: \"Ana\""_s;
        QTest::newRow("prompt Cancelar is empty, not null")
            << u"btnPrompt"_s << promptText << true << u"cancel"_s << u"prompt: \"\""_s;
        QTest::newRow("prompt outside click is empty")
            << u"btnPrompt"_s << promptText << true << u"outside"_s << u"prompt: \"\""_s;
        QTest::newRow("alert") << u"btnAlert"_s << u"Tu turno quedó reservado"_s << false << u"ok"_s << u"alert: ok"_s;
    }

    void scriptDialogAnswersThroughNativeDialog()
    {
        QFETCH(QString, button);
        QFETCH(QString, message);
        QFETCH(bool, cancelShown);
        QFETCH(QString, answer);
        QFETCH(QString, pageGot);

        const QString result = u"document.getElementById('dlgResult').textContent"_s;
        QVERIFY(post(kExploreView, result + u" = 'sin respuesta'"_s));

        // The page's handler blocks in the dialog until the test answers, so
        // the click is started and not waited for.
        QVERIFY(m_app.startScript(kExploreView, u"setTimeout(function(){document.getElementById('"_s + button
                                                    + u"').click();},0)"_s));
        QObject *dialog = m_app.find(u"jsDialog"_s);
        QVERIFY(dialog);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), kSlow);
        QCOMPARE(m_app.find(u"jsDialogMessage"_s)->property("text").toString(), message);
        auto *ok = m_app.find<QQuickItem>(u"jsDialogOk"_s);
        auto *cancel = m_app.find<QQuickItem>(u"jsDialogCancel"_s);
        QVERIFY(ok && cancel);
        QVERIFY(ok->isVisible());
        QCOMPARE(cancel->isVisible(), cancelShown);

        answerDialog(answer);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->property("opened").toBool(), kSlow);
        QCOMPARE(m_app.waitForScriptText(kExploreView, result, pageGot, kSlow), pageGot);
    }

    // A confirm from the Explore tab and a prompt from the profile tab wait
    // for each other: each shows with its own text and default, each way of
    // closing answers it once, and afterwards the tabs push pages again.
    void twoDialogsFromTwoViews_data()
    {
        QTest::addColumn<QString>("firstAnswer");
        QTest::addColumn<QString>("secondAnswer");
        QTest::addColumn<QString>("confirmGot");
        QTest::addColumn<QString>("promptGot");
        QTest::newRow("buttons") << u"ok"_s << u"ok"_s << u"confirm: true"_s << u"prompt: \"Ana\""_s;
        QTest::newRow("button, then Enter") << u"ok"_s << u"enter"_s << u"confirm: true"_s << u"prompt: \"Ana\""_s;
        QTest::newRow("outside click, then button")
            << u"outside"_s << u"ok"_s << u"confirm: false"_s << u"prompt: \"Ana\""_s;
        QTest::newRow("button, then outside click")
            << u"ok"_s << u"outside"_s << u"confirm: true"_s << u"prompt: \"\""_s;
        QTest::newRow("outside clicks") << u"outside"_s << u"outside"_s << u"confirm: false"_s << u"prompt: \"\""_s;
    }

    void twoDialogsFromTwoViews()
    {
        QFETCH(QString, firstAnswer);
        QFETCH(QString, secondAnswer);
        QFETCH(QString, confirmGot);
        QFETCH(QString, promptGot);
        const QString result = u"document.getElementById('dlgResult').textContent"_s;
        QVERIFY(post(kExploreView, result + u" = 'sin respuesta'"_s));
        QVERIFY(post(kPerfilView, u"window.__respuesta = 'sin respuesta'"_s));

        QVERIFY(m_app.startScript(kExploreView,
                                  u"setTimeout(function(){document.getElementById('btnConfirm').click();},0)"_s));
        QObject *dialog = m_app.find(u"jsDialog"_s);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), kSlow);
        QVERIFY(m_app.startScript(kPerfilView, u"setTimeout(function(){window.__respuesta = 'prompt: ' + "
                                               "JSON.stringify(prompt('¿Cómo te llamas?', 'Ana'));},0)"_s));
        QTest::qWait(500); // the prompt waits behind the confirm
        QCOMPARE(m_app.find(u"jsDialogMessage"_s)->property("text").toString(), u"¿Cancelar el turno de las 10:30?"_s);

        answerDialog(firstAnswer);
        // The prompt follows with its own text and default.
        QTRY_COMPARE_WITH_TIMEOUT(m_app.find(u"jsDialogMessage"_s)->property("text").toString(), u"¿Cómo te llamas?"_s,
                                  kSlow);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), kSlow);
        QCOMPARE(m_app.find(u"jsDialogField"_s)->property("text").toString(), u"Ana"_s);
        QTest::qWait(400); // the popup's fade
        const QImage shot = m_app.window()->grabWindow();
        if (const QString dir = qEnvironmentVariable("ORDALIS_SCREENSHOT_DIR"); !dir.isEmpty())
            QVERIFY(shot.save(dir + u"/second-dialog.png"_s));
        // A tab page's dialog writes its buttons in the app's red.
        QVERIFY(redPixelsIn(shot, m_app.find<QQuickItem>(u"jsDialogOk"_s)) > 0);
        QCOMPARE(m_app.waitForScriptText(kExploreView, result, confirmGot, kSlow), confirmGot);

        answerDialog(secondAnswer);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->property("opened").toBool(), kSlow);
        QCOMPARE(m_app.waitForScriptText(kPerfilView, u"window.__respuesta"_s, promptGot, kSlow), promptGot);
        QVERIFY(!JsDialogs::instance().isOpen());
    }

    void signInUpdatesProfileTab_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<BottomTabs::AvatarContent>("content");

        QTest::newRow("odd last digit: picture") << u"600 000 001"_s << BottomTabs::AvatarContent::Picture;
        QTest::newRow("even last digit: initial") << u"600 000 002"_s << BottomTabs::AvatarContent::InitialBox;
    }

    void signInUpdatesProfileTab()
    {
        QFETCH(QString, phone);
        QFETCH(BottomTabs::AvatarContent, content);
        QVERIFY2(showStartPages(), qPrintable(stateReport()));
        QCOMPARE(profileLabel(), signedOutLabel());
        QTRY_VERIFY_WITH_TIMEOUT(visibleItem(u"avatarDefault"_s), kSlow);

        m_app.click(m_app.find<QQuickItem>(u"tabProfile"_s));
        QTRY_COMPARE_WITH_TIMEOUT(tabs()->selectedIndex(), 1, kSlow);
        QCOMPARE(m_app.runScript(kPerfilView, u"!!document.querySelector('form.formulario')"_s, kSlow).text(),
                 u"true"_s);

        // Filled in and sent through the page's own form, as a user would.
        const QString signIn = uR"JS((function () {
  var form = document.querySelector('form.formulario');
  form.querySelector('input[name=telefono]').value = '%1';
  form.querySelector('input[name=nombre]').value = 'Ana';
  form.requestSubmit();
  return true;
})())JS"_s.arg(phone);
        QVERIFY(post(kPerfilView, signIn));

        QTRY_COMPARE_WITH_TIMEOUT(profileLabel(), signedInLabel(), kSlow);
        QTRY_COMPARE_WITH_TIMEOUT(bar()->avatarContent(), content, kSlow);
        QTRY_COMPARE_WITH_TIMEOUT(perfil()->currentUrl(), m_origin + u"/perfil/"_s, kSlow);

        if (content == BottomTabs::AvatarContent::Picture) {
            const QString pictureSource =
                u"document.querySelector('img[src*=\"/perfil/avatar/\"]').getAttribute('src')"_s;
            const QString path = m_app.runScript(kPerfilView, pictureSource, kSlow).text();
            QVERIFY2(path.startsWith(u"/perfil/avatar/"_s), qPrintable(path));
            QCOMPARE(bar()->avatarUrl(), QUrl(m_origin + path));
            // The picture really came from the service.
            QTRY_VERIFY_WITH_TIMEOUT(visibleItem(u"avatarPicture"_s), kSlow);
            QObject *picture = m_app.find(u"avatarPicture"_s);
            QTRY_COMPARE_WITH_TIMEOUT(picture->property("status").toInt(), 1 /* Image.Ready */, kSlow);
            QCOMPARE(picture->property("source").toUrl(), bar()->avatarUrl());
        } else {
            const QString letter =
                m_app.runScript(kPerfilView, u"document.querySelector('.mtAvatarInicial').textContent.trim()"_s, kSlow)
                    .text();
            const QString colour =
                m_app.runScript(kPerfilView, u"document.querySelector('.mtAvatarInicial').dataset.color"_s, kSlow)
                    .text();
            QCOMPARE(letter, u"A"_s);
            QTRY_VERIFY_WITH_TIMEOUT(visibleItem(u"avatarInitialBox"_s), kSlow);
            QCOMPARE(bar()->avatarInicial(), letter);
            QCOMPARE(bar()->initialColor(), QColor(colour));
            QCOMPARE(bar()->avatarUrl(), QUrl());
        }

        // The signed-in profile reports the session's own appointments.
        const int turnos = m_app.runScript(kPerfilView, u"Number(document.body.dataset.turnos)"_s, kSlow).value.toInt();
        QTRY_COMPARE_WITH_TIMEOUT(dotShown(), turnos > 0, kSlow);

        // Signing out gives the Explore tab back, "Acceder", the default
        // picture and no dot.
        const QString logout = m_origin + u"/perfil/logout?mt_push=0"_s;
        QVERIFY(m_app.load(kPerfilView, QUrl(logout)));
        QTRY_COMPARE_WITH_TIMEOUT(perfil()->currentUrl(), logout, kSlow);
        QTRY_COMPARE_WITH_TIMEOUT(tabs()->selectedIndex(), 0, kSlow);
        QTRY_COMPARE_WITH_TIMEOUT(profileLabel(), signedOutLabel(), kSlow);
        QTRY_COMPARE_WITH_TIMEOUT(bar()->avatarContent(), BottomTabs::AvatarContent::DefaultPicture, kSlow);
        QTRY_VERIFY_WITH_TIMEOUT(visibleItem(u"avatarDefault"_s), kSlow);
        QTRY_VERIFY_WITH_TIMEOUT(!dotShown(), kSlow);
    }

    // Last: it takes a render process away from the app.
    void killedRenderProcessShowsOfflineScreenAndRetryRecovers()
    {
        QVERIFY2(showStartPages(), qPrintable(stateReport()));
        m_app.click(m_app.find<QQuickItem>(u"tabExplore"_s));
        QTRY_COMPARE_WITH_TIMEOUT(tabs()->selectedIndex(), 0, kSlow);
        QVERIFY(!explore()->offline());
        QVERIFY(!m_app.findIn(u"explorePage"_s, u"noInternet"_s));

        QObject *view = m_app.find(kExploreView);
        const qint64 pid = view->property("renderProcessPid").toLongLong();
        QVERIFY(pid > 0);
        const qsizetype mark = m_app.lineMark();
        QVERIFY(killRenderProcess(pid));

        QVERIFY(m_app.waitForLineSince(mark, u"[MT] WEB PROCESS TERMINADO: "_s, kSlow));
        QTRY_VERIFY_WITH_TIMEOUT(explore()->offline(), kSlow);
        QVERIFY(!explore()->loading());
        QTRY_VERIFY_WITH_TIMEOUT(visibleItemIn(u"explorePage"_s, u"noInternet"_s), kSlow);

        const qsizetype retried = m_app.lineMark();
        m_app.click(m_app.findIn<QQuickItem>(u"explorePage"_s, u"retryButton"_s));
        QVERIFY(m_app.waitForLineSince(retried, u"[MT] PAGE FINISH: "_s + m_origin + u"/"_s, kSlow));
        QTRY_VERIFY_WITH_TIMEOUT(!explore()->offline() && !explore()->reloading(), kSlow);
        QCOMPARE(explore()->currentUrl(), m_origin + u"/"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!m_app.findIn(u"explorePage"_s, u"noInternet"_s), kSlow);
        // A new renderer runs the page: its scripts answer again.
        const qint64 newPid = view->property("renderProcessPid").toLongLong();
        QVERIFY(newPid > 0 && newPid != pid);
        QCOMPARE(m_app.runScript(kExploreView, u"!!document.getElementById('dlgResult')"_s, kSlow).text(), u"true"_s);
        // Retry is shared: the profile page is back as well.
        QTRY_VERIFY_WITH_TIMEOUT(!perfil()->offline() && !perfil()->loading(), kSlow);
    }

private:
    // Pixels of the app's red (0xE3120B, give or take the text's smoothing)
    // inside item as the window shows it.
    int redPixelsIn(const QImage &shot, QQuickItem *item) const
    {
        const qreal scale = shot.width() / m_app.window()->width();
        const QRectF area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        int red = 0;
        for (int y = int(area.top() * scale); y < int(area.bottom() * scale); ++y) {
            for (int x = int(area.left() * scale); x < int(area.right() * scale); ++x) {
                const QColor c = shot.pixelColor(x, y);
                red += c.red() > 180 && c.green() < 90 && c.blue() < 90 ? 1 : 0;
            }
        }
        return red;
    }

    // "ok", "cancel", "enter" (Return in the dialog) or "outside" (a click
    // beside it).
    void answerDialog(const QString &how) const
    {
        if (how == "ok"_L1)
            m_app.click(m_app.find<QQuickItem>(u"jsDialogOk"_s));
        else if (how == "cancel"_L1)
            m_app.click(m_app.find<QQuickItem>(u"jsDialogCancel"_s));
        else if (how == "enter"_L1)
            QTest::keyClick(m_app.window(), Qt::Key_Return);
        else
            m_app.clickAt(QPoint(4, 4));
    }

    WebViewPage *explore() const { return m_app.find<WebViewPage>(u"explorePageController"_s); }
    Perfil *perfil() const { return m_app.find<Perfil>(u"perfilPageController"_s); }
    Tabs *tabs() const { return m_app.find<Tabs>(u"tabs"_s); }
    BottomTabs *bar() const
    {
        QObject *view = m_app.find(u"bottomTabs"_s);
        return view ? view->property("barState").value<BottomTabs *>() : nullptr;
    }

    QString currentUrlOf(const QString &view) const
    {
        return view == kExploreView ? explore()->currentUrl() : perfil()->currentUrl();
    }

    QString profileLabel() const
    {
        QObject *item = m_app.find(u"tabProfile"_s);
        return item ? item->property("label").toString() : QString();
    }

    bool visibleItem(const QString &name) const
    {
        auto *item = m_app.find<QQuickItem>(name);
        return item && item->isVisible();
    }

    bool visibleItemIn(const QString &scope, const QString &name) const
    {
        auto *item = m_app.findIn<QQuickItem>(scope, name);
        return item && item->isVisible();
    }

    bool dotShown() const { return visibleItem(u"puntoLatido"_s); }

    // Runs a script that posts or changes the page; false when it failed.
    bool post(const QString &view, const QString &script) const
    {
        const ScriptResult result = m_app.runScript(view, script, kSlow);
        if (!result.ok)
            qWarning().noquote() << "script in" << view << "failed:" << result.error;
        return result.ok;
    }

    // What the pages were doing, for a failure message.
    QString stateReport() const
    {
        auto flags = [](const QString &url, bool loading, bool offline) {
            return url + (loading ? u" loading"_s : QString()) + (offline ? u" offline"_s : QString());
        };
        const QStringList tail = m_app.console().lines().mid(qMax<qsizetype>(0, m_app.lineMark() - 12));
        return u"explore: "_s + flags(explore()->currentUrl(), explore()->loading(), explore()->offline())
               + u"\nperfil: "_s + flags(perfil()->currentUrl(), perfil()->loading(), perfil()->offline())
               + u"\nlast lines:\n"_s + tail.join(u'\n');
    }

    // Both tabs on their start pages, fully loaded and online.
    bool showStartPages()
    {
        const QString start = m_origin + u"/"_s;
        const QString profile = m_origin + u"/perfil/"_s;
        // A load still under way would finish after the check below.
        if (!QTest::qWaitFor([&] { return !explore()->loading() && !perfil()->loading(); }, kSlow))
            return false;
        if (explore()->currentUrl() != start)
            m_app.load(kExploreView, QUrl(start));
        if (perfil()->currentUrl() != profile)
            m_app.load(kPerfilView, QUrl(profile));
        return QTest::qWaitFor(
            [&] {
                return explore()->currentUrl() == start && !explore()->loading() && !explore()->offline()
                       && perfil()->currentUrl() == profile && !perfil()->loading() && !perfil()->offline();
            },
            kSlow);
    }

    DemoServiceProcess m_service;
    AppHarness m_app;
    QString m_origin;
};

ORDALIS_INTEGRATION_MAIN(TabPagesTest)
#include "tst_tab_pages.moc"
