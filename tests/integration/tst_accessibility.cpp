// What assistive technology and the keyboard find in the real window: every
// native control on show has its role and a name in the app's language, Tab
// walks the controls in reading order, and the keys a control promises
// (Space, Return) do what a click does. The test runs once in Spanish and
// once in English (two CTest entries, each with its own LANGUAGE).
#include "app_harness.h"
#include "base/app_locale.h"
#include "demo_service_process.h"
#include "push/push_permission_prompt.h"
#include "shell/app_share_sheet.h"
#include "shell/js_dialogs.h"
#include "shell/tabs.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;
using namespace ordalis;
using namespace ordalis::testing;

namespace {

constexpr int kSlow = 30000;

// The objects that the accessibility bridge was told came on show.
QList<QObject *> &shownItems()
{
    static QList<QObject *> items;
    return items;
}

void recordShown(QAccessibleEvent *event)
{
    if (event->type() == QAccessible::ObjectShow)
        shownItems().append(event->object());
}

// One node of the window's accessibility tree.
struct Node
{
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QString description;
    QString objectName;
    QAccessible::State state;
};

// The tree below node, depth first. The pages' own content is the engine's
// tree and is left out.
void collect(QAccessibleInterface *node, QList<Node> &out)
{
    if (!node || !node->isValid())
        return;
    QObject *object = node->object();
    out.append({node->role(), node->text(QAccessible::Name), node->text(QAccessible::Description),
                object ? object->objectName() : QString(), node->state()});
    if (node->role() == QAccessible::WebDocument)
        return;
    for (int i = 0; i < node->childCount(); ++i)
        collect(node->child(i), out);
}

// Roles of the controls a user acts on: each needs a name.
bool isControl(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::PageTab:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::MenuItem:
        return true;
    default:
        return false;
    }
}

// A control expected on show, with its role and its name in each language.
struct Control
{
    QString objectName;
    QAccessible::Role role;
    QString es;
    QString en;
};

} // namespace

class AccessibilityTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The language this run was started in is the one the app speaks.
        const QString asked = qEnvironmentVariable("LANGUAGE").left(2);
        if (!asked.isEmpty())
            QCOMPARE(AppLocale::appLanguage(), asked);
        QVERIFY(m_service.start());
        QVERIFY(m_app.start(m_service.origin()));
        QObject *explore = m_app.find(u"explorePageController"_s);
        QVERIFY(explore);
        QTRY_COMPARE_WITH_TIMEOUT(explore->property("currentUrl").toString(), m_service.origin() + u"/"_s, kSlow);
        QTRY_VERIFY_WITH_TIMEOUT(!m_app.find(u"launchOverlay"_s), kSlow);
        // The tab bar comes once the first page has loaded, which takes
        // longer while another test shares the machine.
        auto *bar = m_app.find<QQuickItem>(u"bottomTabs"_s);
        QVERIFY(bar);
        QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), kSlow);
        // Keys reach the app only in the active window.
        m_app.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_app.window()));
    }

    void cleanup()
    {
        // Whatever a failed case left open.
        while (JsDialogs::instance().isOpen())
            JsDialogs::instance().answer(false);
        AppShareSheet::instance().close();
        QVERIFY(m_app.backToTabs());
        m_app.find<Tabs>(u"tabs"_s)->onTabTap(0);
    }

    // The tab bar is a list of tabs; the selected one says so, and the
    // pulsing dot is told in words.
    void tabBar()
    {
        checkControls({
            {u"bottomTabs"_s, QAccessible::PageTabList, u"Pestañas"_s, u"Tabs"_s},
            {u"tabExplore"_s, QAccessible::PageTab, u"Explora"_s, u"Explore"_s},
            {u"tabProfile"_s, QAccessible::PageTab, u"Acceder"_s, u"Sign in"_s},
        });
        checkEveryControlNamed();
        QVERIFY(node(u"tabExplore"_s)->state.selected);
        QVERIFY(!node(u"tabProfile"_s)->state.selected);
        QVERIFY(node(u"tabProfile"_s)->description.isEmpty());

        QVERIFY(m_app.runScript(u"perfilWebView"_s, u"MTLOG.postMessage('turnos:2')"_s, kSlow).ok);
        QTRY_COMPARE_WITH_TIMEOUT(node(u"tabProfile"_s)->description,
                                  inLanguage(u"Tienes turnos"_s, u"You have appointments"_s), kSlow);
        QVERIFY(m_app.runScript(u"perfilWebView"_s, u"MTLOG.postMessage('turnos:0')"_s, kSlow).ok);
        QTRY_VERIFY_WITH_TIMEOUT(node(u"tabProfile"_s)->description.isEmpty(), kSlow);
    }

    // After the page come the tabs; Space and Return select a tab as a tap
    // does, and the page of the selected tab is the one in the chain.
    void tabBarByKeyboard()
    {
        auto *tabs = m_app.find<Tabs>(u"tabs"_s);
        focus(u"tabExplore"_s);
        QCOMPARE(tabWalk(2), (QStringList{u"tabProfile"_s, u"page:exploreWebView"_s}));
        focus(u"tabProfile"_s);
        QCOMPARE(tabWalk(1, Qt::ShiftModifier), (QStringList{u"tabExplore"_s}));

        QTest::keyClick(m_app.window(), Qt::Key_Right);
        QCOMPARE(focusName(), u"tabProfile"_s);
        QTest::keyClick(m_app.window(), Qt::Key_Space);
        QTRY_COMPARE(tabs->selectedIndex(), 1);
        QVERIFY(node(u"tabProfile"_s)->state.selected);
        QCOMPARE(tabWalk(1), (QStringList{u"page:perfilWebView"_s}));

        focus(u"tabExplore"_s);
        QTest::keyClick(m_app.window(), Qt::Key_Return);
        QTRY_COMPARE(tabs->selectedIndex(), 0);
    }

    // A pushed page: its back button leads, then its page; the tabs under
    // it are not on show. Return on the back button goes back.
    void pushedPageBackButton()
    {
        QVERIFY(pushFromExplore(u"a.tarjeta-negocio[href=\"/negocio/barberia-sur\"]"_s, 2));
        checkControls({{u"topBarBack"_s, QAccessible::Button, u"Atrás"_s, u"Back"_s}});
        checkEveryControlNamed();
        const std::optional<Node> tab = node(u"tabExplore"_s);
        QVERIFY(!tab || tab->state.invisible);

        focus(u"topBarBack"_s);
        QCOMPARE(tabWalk(1), (QStringList{u"page:pushedWebView"_s}));
        focus(u"topBarBack"_s);
        QTest::keyClick(m_app.window(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(m_app.depth(), 1, 5000);

        // A screen reader's Press goes back too.
        QVERIFY(pushFromExplore(u"a.tarjeta-negocio[href=\"/negocio/barberia-sur\"]"_s, 2));
        press(u"topBarBack"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_app.depth(), 1, 5000);
    }

    // A cover page has no top bar: its floating back button has the name.
    void coverPageBackButton()
    {
        QVERIFY(pushFromExplore(u"a.tarjeta-negocio[href=\"/negocio/barberia-sur\"]"_s, 2));
        QQuickItem *page = m_app.topPage();
        QVERIFY(m_app.tap(page->findChild<QQuickItem *>(u"pushedWebView"_s), u"a.portada-mini"_s));
        QVERIFY(m_app.waitForTopPage(3, kSlow));
        QTRY_VERIFY_WITH_TIMEOUT(m_app.topController()->property("hideTopBar").toBool(), kSlow);
        checkControls({{u"floatingBackButton"_s, QAccessible::Button, u"Atrás"_s, u"Back"_s}});
        checkEveryControlNamed();

        focus(u"floatingBackButton"_s);
        QTest::keyClick(m_app.window(), Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(m_app.depth(), 2, 5000);

        QTRY_VERIFY_WITH_TIMEOUT(!m_app.navigatorBusy(), 5000);
        QVERIFY(m_app.tap(m_app.topPage()->findChild<QQuickItem *>(u"pushedWebView"_s), u"a.portada-mini"_s));
        QVERIFY(m_app.waitForTopPage(3, kSlow));
        QTRY_VERIFY_WITH_TIMEOUT(m_app.topController()->property("hideTopBar").toBool(), kSlow);
        press(u"floatingBackButton"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_app.depth(), 2, 5000);
    }

    void scriptDialogs_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("dialogName");
        QTest::addColumn<QStringList>("controls");
        // Where Tab goes from the first control, round to it.
        QTest::addColumn<QStringList>("tabOrder");
        QTest::newRow("alert") << u"alert('Hecho')"_s << inLanguage(u"Aviso"_s, u"Alert"_s)
                               << QStringList{u"jsDialogOk"_s} << QStringList{u"jsDialogOk"_s};
        QTest::newRow("confirm") << u"confirm('¿Seguro?')"_s << inLanguage(u"Confirmación"_s, u"Confirmation"_s)
                                 << QStringList{u"jsDialogCancel"_s, u"jsDialogOk"_s}
                                 << QStringList{u"jsDialogOk"_s, u"jsDialogCancel"_s};
        QTest::newRow("prompt") << u"prompt('¿Nombre?', 'Ana')"_s << inLanguage(u"Pregunta"_s, u"Question"_s)
                                << QStringList{u"jsDialogField"_s, u"jsDialogCancel"_s, u"jsDialogOk"_s}
                                << QStringList{u"jsDialogCancel"_s, u"jsDialogOk"_s, u"jsDialogField"_s};
    }

    // The dialog keeps Tab within itself, from the field (which has the
    // focus when a prompt opens) to its buttons.
    void scriptDialogs()
    {
        QFETCH(QString, script);
        QFETCH(QString, dialogName);
        QFETCH(QStringList, controls);
        QFETCH(QStringList, tabOrder);
        QVERIFY(m_app.startScript(u"exploreWebView"_s, script));
        QObject *dialog = m_app.find(u"jsDialog"_s);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), kSlow);
        QCOMPARE(JsDialogs::instance().accessibleTitle(), dialogName);

        const QList<Control> all{
            {u"jsDialogField"_s, QAccessible::EditableText, u"Respuesta"_s, u"Answer"_s},
            {u"jsDialogCancel"_s, QAccessible::Button, u"Cancelar"_s, u"Cancel"_s},
            {u"jsDialogOk"_s, QAccessible::Button, u"OK"_s, u"OK"_s},
        };
        QList<Control> shown;
        for (const Control &control : all)
            if (controls.contains(control.objectName))
                shown.append(control);
        // A page that opens dialogs one after another may be silenced: the
        // check box comes between the field and the buttons.
        if (JsDialogs::instance().offerSilence()) {
            shown.append({u"jsDialogSilence"_s, QAccessible::CheckBox, u"No mostrar más diálogos de esta página"_s,
                          u"Don't show more dialogs from this page"_s});
            const qsizetype firstButton = tabOrder.contains(u"jsDialogCancel"_s) ? tabOrder.indexOf(u"jsDialogCancel"_s)
                                                                                 : tabOrder.indexOf(u"jsDialogOk"_s);
            tabOrder.insert(firstButton, u"jsDialogSilence"_s);
        }
        checkControls(shown);
        checkEveryControlNamed();
        const std::optional<Node> dialogNode = nodeWithRole(QAccessible::Dialog);
        QVERIFY(dialogNode);
        QCOMPARE(dialogNode->name, dialogName);

        if (controls.first() == u"jsDialogField"_s)
            QCOMPARE(focusName(), u"jsDialogField"_s);
        else
            focus(controls.first());
        QCOMPARE(tabWalk(int(tabOrder.size())), tabOrder);
        QTest::keyClick(m_app.window(), Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->property("visible").toBool(), kSlow);
    }

    // The share sheet's actions, in their order, and its cancel button.
    void shareSheet()
    {
        AppShareSheet::instance().shareUri(QUrl(u"https://turnos.example/negocio/7"_s), QRectF(),
                                           [](const QString &) {});
        QObject *sheet = m_app.find(u"shareSheet"_s);
        QTRY_VERIFY_WITH_TIMEOUT(sheet->property("opened").toBool(), kSlow);
        checkControls({
            {u"shareCopyLink"_s, QAccessible::Button, u"Copiar enlace"_s, u"Copy link"_s},
            {u"shareOpenInBrowser"_s, QAccessible::Button, u"Abrir en el navegador"_s, u"Open in browser"_s},
            {u"shareCancel"_s, QAccessible::Button, u"Cancelar"_s, u"Cancel"_s},
        });
        checkEveryControlNamed();
        const std::optional<Node> sheetNode = nodeWithRole(QAccessible::Dialog);
        QVERIFY(sheetNode);
        QCOMPARE(sheetNode->name, inLanguage(u"Compartir"_s, u"Share"_s));
        QVERIFY(!sheetNode->description.isEmpty());
        focus(u"shareCopyLink"_s);
        QCOMPARE(tabWalk(3), (QStringList{u"shareOpenInBrowser"_s, u"shareCancel"_s, u"shareCopyLink"_s}));
        focus(u"shareCancel"_s);
        QTest::keyClick(m_app.window(), Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->property("visible").toBool(), kSlow);

        // A screen reader's Press on an action is its click.
        AppShareSheet::instance().shareUri(QUrl(u"https://turnos.example/negocio/7"_s), QRectF(),
                                           [](const QString &) {});
        QTRY_VERIFY_WITH_TIMEOUT(sheet->property("opened").toBool(), kSlow);
        press(u"shareCancel"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->property("visible").toBool(), kSlow);
    }

    void offlineRetry_data()
    {
        QTest::addColumn<bool>("byPress");
        QTest::newRow("space") << false;
        QTest::newRow("screen reader's press") << true;
    }

    // The offline screen's retry comes before the tabs and retries on Space
    // and on a screen reader's Press.
    void offlineRetry()
    {
        QFETCH(bool, byPress);
        QObject *explore = m_app.find(u"explorePageController"_s);
        const qint64 pid = m_app.find(u"exploreWebView"_s)->property("renderProcessPid").toLongLong();
        QVERIFY(killRenderProcess(pid));
        QTRY_VERIFY_WITH_TIMEOUT(explore->property("offline").toBool(), kSlow);
        checkControls({{u"retryButton"_s, QAccessible::Button, u"Reintentar"_s, u"Retry"_s}});
        checkEveryControlNamed();
        // A web process that died: the screen says the page stopped.
        QCOMPARE(node(u"retryButton"_s)->description,
                 inLanguage(u"La página dejó de funcionar"_s, u"The page stopped working"_s));

        focus(u"retryButton"_s);
        QCOMPARE(tabWalk(2), (QStringList{u"tabExplore"_s, u"tabProfile"_s}));
        focus(u"retryButton"_s);
        if (byPress)
            press(u"retryButton"_s);
        else
            QTest::keyClick(m_app.window(), Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(!explore->property("offline").toBool(), kSlow);
        QTRY_VERIFY_WITH_TIMEOUT(!explore->property("reloading").toBool(), kSlow);
    }

    // The question about notifications sits at the top of the window and
    // comes first; its buttons answer from the keyboard.
    // Until asked it is not in the tree at all; once asked, the desktop is
    // told it came on show, which a screen reader reads out.
    void pushPermissionPrompt()
    {
        auto *card = m_app.find<QQuickItem>(u"pushPermissionPrompt"_s);
        const QList<Node> before = tree();
        QVERIFY2(std::none_of(before.cbegin(), before.cend(),
                              [](const Node &n) { return n.objectName.startsWith("pushPermission"_L1); }),
                 qPrintable(describe(before)));
        const QAccessible::UpdateHandler bridge = QAccessible::installUpdateHandler(recordShown);
        shownItems().clear();
        QAccessible::setActive(true);
        std::optional<bool> answer;
        PushPermissionPrompt::instance().ask(
            [&answer](PermissionAnswer given) { answer = given == PermissionAnswer::Allowed; });
        QTRY_VERIFY(card->isVisible());
        QTRY_VERIFY2(
            shownItems().contains(card),
            qPrintable(u"bridge active: %1, shown: %2"_s.arg(QAccessible::isActive()).arg(shownItems().size())));
        QAccessible::installUpdateHandler(bridge);
        checkControls({
            {u"pushPermissionPrompt"_s, QAccessible::AlertMessage, u"«Ordalis» quiere enviarte notificaciones"_s,
             u"“Ordalis” would like to send you notifications"_s},
            {u"pushPermissionDeny"_s, QAccessible::Button, u"No permitir"_s, u"Don't Allow"_s},
            {u"pushPermissionAllow"_s, QAccessible::Button, u"Permitir"_s, u"Allow"_s},
        });
        checkEveryControlNamed();

        focus(u"pushPermissionDeny"_s);
        QCOMPARE(tabWalk(2), (QStringList{u"pushPermissionAllow"_s, u"page:exploreWebView"_s}));
        focus(u"pushPermissionAllow"_s);
        QCOMPARE(tabWalk(1, Qt::ShiftModifier), (QStringList{u"pushPermissionDeny"_s}));
        QTest::keyClick(m_app.window(), Qt::Key_Space);
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(*answer, false);

        answer.reset();
        PushPermissionPrompt::instance().ask(
            [&answer](PermissionAnswer given) { answer = given == PermissionAnswer::Allowed; });
        QTRY_VERIFY(m_app.find<QQuickItem>(u"pushPermissionPrompt"_s)->isVisible());
        press(u"pushPermissionAllow"_s);
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(*answer, true);
    }

private:
    QString inLanguage(const QString &es, const QString &en) const
    {
        return AppLocale::appLanguage() == "es"_L1 ? es : en;
    }

    QList<Node> tree() const
    {
        // What the desktop's accessibility bridge announces when a screen
        // reader starts: the controls shown since then make themselves known.
        QAccessible::setActive(true);
        QList<Node> nodes;
        collect(QAccessible::queryAccessibleInterface(m_app.window()), nodes);
        return nodes;
    }

    // The node on show of the object with that name.
    std::optional<Node> node(const QString &objectName) const
    {
        for (const Node &n : tree())
            if (n.objectName == objectName && !n.state.invisible)
                return n;
        return std::nullopt;
    }

    std::optional<Node> nodeWithRole(QAccessible::Role role) const
    {
        for (const Node &n : tree())
            if (n.role == role && !n.state.invisible)
                return n;
        return std::nullopt;
    }

    static QString describe(const QList<Node> &nodes)
    {
        QStringList lines;
        for (const Node &n : nodes)
            lines.append(u"%1 %2 \"%3\"%4"_s.arg(int(n.role), 0, 16)
                             .arg(n.objectName, n.name, n.state.invisible ? u" (hidden)"_s : QString()));
        return lines.join(u'\n');
    }

    void checkControls(const QList<Control> &controls) const
    {
        for (const Control &control : controls) {
            const std::optional<Node> found = node(control.objectName);
            QVERIFY2(found, qPrintable(control.objectName + u" not on show in:\n"_s + describe(tree())));
            QCOMPARE(found->role, control.role);
            QCOMPARE(found->name, inLanguage(control.es, control.en));
        }
    }

    void checkEveryControlNamed() const
    {
        const QList<Node> nodes = tree();
        for (const Node &n : nodes)
            if (!n.state.invisible && isControl(n.role))
                QVERIFY2(!n.name.trimmed().isEmpty(),
                         qPrintable(u"unnamed control "_s + n.objectName + u" in:\n"_s + describe(nodes)));
    }

    // Gives the focus to the control with that name: the top page's own if
    // it has one (each pushed page has its back buttons).
    void focus(const QString &objectName) const
    {
        QQuickItem *page = m_app.depth() > 1 ? m_app.topPage() : nullptr;
        auto *item = page ? page->findChild<QQuickItem *>(objectName) : nullptr;
        if (!item)
            item = m_app.find<QQuickItem>(objectName);
        QVERIFY2(item && item->isVisible(), qPrintable(objectName));
        item->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(item->hasActiveFocus());
    }

    // Presses the control as assistive technology does: through its action
    // interface, which offers Press once.
    void press(const QString &objectName) const
    {
        QQuickItem *page = m_app.depth() > 1 ? m_app.topPage() : nullptr;
        auto *item = page ? page->findChild<QQuickItem *>(objectName) : nullptr;
        if (!item)
            item = m_app.find<QQuickItem>(objectName);
        QVERIFY2(item && item->isVisible(), qPrintable(objectName));
        tree(); // the bridge on, as with a screen reader
        QAccessibleInterface *control = QAccessible::queryAccessibleInterface(item);
        QVERIFY(control && control->actionInterface());
        const QStringList actions = control->actionInterface()->actionNames();
        QVERIFY2(actions.count(QAccessibleActionInterface::pressAction()) == 1,
                 qPrintable(objectName + u": "_s + actions.join(u", "_s)));
        control->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }

    // The item with the keyboard focus: its name, or "page:<view>" inside a
    // web view.
    QString focusName() const
    {
        for (QQuickItem *item = m_app.window()->activeFocusItem(); item; item = item->parentItem()) {
            if (item->objectName().endsWith("WebView"_L1))
                return u"page:"_s + item->objectName();
            if (!item->objectName().isEmpty())
                return item->objectName();
        }
        return {};
    }

    // Where the focus goes at each of presses Tabs (Shift+Tab with shift).
    QStringList tabWalk(int presses, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QStringList seen;
        for (int i = 0; i < presses; ++i) {
            QTest::keyClick(m_app.window(), modifiers ? Qt::Key_Backtab : Qt::Key_Tab, modifiers);
            seen.append(focusName());
        }
        return seen;
    }

    bool pushFromExplore(const QString &selector, int depth) const
    {
        QObject *explore = m_app.find(u"explorePageController"_s);
        return QTest::qWaitFor(
                   [&] {
                       return !explore->property("loading").toBool() && !explore->property("reloading").toBool()
                              && !m_app.navigatorBusy();
                   },
                   kSlow)
               && m_app.tap(u"exploreWebView"_s, selector) && m_app.waitForTopPage(depth, kSlow);
    }

    DemoServiceProcess m_service;
    AppHarness m_app;
};

ORDALIS_INTEGRATION_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
