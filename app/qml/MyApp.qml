import QtQuick
import QtQuick.Controls
import Ordalis.App

// The app's root: light theme whatever the system says, and one navigator
// whose first page is the tab host.
Item {
    id: root
    objectName: "myApp"

    readonly property alias navigator: navigator
    // The web view the user sees: the top pushed page's, else the selected
    // tab's. Every item on the navigator names its own (qmllint sees the
    // current item as a plain Item).
    readonly property ShellWebView webViewOnShow: navigator.currentItem ? navigator.currentItem.webViewOnShow : null // qmllint disable type

    palette {
        window: "#FFFFFF"
        base: "#FFFFFF"
        text: "#000000"
        windowText: "#000000"
        buttonText: "#000000"
        button: "#F2F2F2"
        highlight: "#E3120B"
        highlightedText: "#FFFFFF"
        placeholderText: "#8A8A8A"
    }

    Rectangle {
        anchors.fill: parent
        color: "#FFFFFF"
    }

    StackView {
        id: navigator
        objectName: "navigator"
        anchors.fill: parent
        // Only a frame around the pages: a screen reader would name it as
        // an unnamed layer on the way into every page.
        Accessible.ignored: true
        initialItem: TabsView {
            id: tabsView
        }
        onDepthChanged: AppNavigator.depth = depth
        Component.onCompleted: RouteObserver.didPush(currentItem, null)

        // Pages slide in from the right over the page below, which drifts a
        // little to the left; a pop plays it backwards from wherever a swipe
        // left the two pages.
        pushEnter: Transition {
            NumberAnimation { property: "x"; from: navigator.width; to: 0; duration: 350; easing.type: Easing.OutCubic }
        }
        pushExit: Transition {
            NumberAnimation { property: "x"; from: 0; to: -navigator.width * 0.3; duration: 350; easing.type: Easing.OutCubic }
        }
        popEnter: Transition {
            NumberAnimation { property: "x"; to: 0; duration: 350; easing.type: Easing.OutCubic }
        }
        popExit: Transition {
            NumberAnimation { property: "x"; to: navigator.width; duration: 350; easing.type: Easing.OutCubic }
        }

        // Every push and pop is reported to the route observer.
        function pushPage(kind, url, token) {
            const previous = currentItem
            const page = push(kind === AppNavigator.PerfilPush ? perfilPushPage : explorePushPage,
                              { url: url, token: token })
            RouteObserver.didPush(page, previous)
        }

        // Only the top page can go.
        function popPage(page) {
            if (depth <= 1 || currentItem !== page)
                return
            RouteObserver.didPop(page, get(depth - 2))
            pop()
        }

        // Each page above the tab host is reported popped in turn, top first.
        function popToFirstPage() {
            for (let i = depth - 1; i >= 1; --i)
                RouteObserver.didPop(get(i), get(i - 1))
            if (depth > 1)
                pop(get(0))
        }
    }

    Connections {
        target: AppNavigator
        function onPushRequested(kind, url, token) { navigator.pushPage(kind, url, token) }
        function onPopToFirstRequested() { navigator.popToFirstPage() }
    }

    Component {
        id: explorePushPage
        PushedPageView {
            id: explorePage
            controller: MtWebViewPush {
                url: explorePage.url
                token: explorePage.token
                view: explorePage.webAdapter
            }
        }
    }

    Component {
        id: perfilPushPage
        PushedPageView {
            id: perfilPage
            controller: PerfilPush {
                url: perfilPage.url
                token: perfilPage.token
                view: perfilPage.webAdapter
            }
        }
    }

    // The engine cancels a download that no one takes.
    Connections {
        target: WebProfile.profile
        function onDownloadRequested(download) { DownloadCenter.take(download) }
    }

    // The window's title follows the page on show.
    WindowTitle {
        window: root.Window.window
        pageTitle: root.webViewOnShow ? root.webViewOnShow.title : ""
        pageUrl: root.webViewOnShow ? root.webViewOnShow.url : ""
        startUrl: navigator.currentItem ? navigator.currentItem.startUrlOnShow : "" // qmllint disable type
    }

    Binding {
        target: FindInPage
        property: "viewOnShow"
        value: root.webViewOnShow
    }

    // Browser keys for the page on show. An open dialog holds them back,
    // as it holds back every key of the window.
    Shortcut {
        sequence: "Ctrl+F"
        onActivated: FindInPage.show()
    }
    Shortcut {
        sequences: ["Ctrl++", "Ctrl+="]
        onActivated: PageZoom.zoomIn()
    }
    Shortcut {
        sequence: "Ctrl+-"
        onActivated: PageZoom.zoomOut()
    }
    Shortcut {
        sequence: "Ctrl+0"
        onActivated: PageZoom.reset()
    }
    Shortcut {
        sequence: "Ctrl+P"
        enabled: root.webViewOnShow !== null
        onActivated: PagePrinter.requestByUser(root.webViewOnShow, root.webViewOnShow.title)
    }

    // Over the page itself, below a pushed page's top bar.
    FindBar {
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: 8 + (navigator.currentItem ? navigator.currentItem.pageTop : 0) // qmllint disable type
        anchors.rightMargin: 8
        width: Math.min(parent.width - 16, 380)
    }

    // By URL, so that they are compiled when they are made, not with the
    // window.
    Loader {
        objectName: "appSheets"
        anchors.fill: parent
        active: tabsView.tabs.startPageSettled
        source: "AppSheets.qml"
    }
}
