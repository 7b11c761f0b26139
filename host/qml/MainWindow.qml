import QtQuick
import QtQuick.Window
import Ordalis.App
// The modules the app's views import, loaded with the window: their
// plugins start on this thread, so the views' own QML can then compile on
// the loading thread while the web engine starts (DeferredAppContent).
// qmllint disable unused-imports
import QtQuick.Controls
import QtQuick.Controls.Basic.impl
import QtQuick.Layouts
import QtWebEngine
// qmllint enable unused-imports

Window {
    id: window
    objectName: "mainWindow"
    title: "Ordalis"
    color: "#FFFFFF"
    width: 445
    height: 792
    // Shown by the host once it is named and shaped (MainWindow).
    visible: false

    // Closing the window ends the app; the key does it also while a dialog
    // is open. Ctrl+W closes a pushed page only (PushedPageView).
    Shortcut {
        sequences: ["Ctrl+Q"]
        context: Qt.ApplicationShortcut
        onActivated: window.close()
    }

    // First in the window's focus chain, as it is at the top of the window;
    // its z keeps it drawn above the app (and the notice).
    PushPermissionPromptView {
        anchors.top: storageNotice.visible ? storageNotice.bottom : parent.top
        anchors.topMargin: storageNotice.visible ? 8 : 16
        anchors.horizontalCenter: parent.horizontalCenter
        z: 2000
    }
    PushDeliveryNoticeView {
        anchors.top: storageNotice.visible ? storageNotice.bottom : parent.top
        anchors.topMargin: storageNotice.visible ? 8 : 16
        anchors.horizontalCenter: parent.horizontalCenter
        z: 2000
    }

    // The app's views, made once the launch overlay is on screen
    // (DeferredAppContent).
    Loader {
        objectName: "appContent"
        anchors.fill: parent
        active: false
    }

    // Above the app, under the launch overlay.
    StorageNoticeView {
        id: storageNotice
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 8
    }

    LaunchOverlay {
        anchors.fill: parent
    }
}
