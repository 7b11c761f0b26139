import QtQuick
// For StackView's attached properties, which qmllint does not count as a use.
import QtQuick.Controls // qmllint disable unused-imports
import QtQuick.Layouts
import Ordalis.App

// The tab host's frame: both tab pages stay alive in a stack, the tab bar sits
// below them when it has something to show.
Item {
    id: view
    objectName: "tabsView"

    readonly property alias tabs: tabs
    // The web view the user sees: find, print and the keys act on it.
    readonly property ShellWebView webViewOnShow: tabs.selectedIndex === 0 ? explorePage.webView : perfilPage.webView
    readonly property real pageTop: 0
    // The selected tab's own page (the window names the app there).
    readonly property url startUrlOnShow: tabs.selectedIndex === 0 ? explorePage.controller.startUrl : perfilPage.controller.startUrl

    // The selected tab's page has the keyboard whenever the tabs are on top:
    // at start, after a tab switch and once the pages above have gone. It
    // waits a turn for the stack of pages to show the selected one.
    readonly property int selectedIndex: tabs.selectedIndex
    onSelectedIndexChanged: focusLater.restart()
    Timer {
        id: focusLater
        interval: 0
        onTriggered: view.focusPageOnShow()
    }
    StackView.onActivated: view.focusPageOnShow()
    function focusPageOnShow() {
        if (view.StackView.status === StackView.Active)
            (tabs.selectedIndex === 0 ? explorePage.webView : perfilPage.webView).forceActiveFocus()
    }

    Tabs {
        id: tabs
        objectName: "tabs"
        window: view.Window.window
    }

    StackLayout {
        id: pages
        anchors {
            left: parent.left
            right: parent.right
            top: parent.top
            bottom: bar.top
        }
        currentIndex: tabs.selectedIndex

        WebViewPageView {
            id: explorePage
            objectName: "explorePage"
            tabs: tabs
        }
        PerfilView {
            id: perfilPage
            objectName: "perfilPage"
            tabs: tabs
        }
    }

    // The tab on show takes the browser's keys while no page covers the
    // tabs (a pushed page has its own): Ctrl+R and F5 reload it, or bring it
    // home from a page it got in place; back and forward walk its history.
    readonly property TabPage pageOnShow: tabs.selectedIndex === 0 ? explorePage.controller : perfilPage.controller
    readonly property bool onTop: view.StackView.view !== null && view.StackView.view.currentItem === view
    Shortcut {
        sequences: ["Ctrl+R", "F5"]
        enabled: view.onTop
        onActivated: view.pageOnShow.userReload()
    }
    Shortcut {
        sequence: "Alt+Left"
        enabled: view.onTop
        onActivated: view.pageOnShow.historyBack()
    }
    Shortcut {
        sequence: "Alt+Right"
        enabled: view.onTop
        onActivated: view.pageOnShow.historyForward()
    }
    MouseBackButton {
        window: view.Window.window
        enabled: view.onTop
        onPressed: view.pageOnShow.historyBack()
    }

    BottomTabsView {
        id: bar
        anchors {
            left: parent.left
            right: parent.right
            bottom: parent.bottom
        }
        tabs: tabs
    }
}
