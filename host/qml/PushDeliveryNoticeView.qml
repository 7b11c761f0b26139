import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ordalis.App
import Ordalis.Host.Push // qmllint disable import

// PushDeliveryNotice is registered by the host at start-up, so the linter
// cannot see it.
// qmllint disable unqualified
// Said at the top of the window, as the permission question is: the
// notifications just allowed cannot arrive, and what to install.
Rectangle {
    id: card
    objectName: "pushDeliveryNotice"

    visible: PushDeliveryNotice.open
    width: Math.min(parent ? parent.width - 32 : 320, 360)
    height: column.implicitHeight + 32
    radius: 14
    color: "#FFF4E5"
    border.color: "#F0C48A"

    Accessible.role: Accessible.AlertMessage
    Accessible.name: PushDeliveryNotice.title
    Accessible.description: PushDeliveryNotice.detail
    Accessible.ignored: !visible
    ShowAnnouncer { target: card }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 16
        spacing: 10

        Label {
            objectName: "pushDeliveryNoticeTitle"
            Layout.fillWidth: true
            text: PushDeliveryNotice.title
            Accessible.ignored: !visible
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.bold: true
            font.pixelSize: 15
            color: "#000000"
        }
        Label {
            objectName: "pushDeliveryNoticeDetail"
            Layout.fillWidth: true
            text: PushDeliveryNotice.detail
            Accessible.ignored: !visible
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: "#3C3C43"
        }
        Button {
            id: closeButton
            objectName: "pushDeliveryNoticeClose"
            focusPolicy: Qt.TabFocus
            Layout.alignment: Qt.AlignRight
            text: PushDeliveryNotice.closeText
            Accessible.name: text
            Accessible.ignored: !visible
            function accessiblePressAction() { if (enabled) clicked() }
            highlighted: true
            onClicked: PushDeliveryNotice.close()
            EnterKey.clicks: closeButton
            FocusRing {}
        }
    }
}
