import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ordalis.App
import Ordalis.Host.Push // qmllint disable import

// PushPermissionPrompt is registered by the host at start-up, so the linter
// cannot see it.
// qmllint disable unqualified
// The desktop's stand-in for a system permission question: a card at the
// top of the window, not a page of the app, so the app stays usable under it.
Rectangle {
    id: card
    objectName: "pushPermissionPrompt"

    visible: PushPermissionPrompt.open
    width: Math.min(parent ? parent.width - 32 : 320, 360)
    height: column.implicitHeight + 32
    radius: 14
    color: "#F7F7F7"
    border.color: "#D9D9D9"

    Accessible.role: Accessible.AlertMessage
    Accessible.name: PushPermissionPrompt.title
    Accessible.description: PushPermissionPrompt.detail
    // Out of the tree while not asked: a hidden item's accessible children
    // would stay in it, so each of them says so too.
    Accessible.ignored: !visible
    ShowAnnouncer { target: card }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 16
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Label {
                objectName: "pushPermissionTitle"
                Layout.fillWidth: true
                text: PushPermissionPrompt.title
                Accessible.ignored: !visible
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.bold: true
                font.pixelSize: 15
                color: "#000000"
            }
            // Closing it answers nothing: the app asks again next time.
            ToolButton {
                id: closeButton
                objectName: "pushPermissionClose"
                Layout.alignment: Qt.AlignTop
                focusPolicy: Qt.TabFocus
                text: "\u2715"
                font.pixelSize: 14
                Accessible.name: PushPermissionPrompt.closeText
                Accessible.ignored: !visible
                function accessiblePressAction() { if (enabled) clicked() }
                onClicked: PushPermissionPrompt.dismiss()
                EnterKey.clicks: closeButton
                FocusRing {}
            }
        }
        Label {
            Layout.fillWidth: true
            text: PushPermissionPrompt.detail
            Accessible.ignored: !visible
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: "#3C3C43"
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Button {
                id: denyButton
                objectName: "pushPermissionDeny"
                // A click leaves the keyboard with the app (Esc still goes
                // back); Tab still reaches the buttons.
                focusPolicy: Qt.TabFocus
                Layout.fillWidth: true
                text: PushPermissionPrompt.denyText
                Accessible.name: text
                Accessible.ignored: !visible
                // Assistive technology's Press (offered with the role) is a click.
                function accessiblePressAction() { if (enabled) clicked() }
                onClicked: PushPermissionPrompt.answer(false)
                EnterKey.clicks: denyButton
                FocusRing {}
            }
            Button {
                id: allowButton
                objectName: "pushPermissionAllow"
                focusPolicy: Qt.TabFocus
                Layout.fillWidth: true
                text: PushPermissionPrompt.allowText
                Accessible.name: text
                Accessible.ignored: !visible
                function accessiblePressAction() { if (enabled) clicked() }
                highlighted: true
                onClicked: PushPermissionPrompt.answer(true)
                EnterKey.clicks: allowButton
                FocusRing {}
            }
        }
    }
}
