// The app's own context menu in the real window: a right click with the
// mouse on a field, selected text, a link, an image and the bare page (and
// the "Permisos" sheet it leads to), in the service's page and in a foreign
// frame. Each shows exactly its entries in the app's language, and each
// entry does its job: the clipboard gets the selection, the link or the
// image; the link opens in the browser through the app's link rules; the
// image is saved like a download.
#include "app_harness.h"
#include "base/app_locale.h"
#include "base/lang.h"
#include "demo_service_process.h"
#include "desktop/download_center.h"
#include "desktop/permissions.h"
#include "opener_record.h"
#include "page_server.h"
#include "x_input.h"

#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace ordalis;
using namespace ordalis::testing;

namespace {

constexpr int kSlow = 30000;
// The paragraph selected, as by the user's drag (a field keeps no focus).
const QString kSelectText = u"if (document.activeElement) document.activeElement.blur();"
                            "getSelection().selectAllChildren(document.getElementById('texto'));"_s;

QString langText(const char *key)
{
    return Lang::t(QString::fromLatin1(key), AppLocale::appLanguage());
}

// The same things to click in the service's page and in the foreign frame,
// each at a fixed place of its document. The field's Spanish words are not
// spell-checked, so that an English run's menu is the same. The shell makes the service's
// text unselectable but where a page says otherwise, as this one does.
QString fixtureBody(const QString &linkHref, const QString &imageSrc)
{
    return uR"(<input id="campo" value="hola mundo" spellcheck="false" style="position:absolute;left:10px;top:10px;width:220px;height:32px">
<a id="enlace" href="%1" style="position:absolute;left:10px;top:60px;font-size:20px">Barbería Sur</a>
<p id="texto" style="position:absolute;left:10px;top:90px;margin:0;font-size:20px;-webkit-user-select:text !important;user-select:text !important">Texto para copiar</p>
<img id="imagen" src="%2" style="position:absolute;left:10px;top:130px;width:64px;height:64px">)"_s.arg(linkHref,
                                                                                                        imageSrc);
}

// Offsets of the fixture's things inside their document.
const QHash<QString, QPoint> &fixturePoints()
{
    static const QHash<QString, QPoint> points{{u"campo"_s, {60, 26}},
                                               {u"enlace"_s, {40, 72}},
                                               {u"texto"_s, {40, 102}},
                                               {u"imagen"_s, {42, 162}},
                                               {u"vacio"_s, {290, 220}}};
    return points;
}

struct Shown
{
    QStringList labels;
    QList<bool> enabled;
};

} // namespace

class ContextMenuTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // "Guardar imagen" saves in the user's download folder: a scratch one.
        QVERIFY(m_scratch.isValid());
        m_downloads = m_scratch.filePath(u"Descargas"_s);
        const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        QVERIFY(!config.isEmpty() && QDir().mkpath(config));
        QFile dirs(config + u"/user-dirs.dirs"_s);
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOWNLOAD_DIR=\"" + m_downloads.toUtf8() + "\"\n");
        dirs.close();
        QCOMPARE(DownloadCenter::downloadFolder(), m_downloads);

        QVERIFY(m_service.start());
        QVERIFY(m_foreign.start());
        QVERIFY(m_app.start(m_service.origin()));
        QTRY_VERIFY_WITH_TIMEOUT(!m_app.find(u"launchOverlay"_s), kSlow);
        QObject *explore = m_app.find(u"explorePageController"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!explore->property("loading").toBool(), kSlow);
        m_app.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_app.window()));
        m_menu = m_app.find(u"pageContextMenu"_s);
        QVERIFY(m_menu);

        m_link = m_service.origin() + u"/negocio/barberia-sur"_s;
        m_image = m_service.origin() + u"/static/img/avatar-1.png"_s;
        m_foreign.setPage(
            u"/frame"_s,
            (u"<!doctype html><meta charset=utf-8><body style='margin:0'>"_s + fixtureBody(m_link, m_image)).toUtf8());
        // The fixture over the Explore page: the things to click, and the
        // foreign frame with the same things below them.
        const QString script = uR"((function () {
  var d = document.createElement('div');
  d.id = 'mtFixture';
  d.style.cssText = 'position:fixed;left:0;top:0;width:100vw;height:100vh;background:#fff;z-index:2147483647;font-family:sans-serif';
  d.innerHTML = %1 + '<iframe id="marco" src=%2 style="position:absolute;left:0;top:300px;width:340px;height:240px;border:0"></iframe>';
  document.body.appendChild(d);
  return true;
})())"_s.arg(jsStringLiteral(fixtureBody(m_link, m_image)), jsStringLiteral(m_foreign.origin() + u"/frame"_s));
        QVERIFY(m_app.runScript(u"exploreWebView"_s, script).value.toBool());
        QTRY_VERIFY_WITH_TIMEOUT(m_foreign.hits(u"/frame"_s) > 0, kSlow);
        QCOMPARE(
            m_app.waitForScriptText(u"exploreWebView"_s, u"document.getElementById('imagen').complete"_s, u"true"_s),
            u"true"_s);
        QTest::qWait(500); // the frame laid out and painted
    }

    void cleanup()
    {
        if (m_menu->property("visible").toBool())
            QMetaObject::invokeMethod(m_menu, "close");
        QTRY_VERIFY_WITH_TIMEOUT(!m_menu->property("visible").toBool(), 5000);
        QVERIFY(m_app.backToTabs());
        m_opener.opened.clear();
    }

    // Each thing gets exactly its entries, in the main page and in a
    // foreign frame alike.
    void entries_data()
    {
        QTest::addColumn<bool>("inFrame");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("selectScript"); // run in the document first
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QList<bool>>("enabled");

        const QStringList field{langText("menu_cut"), langText("menu_copy"), langText("menu_paste"),
                                langText("menu_select_all")};
        const QStringList link{langText("menu_copy_link"), langText("menu_open_in_browser")};
        const QStringList image{langText("menu_copy_image"), langText("menu_save_image")};
        const QString selectField = u"document.getElementById('campo').focus();"
                                    "document.getElementById('campo').select();"_s;
        const QString selectText = kSelectText;
        for (const bool inFrame : {false, true}) {
            const char *where = inFrame ? "frame" : "page";
            QTest::addRow("%s: field, all selected", where)
                << inFrame << u"campo"_s << selectField << field << QList<bool>{true, true, true, true};
            QTest::addRow("%s: selected text", where)
                << inFrame << u"texto"_s << selectText << QStringList{langText("menu_copy")} << QList<bool>{true};
            QTest::addRow("%s: link", where)
                << inFrame << u"enlace"_s << u"getSelection().removeAllRanges();"_s << link << QList<bool>{true, true};
            QTest::addRow("%s: image", where)
                << inFrame << u"imagen"_s << u"getSelection().removeAllRanges();"_s << image << QList<bool>{true, true};
        }
    }

    void entries()
    {
        QFETCH(bool, inFrame);
        QFETCH(QString, what);
        QFETCH(QString, selectScript);
        QFETCH(QStringList, labels);
        QFETCH(QList<bool>, enabled);

        QVERIFY(runIn(inFrame, selectScript));
        rightClick(inFrame, what);
        QTRY_VERIFY_WITH_TIMEOUT(m_menu->property("opened").toBool(), 5000);
        const Shown shown = shownEntries();
        QCOMPARE(shown.labels, labels);
        QCOMPARE(shown.enabled, enabled);

        if (!inFrame && what == u"campo"_s)
            QVERIFY(m_app.saveScreenshot(u"context-menu-field-"_s + AppLocale::appLanguage()));
        if (!inFrame && what == u"enlace"_s)
            QVERIFY(m_app.saveScreenshot(u"context-menu-link-"_s + AppLocale::appLanguage()));
    }

    // The keyboard's way: Shift+F10 in a field opens the same menu, which
    // takes the keys (Down, Enter) and tells assistive technology what it
    // is and what its entries say.
    void keyboard()
    {
        // The user clicks into the field, which gets the keys.
        auto *view = m_app.find<QQuickItem>(u"exploreWebView"_s);
        m_app.clickAt(
            view->mapToScene(QPointF(fixturePoints().value(u"campo"_s)) * view->property("zoomFactor").toDouble())
                .toPoint());
        QTRY_VERIFY_WITH_TIMEOUT(view->hasActiveFocus(), 5000);
        // The page has taken the click (a caret it places after the text is
        // selected would undo the selection), then the text is selected.
        QCOMPARE(m_app.waitForScriptText(u"exploreWebView"_s, u"String(document.activeElement.id)"_s, u"campo"_s, 5000),
                 u"campo"_s);
        QVERIFY(runIn(false, u"var c = document.getElementById('campo'); c.value = 'hola mundo'; c.select();"_s));
        // The pointer rests away from anywhere the menu may show (a menu
        // item under it would be highlighted, and the keys would start
        // from there): at the window's bottom left, over the tab bar.
        QTest::mouseMove(m_app.window(), QPoint(5, m_app.window()->height() - 5));
        QTest::keyClick(m_app.window(), Qt::Key_F10, Qt::ShiftModifier);
        QTRY_VERIFY_WITH_TIMEOUT(m_menu->property("opened").toBool(), 5000);
        QCOMPARE(shownEntries().labels, (QStringList{langText("menu_cut"), langText("menu_copy"),
                                                     langText("menu_paste"), langText("menu_select_all")}));
        // With the selection: the keys walk every entry.
        QCOMPARE(shownEntries().enabled, (QList<bool>{true, true, true, true}));

        QAccessible::setActive(true);
        auto *popupItem = m_menu->property("contentItem").value<QQuickItem *>()->parentItem();
        QAccessibleInterface *menu = QAccessible::queryAccessibleInterface(popupItem);
        QVERIFY(menu);
        QCOMPARE(menu->text(QAccessible::Name), langText("a11y_context_menu"));
        for (QQuickItem *item : popupMenuItems(m_menu)) {
            QAccessibleInterface *entry = QAccessible::queryAccessibleInterface(item);
            QVERIFY(entry);
            QCOMPARE(entry->text(QAccessible::Name), item->property("text").toString());
        }

        // Down to "Copiar", and Enter.
        QGuiApplication::clipboard()->setText(u"antes"_s);
        QTest::keyClick(m_app.window(), Qt::Key_Down);
        QTest::keyClick(m_app.window(), Qt::Key_Down);
        QCOMPARE(m_menu->property("currentIndex").toInt(), 1);
        QTest::keyClick(m_app.window(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!m_menu->property("visible").toBool(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), u"hola mundo"_s, 5000);
    }

    // A click outside the open menu only closes it: the link under the
    // pointer is not followed (from Explore it would open its page).
    void clickOutsideOnlyCloses()
    {
        QVERIFY(runIn(false, u"getSelection().removeAllRanges();"_s));
        rightClick(false, u"enlace"_s);
        QTRY_VERIFY_WITH_TIMEOUT(m_menu->property("opened").toBool(), 5000);
        // On the link's first letters, left of the menu that opened at the
        // right click.
        auto *view = m_app.find<QQuickItem>(u"exploreWebView"_s);
        const QPoint onLink = view->mapToScene(QPointF(16, 72) * view->property("zoomFactor").toDouble()).toPoint();
        auto *popupItem = m_menu->property("contentItem").value<QQuickItem *>()->parentItem();
        QVERIFY(!popupItem->contains(popupItem->mapFromScene(onLink)));
        const qsizetype mark = m_app.lineMark();
        QVERIFY(clickPointer(m_app.window(), onLink));
        QTRY_VERIFY_WITH_TIMEOUT(!m_menu->property("visible").toBool(), 5000);
        QTest::qWait(1500);
        QCOMPARE(m_app.depth(), 1);
        QVERIFY2(m_app.linesSince(mark, u"NAV: "_s).isEmpty(), qPrintable(m_app.lastLines()));

        // Closed, the page takes the next click as ever.
        QVERIFY(clickPointer(m_app.window(), onLink));
        QVERIFY(m_app.waitForTopPage(2, kSlow));
    }

    // A field where nothing is selected: nothing to cut or copy.
    void fieldWithoutSelection()
    {
        QVERIFY(runIn(false, u"var c = document.getElementById('campo'); c.focus(); c.setSelectionRange(0, 0);"_s));
        rightClick(false, u"campo"_s);
        QTRY_VERIFY_WITH_TIMEOUT(m_menu->property("opened").toBool(), 5000);
        const Shown shown = shownEntries();
        QCOMPARE(shown.labels, (QStringList{langText("menu_cut"), langText("menu_copy"), langText("menu_paste"),
                                            langText("menu_select_all")}));
        QCOMPARE(shown.enabled.at(0), false);
        QCOMPARE(shown.enabled.at(1), false);
        QCOMPARE(shown.enabled.at(3), true);
    }

    // The bare page: the app's own entry, nothing of the engine's.
    void barePage_data()
    {
        QTest::addColumn<bool>("inFrame");
        QTest::newRow("page") << false;
        QTest::newRow("frame") << true;
    }

    void barePage()
    {
        QFETCH(bool, inFrame);
        // Something to show before, so that an empty menu is news.
        QVERIFY(runIn(inFrame, u"getSelection().removeAllRanges();"_s));
        rightClick(inFrame, u"enlace"_s);
        QTRY_VERIFY_WITH_TIMEOUT(m_menu->property("opened").toBool(), 5000);
        QMetaObject::invokeMethod(m_menu, "close");
        QTRY_VERIFY_WITH_TIMEOUT(!m_menu->property("visible").toBool(), 5000);
        rightClick(inFrame, u"vacio"_s);
        QTRY_VERIFY_WITH_TIMEOUT(m_menu->property("opened").toBool(), 5000);
        QCOMPARE(shownEntries().labels, QStringList{langText("menu_permissions")});
    }

    // "Permisos" from the bare page: both permissions with a switch each,
    // each switch the user's answer from then on, in the settings the
    // questions read.
    void permissionsSheet()
    {
        Permissions::reset();
        rightClick(false, u"vacio"_s);
        QVERIFY(m_app.chooseMenuEntry(m_menu, langText("menu_permissions")));
        auto *sheet = m_app.find(u"permissionsSheet"_s);
        QVERIFY(sheet);
        QTRY_VERIFY_WITH_TIMEOUT(sheet->property("opened").toBool(), 5000);
        const auto text = [this](const QString &name) { return m_app.find(name)->property("text").toString(); };
        QCOMPARE(text(u"permissionsTitle"_s), langText("permissions_title"));
        QCOMPARE(text(u"permissionsLocationState"_s), langText("permission_state_undecided"));
        QCOMPARE(text(u"permissionsNotificationsState"_s), langText("permission_state_undecided"));
        QVERIFY(m_app.saveScreenshot(u"permissions-sheet-"_s + AppLocale::appLanguage()));

        m_app.click(m_app.find<QQuickItem>(u"permissionsLocationSwitch"_s));
        QTRY_COMPARE_WITH_TIMEOUT(Permissions::location(), PermissionState::Allowed, 5000);
        QCOMPARE(QSettings().value(u"geolocation/authorization"_s).toInt(), 4);
        QCOMPARE(text(u"permissionsLocationState"_s), langText("permission_state_allowed"));
        QVERIFY(m_app.find(u"permissionsLocationSwitch"_s)->property("checked").toBool());

        auto *notifications = m_app.find<QQuickItem>(u"permissionsNotificationsSwitch"_s);
        m_app.click(notifications);
        QTRY_COMPARE_WITH_TIMEOUT(Permissions::notifications(), PermissionState::Allowed, 5000);
        m_app.click(notifications);
        QTRY_COMPARE_WITH_TIMEOUT(Permissions::notifications(), PermissionState::Refused, 5000);
        QCOMPARE(QSettings().value(u"push/authorization"_s).toString(), u"denied"_s);
        QCOMPARE(text(u"permissionsNotificationsState"_s), langText("permission_state_refused"));
        QVERIFY(!notifications->property("checked").toBool());

        QTest::keyClick(m_app.window(), Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->property("visible").toBool(), 5000);
        QVERIFY(!Permissions::instance().sheetOpen());
        // Another time it opens again.
        rightClick(false, u"vacio"_s);
        QVERIFY(m_app.chooseMenuEntry(m_menu, langText("menu_permissions")));
        QTRY_VERIFY_WITH_TIMEOUT(sheet->property("opened").toBool(), 5000);
        m_app.click(m_app.find<QQuickItem>(u"permissionsDone"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->property("visible").toBool(), 5000);
        Permissions::reset();
    }

    // "Copiar" on selected text: the clipboard has it, though pages may not
    // write the clipboard by script on their own.
    void copySelection_data()
    {
        QTest::addColumn<bool>("inFrame");
        QTest::newRow("page") << false;
        QTest::newRow("frame") << true;
    }

    void copySelection()
    {
        QFETCH(bool, inFrame);
        QGuiApplication::clipboard()->setText(u"antes"_s);
        QVERIFY(runIn(inFrame, kSelectText));
        rightClick(inFrame, u"texto"_s);
        QVERIFY(m_app.chooseMenuEntry(m_menu, langText("menu_copy")));
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), u"Texto para copiar"_s, 5000);
    }

    // Cut takes the field's selection out and onto the clipboard; paste
    // puts the clipboard in; select all selects the field's text.
    void editField()
    {
        QVERIFY(runIn(false, u"var c = document.getElementById('campo'); c.value = 'hola mundo'; c.focus();"
                             "c.select();"_s));
        rightClick(false, u"campo"_s);
        QVERIFY(m_app.chooseMenuEntry(m_menu, langText("menu_cut")));
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), u"hola mundo"_s, 5000);
        QCOMPARE(fieldValue(), QString());

        QGuiApplication::clipboard()->setText(u"gente"_s);
        rightClick(false, u"campo"_s);
        QVERIFY(m_app.chooseMenuEntry(m_menu, langText("menu_paste")));
        QTRY_COMPARE_WITH_TIMEOUT(fieldValue(), u"gente"_s, 5000);

        QVERIFY(runIn(false, u"var c = document.getElementById('campo'); c.setSelectionRange(0, 0);"_s));
        rightClick(false, u"campo"_s);
        QVERIFY(m_app.chooseMenuEntry(m_menu, langText("menu_select_all")));
        QTRY_COMPARE_WITH_TIMEOUT(
            m_app
                .runScript(u"exploreWebView"_s,
                           u"var c = document.getElementById('campo'); c.value.substring(c.selectionStart, "
                           "c.selectionEnd)"_s)
                .text(),
            u"gente"_s, 5000);
        QVERIFY(runIn(false, u"document.getElementById('campo').value = 'hola mundo';"_s));
    }

    // The link's entries: its address on the clipboard, or the desktop's
    // browser through the app's link rules (logged); the page stays.
    void linkEntries_data()
    {
        QTest::addColumn<bool>("inFrame");
        QTest::newRow("page") << false;
        QTest::newRow("frame") << true;
    }

    void linkEntries()
    {
        QFETCH(bool, inFrame);
        QVERIFY(runIn(inFrame, u"getSelection().removeAllRanges();"_s));
        rightClick(inFrame, u"enlace"_s);
        QVERIFY(m_app.chooseMenuEntry(m_menu, langText("menu_copy_link")));
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), m_link, 5000);
        QCOMPARE(m_opener.opened, QList<QUrl>());

        const qsizetype mark = m_app.lineMark();
        rightClick(inFrame, u"enlace"_s);
        QVERIFY(m_app.chooseMenuEntry(m_menu, langText("menu_open_in_browser")));
        QTRY_COMPARE_WITH_TIMEOUT(m_opener.opened, QList<QUrl>{QUrl(m_link)}, 5000);
        QVERIFY(m_app.waitForLineSince(mark, u"MENU CONTEXTUAL -> navegador: "_s + m_link, 5000));
        QCOMPARE(m_app.depth(), 1);
        QCOMPARE(m_app.runScript(u"exploreWebView"_s, u"!!document.getElementById('mtFixture')"_s).value.toBool(),
                 true);
    }

    // A link whose scheme is not the web's may be copied, not opened.
    void otherSchemeLink()
    {
        QVERIFY(runIn(false, u"document.getElementById('enlace').href = 'tel:+34600000000';"_s));
        rightClick(false, u"enlace"_s);
        QTRY_VERIFY_WITH_TIMEOUT(m_menu->property("opened").toBool(), 5000);
        QCOMPARE(shownEntries().labels, QStringList{langText("menu_copy_link")});
        QVERIFY(runIn(false, u"document.getElementById('enlace').href = %1;"_s.arg(jsStringLiteral(m_link))));
    }

    // The image's entries: its pixels on the clipboard, or its file in the
    // download folder with the server's bytes.
    void imageEntries()
    {
        QVERIFY(runIn(false, u"getSelection().removeAllRanges();"_s));
        QGuiApplication::clipboard()->clear();
        rightClick(false, u"imagen"_s);
        QVERIFY(m_app.chooseMenuEntry(m_menu, langText("menu_copy_image")));
        QTRY_VERIFY_WITH_TIMEOUT(!QGuiApplication::clipboard()->image().isNull(), 5000);
        const QImage served = QImage::fromData(serverBytes(m_image));
        QVERIFY(!served.isNull());
        QCOMPARE(QGuiApplication::clipboard()->image().size(), served.size());

        QDir(m_downloads).removeRecursively();
        const qsizetype mark = m_app.lineMark();
        rightClick(false, u"imagen"_s);
        QVERIFY(m_app.chooseMenuEntry(m_menu, langText("menu_save_image")));
        const QString path = QDir(m_downloads).filePath(u"avatar-1.png"_s);
        QVERIFY2(m_app.waitForLineSince(mark, u"DESCARGA fin: "_s + path, kSlow), qPrintable(m_app.lastLines()));
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), serverBytes(m_image));
        QCOMPARE(m_app.depth(), 1);
    }

private:
    // Runs script in the service's page or in the foreign frame (whose
    // document the main page cannot reach: the frame runs what it is sent).
    bool runIn(bool inFrame, const QString &script)
    {
        if (!inFrame)
            return m_app.runScript(u"exploreWebView"_s, script + u";true"_s).ok;
        // The frame's own document, reloaded with the script in it.
        m_foreign.setPage(u"/frame"_s, (u"<!doctype html><meta charset=utf-8><body style='margin:0'>"_s
                                        + fixtureBody(m_link, m_image)
                                        + u"<script>onload = function () { %1 };</script>"_s.arg(script))
                                           .toUtf8());
        const int before = m_foreign.hits(u"/frame"_s);
        if (!m_app.runScript(u"exploreWebView"_s, u"var f = document.getElementById('marco'); f.src = f.src; true"_s).ok
            || !QTest::qWaitFor([&] { return m_foreign.hits(u"/frame"_s) > before; }, kSlow))
            return false;
        QTest::qWait(700); // loaded, the script run and the frame painted
        return true;
    }

    // A real right click on a thing of the fixture.
    void rightClick(bool inFrame, const QString &what)
    {
        auto *view = m_app.find<QQuickItem>(u"exploreWebView"_s);
        QPoint point = fixturePoints().value(what);
        if (inFrame)
            point += QPoint(0, 300);
        const double zoom = view->property("zoomFactor").toDouble();
        QTest::mouseClick(m_app.window(), Qt::RightButton, Qt::NoModifier,
                          view->mapToScene(QPointF(point) * zoom).toPoint());
    }

    Shown shownEntries() const
    {
        Shown shown;
        for (QQuickItem *item : popupMenuItems(m_menu)) {
            if (!item || !item->isVisible())
                continue;
            shown.labels.append(item->property("text").toString());
            shown.enabled.append(item->isEnabled());
        }
        return shown;
    }

    // Clicks the open menu's entry with that label; false if there is none.
    QString fieldValue() const
    {
        return m_app.runScript(u"exploreWebView"_s, u"document.getElementById('campo').value"_s).text();
    }

    QByteArray serverBytes(const QString &address) const
    {
        QNetworkAccessManager network;
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(address))));
        if (!QTest::qWaitFor([&] { return reply->isFinished(); }, kSlow) || reply->error() != QNetworkReply::NoError)
            return "<not served>";
        return reply->readAll();
    }

    QTemporaryDir m_scratch;
    QString m_downloads;
    DemoServiceProcess m_service;
    PageServer m_foreign;
    OpenerRecord m_opener;
    AppHarness m_app;
    QObject *m_menu = nullptr;
    QString m_link;
    QString m_image;
};

ORDALIS_INTEGRATION_MAIN(ContextMenuTest)
#include "tst_context_menu.moc"
