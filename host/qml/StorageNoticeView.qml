import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ordalis.App
import Ordalis.Host.Window // qmllint disable import

// StorageNotice is registered by the host at start-up, so the linter
// cannot see it.
// qmllint disable unqualified
// What this run cannot keep on disk: a thin strip at the top of the window,
// in the style of the desktop's questions there, until the user closes it.
Rectangle {
    id: strip
    objectName: "storageNotice"

    visible: StorageNotice.shown
    height: row.implicitHeight + 16
    radius: 10
    color: "#FFF4E5"
    border.color: "#F0B45A"

    Accessible.role: Accessible.AlertMessage
    Accessible.name: StorageNotice.text
    Accessible.ignored: !visible
    ShowAnnouncer { target: strip }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 4
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 8

        Label {
            objectName: "storageNoticeText"
            Layout.fillWidth: true
            text: StorageNotice.text
            Accessible.ignored: !visible
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: "#5C3A00"
        }
        ToolButton {
            objectName: "storageNoticeClose"
            Layout.alignment: Qt.AlignTop
            focusPolicy: Qt.TabFocus
            text: "\u2715"
            font.pixelSize: 14
            Accessible.name: StorageNotice.closeText
            Accessible.ignored: !visible
            function accessiblePressAction() { if (enabled) clicked() }
            onClicked: StorageNotice.dismiss()
        }
    }
}
