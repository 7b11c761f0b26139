import QtQuick
import QtQuick.Dialogs
import Ordalis.App

// An open or save dialog: the desktop's own chooser where it answers
// (DesktopDialogs.native), a window of its own; else the app's own inside
// the window, found by inWindowName. Either way the answer comes as
// accepted(files) or rejected().
Item {
    id: dialog

    property string inWindowName
    property string title
    property int fileMode: FilePicker.OpenFile
    property var nameFilters: []
    property string acceptLabel
    property string rejectLabel
    property string defaultSuffix
    // The window's dialog is on show, and who gets the keys once it closes
    // (by default, who had them as it opened).
    readonly property bool openInWindow: inWindow.visible
    property alias focusAfter: inWindow.focusBefore

    signal accepted(var files)
    signal rejected()

    function show(folder, suggestedFile) {
        if (DesktopDialogs.native) {
            desktop.currentFolder = folder
            if (fileMode === FilePicker.SaveFile)
                desktop.selectedFile = suggestedFile
            desktop.open()
        } else {
            inWindow.show(folder, suggestedFile)
        }
    }

    FileDialog {
        id: desktop
        title: dialog.title
        fileMode: dialog.fileMode === FilePicker.SaveFile ? FileDialog.SaveFile
                : dialog.fileMode === FilePicker.OpenFiles ? FileDialog.OpenFiles : FileDialog.OpenFile
        nameFilters: dialog.nameFilters
        acceptLabel: dialog.acceptLabel
        rejectLabel: dialog.rejectLabel
        defaultSuffix: dialog.defaultSuffix
        onAccepted: dialog.accepted(dialog.fileMode === FilePicker.SaveFile ? [selectedFile] : selectedFiles)
        onRejected: dialog.rejected()
    }

    FilePickerView {
        id: inWindow
        objectName: dialog.inWindowName
        title: dialog.title
        fileMode: dialog.fileMode
        nameFilters: dialog.nameFilters
        acceptLabel: dialog.acceptLabel
        rejectLabel: dialog.rejectLabel
        defaultSuffix: dialog.defaultSuffix
        onAccepted: dialog.accepted(selectedFiles)
        onRejected: dialog.rejected()
    }
}
