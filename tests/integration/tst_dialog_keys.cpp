// The app's dialogs and sheets answer the keys a desktop user presses, sent
// through the X server to the window under a window manager: Enter and
// keypad Enter activate the button that has the keys, or the default one
// when none has them, and the button with the keys wears the focus ring.
// Each answer is read back where it lands: the page's script, the
// clipboard, the sheet's state.
#include "app_harness.h"
#include "demo_service_process.h"
#include "desktop/permissions.h"
#include "shell/app_share_sheet.h"
#include "shell/js_dialogs.h"
#include "web/web_view_adapter.h"
#include "x11_desktop.h"
#include "x_input.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace ordalis;
using namespace ordalis::testing;

namespace {

constexpr int kSlow = 30000;

// The app's red, as the focus ring draws it, give or take the smoothing.
bool isRingRed(const QColor &pixel)
{
    return pixel.red() > 180 && pixel.green() < 90 && pixel.blue() < 90;
}

} // namespace

class DialogKeysTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_service.start());
        QVERIFY(m_app.start(m_service.origin()));
        QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), m_app.window()->winId(), 5000);
        QVERIFY(m_app.waitForLine(u"[MT TAB BUILD] currentUrl=\""_s + m_service.origin() + u"/\""_s, kSlow));
        QTRY_VERIFY_WITH_TIMEOUT(m_app.find(u"jsDialog"_s), kSlow);
        QObject *explore = m_app.find(u"explorePageController"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!explore->property("loading").toBool(), kSlow);
    }

    void cleanup()
    {
        // Whatever a failed case left open goes, and the page's answer
        // with it.
        while (JsDialogs::instance().isOpen())
            JsDialogs::instance().answer(false);
        AppShareSheet::instance().close();
        Permissions::instance().closeSheet();
        QVERIFY(m_app.backToTabs());
        m_app.runScript(u"exploreWebView"_s, u"delete window.__answer"_s);
    }

    void scriptDialogsAnswerEnter_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("answer");
        QTest::newRow("alert, Enter") << u"alert('Hecho'); window.__answer = 'closed'"_s << QStringList{u"Return"_s}
                                      << u"closed"_s;
        QTest::newRow("confirm, Enter on OK")
            << u"window.__answer = String(confirm('¿Seguro?'))"_s << QStringList{u"Return"_s} << u"true"_s;
        QTest::newRow("confirm, keypad Enter on OK")
            << u"window.__answer = String(confirm('¿Seguro?'))"_s << QStringList{u"KP_Enter"_s} << u"true"_s;
        // Back from OK to Cancelar: forward, the "no more dialogs" check box
        // comes first when the page asked again soon.
        QTest::newRow("confirm, back to Cancelar, Enter") << u"window.__answer = String(confirm('¿Seguro?'))"_s
                                                          << QStringList{u"shift+Tab"_s, u"Return"_s} << u"false"_s;
        QTest::newRow("prompt, Enter in the field")
            << u"window.__answer = prompt('¿Nombre?', 'Ana')"_s << QStringList{u"Return"_s} << u"Ana"_s;
        QTest::newRow("prompt, back to Cancelar, keypad Enter")
            << u"window.__answer = '[' + prompt('¿Nombre?', 'Ana') + ']'"_s
            << QStringList{u"shift+Tab"_s, u"shift+Tab"_s, u"KP_Enter"_s} << u"[]"_s;
    }

    // The answer the page's script gets back from the dialog the keys
    // closed.
    void scriptDialogsAnswerEnter()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, keys);
        QFETCH(QString, answer);
        QObject *dialog = m_app.find(u"jsDialog"_s);
        QVERIFY(m_app.startScript(u"exploreWebView"_s, u"setTimeout(() => { "_s + script + u" }, 0)"_s));
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), kSlow);
        QVERIFY(typeKeys(keys));
        QCOMPARE(m_app.waitForScriptText(u"exploreWebView"_s, u"String(window.__answer)"_s, answer, 10000), answer);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->property("visible").toBool(), 5000);
    }

    // The button with the keys wears the ring, drawn where the user sees
    // it; the other does not, until Tab moves the keys to it.
    void focusRingFollowsTheKeys()
    {
        QObject *dialog = m_app.find(u"jsDialog"_s);
        QVERIFY(m_app.startScript(u"exploreWebView"_s,
                                  u"setTimeout(() => { window.__answer = String(confirm('¿Seguro?')) }, 0)"_s));
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), kSlow);
        auto *ok = m_app.find<QQuickItem>(u"jsDialogOk"_s);
        auto *cancel = m_app.find<QQuickItem>(u"jsDialogCancel"_s);
        QVERIFY(ok && cancel);
        QTRY_VERIFY_WITH_TIMEOUT(ok->hasActiveFocus(), 5000);

        // Just above the middle of a button's top edge: the ring's line,
        // else the dialog's white.
        const auto ringAbove = [&](QQuickItem *button) {
            const QPointF point = button->mapToScene(QPointF(button->width() / 2, -2));
            const QImage image = m_app.window()->grabWindow();
            const qreal ratio = m_app.window()->devicePixelRatio();
            return image.pixelColor(int(point.x() * ratio), int(point.y() * ratio));
        };
        QVERIFY2(isRingRed(ringAbove(ok)), qPrintable(ringAbove(ok).name()));
        QVERIFY2(!isRingRed(ringAbove(cancel)), qPrintable(ringAbove(cancel).name()));
        m_app.saveScreenshot(u"dialog-keys-ring-on-ok"_s);

        QVERIFY(typeKeys({u"shift+Tab"_s}));
        QTRY_VERIFY_WITH_TIMEOUT(cancel->hasActiveFocus(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(isRingRed(ringAbove(cancel)), 5000);
        QVERIFY2(!isRingRed(ringAbove(ok)), qPrintable(ringAbove(ok).name()));
        m_app.saveScreenshot(u"dialog-keys-ring-on-cancel"_s);

        QVERIFY(typeKeys({u"Return"_s}));
        QCOMPARE(m_app.waitForScriptText(u"exploreWebView"_s, u"String(window.__answer)"_s, u"false"_s, 10000),
                 u"false"_s);
    }

    // Enter in a prompt's field answers that prompt only: the dialog that
    // waited behind it opens and stays open for its own answer.
    void enterAnswersOneDialogOnly()
    {
        QVERIFY(m_app.startScript(u"exploreWebView"_s,
                                  u"setTimeout(() => { window.__answer = prompt('¿Nombre?', 'Ana') }, 0)"_s));
        QObject *dialog = m_app.find(u"jsDialog"_s);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), kSlow);
        QVERIFY(m_app.startScript(u"perfilWebView"_s,
                                  u"setTimeout(() => { window.__answer = String(confirm('¿Y ahora?')) }, 0)"_s));
        // The second waits its turn.
        QTest::qWait(300);
        QCOMPARE(JsDialogs::instance().message(), u"¿Nombre?"_s);

        QVERIFY(typeKeys({u"Return"_s}));
        QCOMPARE(m_app.waitForScriptText(u"exploreWebView"_s, u"String(window.__answer)"_s, u"Ana"_s, 10000), u"Ana"_s);
        QTRY_COMPARE_WITH_TIMEOUT(JsDialogs::instance().message(), u"¿Y ahora?"_s, 5000);
        QTest::qWait(300);
        QVERIFY(JsDialogs::instance().isOpen());
        QVERIFY(dialog->property("visible").toBool());

        QVERIFY(typeKeys({u"KP_Enter"_s}));
        QCOMPARE(m_app.waitForScriptText(u"perfilWebView"_s, u"String(window.__answer)"_s, u"true"_s, 10000),
                 u"true"_s);
        m_app.runScript(u"perfilWebView"_s, u"delete window.__answer"_s);
    }

    // A pushed page's prompt: Enter in the field only ends the editing, so
    // no button has the keys; the next Enter is OK's, with the field's text.
    void enterWithNoButtonFocusedIsOk()
    {
        QObject *explore = m_app.find(u"explorePageController"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!explore->property("loading").toBool() && !m_app.navigatorBusy(), kSlow);
        QVERIFY(m_app.tap(u"exploreWebView"_s, u"a.tarjeta-negocio[href=\"/negocio/barberia-sur\"]"_s));
        QVERIFY(m_app.waitForTopPage(2, kSlow));
        auto *pushed = m_app.topPage()->findChild<QQuickItem *>(u"pushedWebView"_s);
        QVERIFY(pushed);
        auto *adapter = pushed->property("adapter").value<WebViewAdapter *>();
        QVERIFY(adapter);
        adapter->runScript(u"setTimeout(() => { window.__answer = prompt('¿Nombre?', 'Ana') }, 0)"_s);
        QObject *dialog = m_app.find(u"jsDialog"_s);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), kSlow);

        QVERIFY(typeKeys({u"Return"_s}));
        auto *field = m_app.find<QQuickItem>(u"jsDialogField"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!field->hasActiveFocus(), 5000);
        QTest::qWait(300);
        QVERIFY(JsDialogs::instance().isOpen());

        QVERIFY(typeKeys({u"Return"_s}));
        QTRY_VERIFY_WITH_TIMEOUT(!JsDialogs::instance().isOpen(), 5000);
        QCOMPARE(AppHarness::runScript(adapter, u"String(window.__answer)"_s).value.toString(), u"Ana"_s);
    }

    // The share sheet: Enter on the action that has the keys as it opens
    // copies the link; on Cancelar it only closes the sheet.
    void shareSheetAnswersEnter_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("clipboard");
        const QString link = u"https://turnos.example/negocio/7"_s;
        QTest::newRow("Enter on Copiar enlace") << QStringList{u"Return"_s} << link;
        QTest::newRow("Tab to Cancelar, keypad Enter") << QStringList{u"Tab"_s, u"Tab"_s, u"KP_Enter"_s} << u"antes"_s;
    }

    void shareSheetAnswersEnter()
    {
        QFETCH(QStringList, keys);
        QFETCH(QString, clipboard);
        QGuiApplication::clipboard()->setText(u"antes"_s);
        AppShareSheet::instance().shareUri(QUrl(u"https://turnos.example/negocio/7"_s), QRectF(),
                                           [](const QString &) {});
        QObject *sheet = m_app.find(u"shareSheet"_s);
        QTRY_VERIFY_WITH_TIMEOUT(sheet->property("opened").toBool(), kSlow);
        QVERIFY(typeKeys(keys));
        QTRY_VERIFY_WITH_TIMEOUT(!AppShareSheet::instance().isOpen(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->property("visible").toBool(), 5000);
        QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    }

    // The sheet opens, closes and opens again, its icons drawn each time:
    // a closed sheet leaves the window, and its shapes come back into it.
    void shareSheetOpensAgainAndAgain()
    {
        QObject *sheet = m_app.find(u"shareSheet"_s);
        for (int time = 0; time < 12; ++time) {
            AppShareSheet::instance().shareUri(QUrl(u"https://turnos.example/negocio/7"_s), QRectF(),
                                               [](const QString &) {});
            QTRY_VERIFY_WITH_TIMEOUT(sheet->property("opened").toBool(), kSlow);
            // The copy icon is drawn at the row's right end each time.
            QVERIFY2(darkPixelsAtTheEnd(m_app.find<QQuickItem>(u"shareCopyLink"_s)) > 20, "no icon drawn");
            QVERIFY(typeKeys({u"Escape"_s}));
            QTRY_VERIFY_WITH_TIMEOUT(!sheet->property("visible").toBool(), 5000);
        }
    }

    // The "Permisos" sheet opens with no button holding the keys: Enter is
    // its "Listo".
    void permissionsSheetClosesOnEnter()
    {
        Permissions::instance().openSheet();
        QObject *sheet = m_app.find(u"permissionsSheet"_s);
        QTRY_VERIFY_WITH_TIMEOUT(sheet->property("opened").toBool(), kSlow);
        QVERIFY(typeKeys({u"Return"_s}));
        QTRY_VERIFY_WITH_TIMEOUT(!Permissions::instance().sheetOpen(), 5000);
    }

private:
    // Pixels of an icon's stroke in the last 24 × 24 of a row before its
    // 16 px of padding.
    int darkPixelsAtTheEnd(QQuickItem *row) const
    {
        const QImage image = m_app.window()->grabWindow();
        const qreal ratio = m_app.window()->devicePixelRatio();
        const QRectF box = row->mapRectToScene(QRectF(row->width() - 40, row->height() / 2 - 12, 24, 24));
        int dark = 0;
        for (int y = int(box.top() * ratio); y < int(box.bottom() * ratio); ++y)
            for (int x = int(box.left() * ratio); x < int(box.right() * ratio); ++x)
                dark += qGray(image.pixel(x, y)) < 140 ? 1 : 0;
        return dark;
    }

    DemoServiceProcess m_service;
    AppHarness m_app;
};

ORDALIS_INTEGRATION_MAIN(DialogKeysTest)
#include "tst_dialog_keys.moc"
