import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt.labs.folderlistmodel
import Ordalis.App

// One folder's entries in the app's file dialog, folders first, each on a
// row of two lines at any width: the name, elided in the middle (its
// extension stays) with the whole name as the row's accessible name and
// tooltip, and below it the size and date. Made only while the dialog is
// open, so that no folder is read or watched otherwise.
ListView {
    id: entries
    objectName: "filePickerEntries"

    required property FilePicker picker

    clip: true
    focus: true
    activeFocusOnTab: true
    keyNavigationEnabled: true
    highlightMoveDuration: 0
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}
    Accessible.role: Accessible.List
    Accessible.name: Lang.text("file_picker_files", AppLocale.languageCode)

    model: FolderListModel {
        id: listing
        folder: entries.picker.folder
        nameFilters: entries.picker.filterPatterns
        showDirsFirst: true
        showDotAndDotDot: false
        caseSensitive: false
        sortCaseSensitive: false
    }

    // A folder opens at its first entry.
    Connections {
        target: entries.picker
        function onFolderChanged() { entries.currentIndex = 0 }
    }

    function currentPath() { return listing.get(currentIndex, "filePath") }
    function currentIsFolder() { return listing.get(currentIndex, "fileIsDir") === true }

    Keys.onSpacePressed: {
        if (entries.currentIndex >= 0)
            entries.picker.pick(entries.currentPath(), entries.currentIsFolder())
    }
    Keys.onReturnPressed: {
        if (entries.currentIndex >= 0)
            entries.picker.activate(entries.currentPath(), entries.currentIsFolder())
    }
    Keys.onEnterPressed: {
        if (entries.currentIndex >= 0)
            entries.picker.activate(entries.currentPath(), entries.currentIsFolder())
    }
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Backspace || (event.key === Qt.Key_Up && (event.modifiers & Qt.AltModifier))) {
            entries.picker.goUp()
            event.accepted = true
        }
    }

    Text {
        parent: entries
        anchors.centerIn: parent
        width: parent.width - 32
        visible: entries.count === 0 && listing.status === FolderListModel.Ready
        text: Lang.text("file_picker_empty", AppLocale.languageCode)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font.pixelSize: 15
        color: "#6C6C70"
    }

    // The rows read this file's ids from inside the delegate, where the
    // Qt 6.4 qmllint cannot follow them.
    // qmllint disable unqualified
    delegate: ItemDelegate {
        id: entry
        objectName: "filePickerEntry"

        required property int index
        required property string fileName
        required property string filePath
        required property bool fileIsDir
        required property real fileSize
        required property date fileModified
        readonly property bool picked: entries.picker.selectedPaths.includes(filePath)

        width: ListView.view ? ListView.view.width : 0
        focusPolicy: Qt.NoFocus
        leftPadding: 10
        rightPadding: 10
        topPadding: 8
        bottomPadding: 8
        Accessible.role: Accessible.ListItem
        Accessible.name: fileName
        Accessible.description: details.text
        Accessible.selectable: true
        Accessible.selected: picked
        ToolTip.visible: hovered && name.truncated
        ToolTip.text: fileName
        ToolTip.delay: 600

        onClicked: {
            entries.currentIndex = index
            entries.picker.pick(filePath, fileIsDir)
        }
        onDoubleClicked: entries.picker.activate(filePath, fileIsDir)

        // Its texts' ids make it immediate: the row's tooltip reads them.
        contentItem: RowLayout { // qmllint disable deferred-property-id
            spacing: 12
            StrokeIcon {
                Layout.preferredWidth: 24
                Layout.preferredHeight: 24
                path: entry.fileIsDir ? entries.folderIcon : entries.fileIcon
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    id: name
                    Layout.fillWidth: true
                    text: entry.fileName
                    textFormat: Text.PlainText
                    elide: Text.ElideMiddle
                    font.pixelSize: 15
                    color: "#000000"
                }
                Text {
                    id: details
                    Layout.fillWidth: true
                    text: entries.picker.details(entry.fileSize, entry.fileModified, entry.fileIsDir)
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 12
                    color: "#6C6C70"
                }
            }
            // Among several, a box that shows what is picked.
            Rectangle {
                Layout.preferredWidth: 20
                Layout.preferredHeight: 20
                visible: entries.picker.fileMode === FilePicker.OpenFiles && !entry.fileIsDir
                radius: 5
                color: entry.picked ? "#E3120B" : "transparent"
                border.width: entry.picked ? 0 : 1.5
                border.color: "#8A8A8E"
                StrokeIcon {
                    anchors.fill: parent
                    anchors.margins: 2
                    visible: entry.picked
                    strokeColor: "#FFFFFF"
                    strokeWidth: 2.2
                    path: "M5 12.5l4.5 4.5 9.5-10"
                }
            }
        }

        background: Rectangle {
            radius: 8
            color: entry.picked ? "#FDE8E7" : entry.down ? "#E5E5EA" : "transparent"
            // Where the arrows are: the row Space and Enter act on.
            Rectangle {
                anchors.fill: parent
                anchors.margins: 1
                visible: entry.ListView.isCurrentItem && entries.activeFocus
                radius: 8
                color: "transparent"
                border.width: 2
                border.color: "#E3120B"
            }
        }
    }

    // qmllint enable unqualified

    readonly property string folderIcon: "M3 7a2 2 0 0 1 2-2h4l2 2h8a2 2 0 0 1 2 2v8a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2z"
    readonly property string fileIcon: "M6 3h8l5 5v13H6z M14 3v5h5"
}
