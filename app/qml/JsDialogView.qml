import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ordalis.App

// The modal alert / confirm / prompt over the whole app.
Popup {
    id: dialog
    objectName: "jsDialog"

    // Set when a button answered, so closing does not answer twice.
    property bool answered: false
    // What had the keyboard before the dialog: it gets it back on closing.
    property Item focusBefore: null

    anchors.centerIn: Overlay.overlay
    width: Math.min(parent ? parent.width - 48 : 320, 340)
    modal: true
    focus: true
    padding: 24
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape

    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.32) }

    // The popup's own item is what assistive technology sees as the dialog;
    // a screen reader reads its description, the message, when the focus
    // enters it.
    Binding {
        target: dialog.contentItem.parent
        property: "Accessible.name"
        value: JsDialogs.accessibleTitle
    }
    Binding {
        target: dialog.contentItem.parent
        property: "Accessible.description"
        value: JsDialogs.message
    }

    background: Rectangle {
        color: "#FFFFFF"
        radius: 16
    }

    // Each dialog in the queue shows with its own text and default; the
    // popup stays open from one to the next.
    function showCurrent() {
        answered = false
        field.text = JsDialogs.defaultText
        silence.checked = false
        if (!JsDialogs.open) {
            close()
            return
        }
        if (!visible && parent)
            focusBefore = parent.Window.activeFocusItem
        open()
        // The answer the user is asked for has the keyboard, so the dialog
        // is announced as it opens: the field of a prompt, else OK.
        if (JsDialogs.kind === JsDialogs.Prompt)
            field.forceActiveFocus()
        else
            ok.forceActiveFocus()
    }

    Connections {
        target: JsDialogs
        function onCurrentChanged() { dialog.showCurrent() }
    }
    Component.onCompleted: if (JsDialogs.open) showCurrent()

    // An outside click or Escape: confirm answers false, prompt empty text.
    onClosed: {
        if (!answered && JsDialogs.open)
            JsDialogs.answer(false, "", silence.checked, true)
        if (focusBefore && focusBefore.visible)
            focusBefore.forceActiveFocus()
        focusBefore = null
    }

    function reply(accepted) {
        answered = true
        JsDialogs.answer(accepted, field.text, silence.checked)
    }

    // The field's id makes the content immediate rather than deferred: the
    // dialog's own functions reach it. The scope holds the keys when no
    // button has them (a pushed page's prompt after Enter in its field):
    // Enter there is OK.
    contentItem: FocusScope { // qmllint disable deferred-property-id
        implicitWidth: column.implicitWidth
        implicitHeight: column.implicitHeight
        focus: true
        EnterKey.clicks: ok

        ColumnLayout {
            id: column
            anchors.fill: parent
            spacing: 0

            Text {
                objectName: "jsDialogOrigin"
                Layout.fillWidth: true
                Layout.bottomMargin: 8
                visible: text.length > 0
                text: JsDialogs.foreignOrigin
                textFormat: Text.PlainText
                wrapMode: Text.WrapAnywhere
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: "#DD000000"
            }

            Text {
                objectName: "jsDialogMessage"
                Layout.fillWidth: true
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: JsDialogs.message
                // A page's text, never markup.
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 18
                color: "#DD000000"
            }

            TextField {
                id: field
                objectName: "jsDialogField"
                Layout.fillWidth: true
                Layout.topMargin: 12
                visible: JsDialogs.kind === JsDialogs.Prompt
                font.pixelSize: 16
                Accessible.name: Lang.text("a11y_answer", AppLocale.languageCode)
                Accessible.description: JsDialogs.message
                onAccepted: {
                    if (JsDialogs.enterAccepts)
                        dialog.reply(true)
                    else
                        field.focus = false
                }
                // Enter is the field's alone: it goes no further, to OK.
                Keys.priority: Keys.AfterItem
                Keys.onReturnPressed: event => event.accepted = true
                Keys.onEnterPressed: event => event.accepted = true
            }

            CheckBox {
                id: silence
                objectName: "jsDialogSilence"
                Layout.fillWidth: true
                Layout.topMargin: 12
                visible: JsDialogs.offerSilence
                text: JsDialogs.silenceLabel
                Accessible.name: text
                focusPolicy: Qt.TabFocus
                font.pixelSize: 14
                // The whole sentence, on two lines if need be.
                contentItem: Text {
                    leftPadding: silence.indicator.width + silence.spacing
                    verticalAlignment: Text.AlignVCenter
                    text: silence.text
                    font: silence.font
                    wrapMode: Text.Wrap
                    color: "#DD000000"
                }
                FocusRing {}
            }

            RowLayout {
                Layout.alignment: Qt.AlignRight
                Layout.topMargin: 20
                spacing: 8

                DialogButton {
                    objectName: "jsDialogCancel"
                    visible: JsDialogs.kind !== JsDialogs.Alert
                    text: JsDialogs.rejectText
                    Accessible.name: JsDialogs.rejectAccessibleName
                    onClicked: dialog.reply(false)
                }
                DialogButton {
                    id: ok
                    objectName: "jsDialogOk"
                    text: JsDialogs.acceptText
                    onClicked: dialog.reply(true)
                }
            }
        }
    }

    component DialogButton: Button {
        id: button
        // Named from the start, also for a screen reader started later.
        Accessible.name: text
        EnterKey.clicks: button
        // The keys come by Tab or as the dialog opens, not by a click.
        focusPolicy: Qt.TabFocus
        // Assistive technology's Press (offered with the role) is a click.
        function accessiblePressAction() { if (enabled) clicked() }
        flat: true
        font.pixelSize: 16
        font.weight: Font.DemiBold
        // A flat button draws its text in windowText.
        palette.windowText: JsDialogs.buttonColor
        palette.buttonText: JsDialogs.buttonColor
        // With the keys from Tab, a flat button draws its text in highlight.
        palette.highlight: JsDialogs.buttonColor
        FocusRing {}
    }
}
