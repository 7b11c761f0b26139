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

    PushPermissionPromptView {
        anchors.top: parent.top
        anchors.topMargin: 16
        anchors.horizontalCenter: parent.horizontalCenter
        z: 2000
    }
}
