import QtQuick
import QtQuick.Layouts
import Ordalis.App

// The tab host's frame: both tab pages stay alive in a stack, the tab bar sits
// below them when it has something to show.
Item {
    id: view
    objectName: "tabsView"

    readonly property alias tabs: tabs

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
            objectName: "explorePage"
            tabs: tabs
        }
        PerfilView {
            objectName: "perfilPage"
            tabs: tabs
        }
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
