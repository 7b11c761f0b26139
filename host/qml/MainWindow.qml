import QtQuick
import QtQuick.Window
import Ordalis.App

Window {
    id: window
    objectName: "mainWindow"
    title: "Ordalis"
    color: "#FFFFFF"
    width: 445
    height: 792
    visible: true

    // Closing the window ends the app; the key does it also while a dialog
    // is open. Ctrl+W closes a pushed page only (PushedPageView).
    Shortcut {
        sequences: ["Ctrl+Q"]
        context: Qt.ApplicationShortcut
        onActivated: window.close()
    }

    // First in the window's focus chain, as it is at the top of the window;
    // its z keeps it drawn above the app.
    PushPermissionPromptView {
        anchors.top: parent.top
        anchors.topMargin: 16
        anchors.horizontalCenter: parent.horizontalCenter
        z: 2000
    }

    // Made once the launch overlay is on screen (DeferredAppContent).
    Loader {
        objectName: "appContent"
        anchors.fill: parent
        active: false
        sourceComponent: MyApp {
            objectName: "myApp"
        }
    }

    LaunchOverlay {
        anchors.fill: parent
    }
}
