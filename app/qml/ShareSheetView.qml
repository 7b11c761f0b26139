import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ordalis.App

// The share sheet: slides up from the bottom over the whole app, dims the
// rest; a tap outside, a drag down or Escape closes it.
Item {
    id: view

    Drawer {
        id: sheet
        objectName: "shareSheet"

        parent: Overlay.overlay
        edge: Qt.BottomEdge
        width: parent ? parent.width : 0
        height: content.implicitHeight
        // Never opened by a drag from the window's edge: only on request.
        dragMargin: 0
        modal: true
        focus: true
        padding: 0
        closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
        visible: AppShareSheet.open

        enter: Transition { SmoothedAnimation { velocity: 4; easing.type: Easing.OutCubic } }
        exit: Transition { SmoothedAnimation { velocity: 5 } }

        // Closed by the user: the request ends here.
        onAboutToHide: AppShareSheet.close()

        // Open, the sheet has the keyboard on its first action, so a screen
        // reader announces it; closed, it gives the keyboard back.
        property Item focusBefore: null
        onAboutToShow: focusBefore = view.Window.activeFocusItem
        onOpened: (AppShareSheet.kind === AppShareSheet.File ? saveCopy : copyLink).forceActiveFocus()
        onClosed: {
            // The save dialog opened as the sheet went, and has the keys:
            // they come back here once it closes.
            if (saveDialog.openInWindow)
                saveDialog.focusAfter = focusBefore
            else if (focusBefore && focusBefore.visible)
                focusBefore.forceActiveFocus()
            focusBefore = null
        }

        Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.4) }

        // The drawer's own item is what assistive technology sees as the
        // sheet; what is shared is its description: the host and the whole
        // address of a link, the name and size of a file.
        Binding {
            target: sheet.contentItem.parent
            property: "Accessible.name"
            value: Lang.text("a11y_share", AppLocale.languageCode)
        }
        Binding {
            target: sheet.contentItem.parent
            property: "Accessible.description"
            value: AppShareSheet.detail === "" ? AppShareSheet.headline : AppShareSheet.headline + ", " + AppShareSheet.detail
        }

        background: Item {
            Rectangle {
                anchors.fill: parent
                anchors.bottomMargin: -radius
                radius: 14
                color: "#FFFFFF"
            }
        }

        // Built at once rather than deferred: the sheet's height follows it by id.
        contentItem: ColumnLayout { // qmllint disable deferred-property-id
            id: content
            spacing: 0

            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 8
                width: 36
                height: 5
                radius: 2.5
                color: "#D1D1D6"
            }

            // What is shared.
            RowLayout {
                Layout.fillWidth: true
                Layout.margins: 16
                Layout.topMargin: 12
                spacing: 12

                Rectangle {
                    width: 48
                    height: 48
                    radius: 10
                    color: "#F2F2F7"
                    StrokeIcon {
                        objectName: "shareSheetIcon"
                        anchors.centerIn: parent
                        width: 26
                        height: 26
                        path: AppShareSheet.kind === AppShareSheet.File ? view.fileIcon : view.linkIcon
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        objectName: "shareSheetHeadline"
                        Layout.fillWidth: true
                        text: AppShareSheet.headline
                        textFormat: Text.PlainText
                        elide: Text.ElideMiddle
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                        color: "#000000"
                    }
                    Text {
                        objectName: "shareSheetDetail"
                        Layout.fillWidth: true
                        text: AppShareSheet.detail
                        textFormat: Text.PlainText
                        elide: Text.ElideMiddle
                        font.pixelSize: 13
                        color: "#8A8A8E"
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                height: 1
                color: "#E5E5EA"
            }

            // The actions, grouped like a native sheet.
            Rectangle {
                Layout.fillWidth: true
                Layout.margins: 16
                implicitHeight: actions.implicitHeight
                radius: 12
                color: "#F2F2F7"
                clip: true

                ColumnLayout {
                    id: actions
                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: 0

                    ActionRow {
                        id: copyLink
                        objectName: "shareCopyLink"
                        visible: AppShareSheet.kind === AppShareSheet.Link
                        text: AppShareSheet.label(AppShareSheet.CopyLink)
                        iconPath: view.copyIcon
                        onClicked: AppShareSheet.copyLink()
                    }
                    ActionRow {
                        objectName: "shareOpenInBrowser"
                        separated: true
                        visible: AppShareSheet.canOpenInBrowser
                        text: AppShareSheet.label(AppShareSheet.OpenInBrowser)
                        iconPath: view.globeIcon
                        onClicked: AppShareSheet.openInBrowser()
                    }
                    ActionRow {
                        id: saveCopy
                        objectName: "shareSaveCopy"
                        visible: AppShareSheet.kind === AppShareSheet.File
                        text: AppShareSheet.label(AppShareSheet.SaveCopy)
                        iconPath: view.saveIcon
                        onClicked: AppShareSheet.requestSaveCopy()
                    }
                    ActionRow {
                        objectName: "shareOpenFolder"
                        separated: true
                        visible: AppShareSheet.kind === AppShareSheet.File
                        text: AppShareSheet.label(AppShareSheet.OpenFolder)
                        iconPath: view.folderIcon
                        onClicked: AppShareSheet.openFolder()
                    }
                }
            }

            Button {
                id: cancel
                objectName: "shareCancel"
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.bottomMargin: 20
                implicitHeight: 52
                text: AppShareSheet.label(AppShareSheet.Cancel)
                Accessible.name: text
                EnterKey.clicks: cancel
                // The keys come by Tab or as the sheet opens, not by a click.
                focusPolicy: Qt.TabFocus
                // Assistive technology's Press (offered with the role) is a click.
                function accessiblePressAction() { if (enabled) clicked() }
                font.pixelSize: 17
                font.weight: Font.DemiBold
                onClicked: AppShareSheet.close()
                contentItem: Text {
                    text: cancel.text
                    font: cancel.font
                    color: "#E3120B"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    radius: 12
                    color: cancel.down ? "#E5E5EA" : "#F2F2F7"
                }
                FocusRing {
                    radius: 15
                }
            }
        }
    }

    AppFileDialog {
        id: saveDialog
        inWindowName: "shareSaveDialog"
        fileMode: FilePicker.SaveFile
        title: AppShareSheet.label(AppShareSheet.SaveDialogTitle)
        acceptLabel: AppShareSheet.label(AppShareSheet.SaveDialogAccept)
        rejectLabel: AppShareSheet.label(AppShareSheet.Cancel)
        onAccepted: files => AppShareSheet.saveCopyTo(files[0])
    }

    Connections {
        target: AppShareSheet
        function onSaveCopyRequested(suggestedFile, folder) { saveDialog.show(folder, suggestedFile) }
    }

    // Icons on a 24-unit grid, drawn as strokes.
    readonly property string linkIcon: "M10 14a4 4 0 0 0 5.7 0l3-3a4 4 0 0 0-5.7-5.7l-1 1 M14 10a4 4 0 0 0-5.7 0l-3 3a4 4 0 0 0 5.7 5.7l1-1"
    readonly property string fileIcon: "M6 3h8l5 5v13H6z M14 3v5h5 M9 13h7 M9 17h7"
    readonly property string copyIcon: "M9 9h11v11H9z M5 15H4V4h11v1"
    readonly property string globeIcon: "M21 12a9 9 0 1 1-18 0a9 9 0 1 1 18 0z M3 12h18 M12 3c-2.6 2.6-3.9 5.6-3.9 9s1.3 6.4 3.9 9 M12 3c2.6 2.6 3.9 5.6 3.9 9s-1.3 6.4-3.9 9"
    readonly property string saveIcon: "M12 4v11 M7 10l5 5 5-5 M5 20h14"
    readonly property string folderIcon: "M3 7a2 2 0 0 1 2-2h4l2 2h8a2 2 0 0 1 2 2v8a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2z"

    component ActionRow: AbstractButton {
        id: row
        property string iconPath
        // A hairline above every row but the first.
        property bool separated: false
        // Named from the start, also for a screen reader started later.
        Accessible.name: text
        // Assistive technology's Press (offered with the role) is a click.
        function accessiblePressAction() { if (enabled) clicked() }
        EnterKey.clicks: row
        focusPolicy: Qt.TabFocus
        Layout.fillWidth: true
        implicitHeight: 54
        leftPadding: 16
        rightPadding: 16
        font.pixelSize: 17
        contentItem: RowLayout {
            spacing: 14
            Text {
                Layout.fillWidth: true
                text: row.text
                font: row.font
                color: "#000000"
                elide: Text.ElideRight
            }
            StrokeIcon {
                width: 24
                height: 24
                path: row.iconPath
            }
        }
        background: Rectangle {
            color: row.down ? "#E5E5EA" : "transparent"
            Rectangle {
                visible: row.separated
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.right: parent.right
                height: 1
                color: "#DCDCE1"
            }
        }
        // Inside the row: the group clips what lies outside it.
        FocusRing {
            anchors.margins: 2
            radius: 10
        }
    }
}
