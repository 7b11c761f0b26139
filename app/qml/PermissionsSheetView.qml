import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ordalis.App

// The "Permisos" sheet: what the app may do, with a switch each.
Popup {
    id: sheet
    objectName: "permissionsSheet"

    anchors.centerIn: Overlay.overlay
    width: Math.min(parent ? parent.width - 48 : 320, 360)
    modal: true
    focus: true
    padding: 24
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    visible: Permissions.sheetOpen
    onClosed: {
        Permissions.closeSheet()
        focusReturn.giveBack()
    }
    onAboutToShow: focusReturn.take()
    onOpened: announcer.announce()

    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.32) }

    Binding {
        target: sheet.contentItem.parent
        property: "Accessible.name"
        value: Lang.text("permissions_title", AppLocale.languageCode)
    }
    // Opened with no switch holding the keys: a screen reader reads what
    // each one is set to with the sheet's name.
    Binding {
        target: sheet.contentItem.parent
        property: "Accessible.description"
        value: Lang.text("permissions_location", AppLocale.languageCode) + ": "
               + Lang.text(Permissions.locationStateKey, AppLocale.languageCode) + ". "
               + Lang.text("permissions_notifications", AppLocale.languageCode) + ": "
               + Lang.text(Permissions.notificationsStateKey, AppLocale.languageCode)
    }

    // Said as it opens; closed, the keyboard goes back where it was.
    FocusAnnouncer {
        id: announcer
        target: sheet.contentItem.parent
    }
    FocusReturn {
        id: focusReturn
        overlay: sheet.contentItem.parent
    }

    background: Rectangle {
        color: "#FFFFFF"
        radius: 16
    }

    // The scope holds the keys when no control has them, as the sheet
    // opens: Enter there is "Listo". The button's id makes it immediate.
    contentItem: FocusScope { // qmllint disable deferred-property-id
        implicitWidth: column.implicitWidth
        implicitHeight: column.implicitHeight
        focus: true
        EnterKey.clicks: done

        ColumnLayout {
            id: column
            anchors.fill: parent
            spacing: 16

            Text {
                objectName: "permissionsTitle"
                Layout.fillWidth: true
                text: Lang.text("permissions_title", AppLocale.languageCode)
                font.pixelSize: 20
                font.weight: Font.DemiBold
                color: "#000000"
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            PermissionRow {
                objectName: "permissionsLocation"
                label: Lang.text("permissions_location", AppLocale.languageCode)
                stateText: Lang.text(Permissions.locationStateKey, AppLocale.languageCode)
                allowed: Permissions.locationAllowed
                onToggledTo: checked => Permissions.locationAllowed = checked
            }

            PermissionRow {
                objectName: "permissionsNotifications"
                label: Lang.text("permissions_notifications", AppLocale.languageCode)
                stateText: Lang.text(Permissions.notificationsStateKey, AppLocale.languageCode)
                allowed: Permissions.notificationsAllowed
                onToggledTo: checked => Permissions.notificationsAllowed = checked
            }

            Button {
                id: done
                objectName: "permissionsDone"
                Layout.alignment: Qt.AlignRight
                text: Lang.text("permissions_done", AppLocale.languageCode)
                Accessible.name: text
                flat: true
                font.pixelSize: 16
                font.weight: Font.DemiBold
                palette.windowText: "#E3120B"
                palette.buttonText: "#E3120B"
                palette.highlight: "#E3120B"
                onClicked: sheet.close()
                EnterKey.clicks: done
                focusPolicy: Qt.TabFocus
                FocusRing {}
            }
        }
    }

    component PermissionRow: RowLayout {
        id: row
        property string label
        property string stateText
        property bool allowed
        signal toggledTo(bool checked)

        Layout.fillWidth: true
        spacing: 12

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                Layout.fillWidth: true
                text: row.label
                font.pixelSize: 16
                color: "#000000"
            }
            Text {
                objectName: row.objectName + "State"
                Layout.fillWidth: true
                text: row.stateText
                font.pixelSize: 13
                color: "#6B6B6B"
                wrapMode: Text.WordWrap
            }
        }
        Switch {
            objectName: row.objectName + "Switch"
            checked: row.allowed
            Accessible.name: row.label
            Accessible.description: row.stateText
            onToggled: row.toggledTo(checked)
            FocusRing {}
        }
    }
}
