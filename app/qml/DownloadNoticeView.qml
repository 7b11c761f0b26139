import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ordalis.App

// The download notice: a small card at the bottom of the window, above the
// pages and the tab bar, showing the latest download. DownloadNotice owns
// what it says and does.
Item {
    id: view
    objectName: "downloadNoticeArea"

    anchors.fill: parent

    readonly property bool cardShown: card.visible
    readonly property real cardTop: card.y

    // Heard as a download starts, ends or fails, without cutting short
    // what a screen reader is saying.
    PoliteNotice { id: spoken }
    Connections {
        target: DownloadNotice
        function onSaid(text) { spoken.say(text) }
    }

    // The pointer over the card or the keys on one of its buttons hold it.
    Binding {
        target: DownloadNotice
        property: "held"
        value: hover.hovered || close.activeFocus || showInFolder.activeFocus || openFile.activeFocus
    }

    Rectangle {
        id: card
        objectName: "downloadNotice"

        visible: DownloadNotice.shown
        opacity: DownloadNotice.fading ? 0 : 1
        Behavior on opacity { NumberAnimation { duration: 400 } }
        width: Math.min(view.width - 32, 440)
        height: content.implicitHeight + 24
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 80
        radius: 12
        color: "#FFFFFF"
        border.width: 1
        border.color: "#E5E5EA"

        Accessible.role: Accessible.AlertMessage
        Accessible.name: DownloadNotice.fileName
        Accessible.description: DownloadNotice.description
        // Out of the tree while no download is told about: a hidden item's
        // accessible children would stay in it, so each of them says so too.
        Accessible.ignored: !visible
        ShowAnnouncer { target: card }

        // The card takes the clicks that miss its buttons: they are not
        // the page's below.
        MouseArea {
            anchors.fill: parent
        }
        HoverHandler {
            id: hover
        }

        // A soft shadow under the card.
        Rectangle {
            z: -1
            anchors.fill: parent
            anchors.topMargin: 3
            anchors.bottomMargin: -3
            radius: parent.radius
            color: "#1A000000"
        }

        ColumnLayout {
            id: content
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 12 }
            spacing: 8

            RowLayout {
                Layout.fillWidth: true
                spacing: 12

                Rectangle {
                    width: 40
                    height: 40
                    radius: 8
                    color: DownloadNotice.phase === DownloadNotice.Failed ? "#FDECEA" : "#F2F2F7"
                    NoticeIcon {
                        anchors.centerIn: parent
                        width: 22
                        height: 22
                        strokeColor: DownloadNotice.phase === DownloadNotice.Failed ? "#C62828" : "#3C3C43"
                        path: DownloadNotice.phase === DownloadNotice.Done ? view.savedIcon : view.fileIcon
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        objectName: "downloadName"
                        Layout.fillWidth: true
                        text: DownloadNotice.fileName
                        textFormat: Text.PlainText
                        elide: Text.ElideMiddle
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                        color: "#000000"
                    }
                    Text {
                        objectName: "downloadSite"
                        Layout.fillWidth: true
                        visible: text !== ""
                        text: DownloadNotice.siteText
                        textFormat: Text.PlainText
                        elide: Text.ElideMiddle
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: "#8A4B00"
                    }
                    Text {
                        objectName: "downloadStatus"
                        Layout.fillWidth: true
                        text: DownloadNotice.statusText
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: 13
                        color: DownloadNotice.phase === DownloadNotice.Failed ? "#C62828" : "#6C6C70"
                    }
                }

                AbstractButton {
                    id: close
                    objectName: "downloadClose"
                    Layout.alignment: Qt.AlignTop
                    implicitWidth: 28
                    implicitHeight: 28
                    Accessible.name: DownloadNotice.closeLabel
                    Accessible.ignored: !visible
                    EnterKey.clicks: close
                    // The keys come by Tab, not by a click: they stay with the page.
                    focusPolicy: Qt.TabFocus
                    // Assistive technology's Press (offered with the role) is a click.
                    function accessiblePressAction() { if (enabled) clicked() }
                    onClicked: DownloadNotice.dismiss()
                    contentItem: NoticeIcon {
                        strokeColor: "#8E8E93"
                        path: view.closeIcon
                    }
                    background: Rectangle {
                        radius: 14
                        color: close.down ? "#E5E5EA" : "transparent"
                    }
                    FocusRing {}
                }
            }

            ProgressBar {
                objectName: "downloadProgress"
                Accessible.ignored: !visible
                Layout.fillWidth: true
                visible: DownloadNotice.phase === DownloadNotice.Running
                indeterminate: !DownloadNotice.progressKnown
                value: DownloadNotice.progress
            }

            RowLayout {
                Layout.fillWidth: true
                visible: DownloadNotice.canShowInFolder
                spacing: 8

                Item { Layout.fillWidth: true }
                NoticeButton {
                    id: showInFolder
                    objectName: "downloadShowInFolder"
                    text: DownloadNotice.showInFolderLabel
                    onClicked: DownloadNotice.showInFolder()
                }
                NoticeButton {
                    id: openFile
                    objectName: "downloadOpen"
                    visible: DownloadNotice.canOpen
                    strong: true
                    text: DownloadNotice.openLabel
                    onClicked: DownloadNotice.open()
                }
            }
        }
    }

    // Icons on a 24-unit grid, drawn as strokes.
    readonly property string fileIcon: "M6 3h8l5 5v13H6z M14 3v5h5"
    readonly property string savedIcon: "M6 3h8l5 5v13H6z M14 3v5h5 M9 14l2.5 2.5 4.5-4.5"
    readonly property string closeIcon: "M7 7l10 10 M17 7L7 17"

    component NoticeIcon: VectorPath {
        pathSize: Qt.size(24, 24)
        strokeWidth: 1.8
        capStyle: Qt.RoundCap
        joinStyle: Qt.RoundJoin
    }

    component NoticeButton: Button {
        id: button
        property bool strong: false
        Accessible.name: text
        Accessible.ignored: !visible
        function accessiblePressAction() { if (enabled) clicked() }
        EnterKey.clicks: button
        focusPolicy: Qt.TabFocus
        implicitHeight: 34
        leftPadding: 14
        rightPadding: 14
        font.pixelSize: 14
        font.weight: Font.DemiBold
        contentItem: Text {
            text: button.text
            font: button.font
            color: button.strong ? "#FFFFFF" : "#E3120B"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: 8
            color: button.strong ? (button.down ? "#B50E08" : "#E3120B") : (button.down ? "#E5E5EA" : "#F2F2F7")
        }
        FocusRing {}
    }
}
