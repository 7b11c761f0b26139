import QtQuick
import QtQuick.Controls
import Ordalis.App

// White layer with a spinner and, optionally, a text; fades over 720 ms and
// only takes input while shown.
Rectangle {
    id: overlay
    property bool shown: false
    property string text: ""

    color: "#FFFFFF"
    opacity: shown ? 1 : 0
    visible: opacity > 0
    Behavior on opacity { NumberAnimation { duration: 720 } }

    MouseArea {
        anchors.fill: parent
        enabled: overlay.shown
    }

    Column {
        anchors.centerIn: parent
        spacing: 12
        BusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 24
            height: 24
            running: overlay.visible
            // Told while it turns, out of the tree otherwise.
            Accessible.name: Lang.text("mt_cargando", AppLocale.languageCode)
            Accessible.ignored: !visible
            palette.dark: "#8E8E93"
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: overlay.text.length > 0
            text: overlay.text
            font.pixelSize: 13
            color: Qt.rgba(0, 0, 0, 0.5)
        }
    }
}
