import QtQuick
import Ordalis.App

// The Explore tab: web view, "loading" overlay, offline screen, blur strip
// and loading cover, bottom to top.
Item {
    id: page
    property alias tabs: controller.tabs
    readonly property alias controller: controller
    readonly property alias webView: web

    WebViewPage {
        id: controller
        objectName: "explorePageController"
        view: web.adapter
    }

    // Retried from the offline screen, the keyboard goes to the page once
    // it has loaded again and its new document is what a screen reader
    // reads (it then hears the page by its name).
    readonly property bool pageShown: !controller.offline && !controller.loading && !web.loading
    KeysToNewPage {
        id: keysToPage
        view: web
    }
    onPageShownChanged: if (pageShown) keysToPage.pageLoaded()

    ShellWebView {
        id: web
        objectName: "exploreWebView"
        anchors.fill: parent
        // Under the offline screen the page is out of reach: no keys, no
        // clicks, nothing for a screen reader.
        enabled: !controller.offline && !keysToPage.waiting
        Accessible.ignored: !visible || controller.offline
        // A tab walks its own history (TabsView has the other back keys).
        backspaceGoesBack: true
        onBackspaceBack: controller.historyBack()
        opacity: controller.loading ? 0 : 1
        Behavior on opacity { NumberAnimation { duration: 720 } }
    }

    LoadingOverlay {
        objectName: "exploreReloading"
        anchors.fill: parent
        shown: controller.reloading
        text: controller.loadingText
    }

    Loader {
        anchors.fill: parent
        active: controller.offline
        // The handler reads this file's ids from inside the component,
        // where the Qt 6.4 qmllint cannot follow them.
        sourceComponent: NoInternetView {
            reason: controller.offlineReason // qmllint disable unqualified
            host: controller.offlineHost // qmllint disable unqualified
            onRetryRequested: {
                keysToPage.expect() // qmllint disable unqualified
                controller.retryTap() // qmllint disable unqualified
            }
        }
    }

    // Safe-area strip at the top; desktops have no inset, so it has no height.
    Item {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 0
        visible: controller.blurStrip
    }

    LoadingOverlay {
        objectName: "exploreCover"
        anchors.fill: parent
        shown: controller.loading
    }
}
