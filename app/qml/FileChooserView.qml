import QtQuick
import Ordalis.App

// The file dialog of a page's file field. FileChooser says when it opens,
// with which filters, and takes the answer to the page.
AppFileDialog {
    id: dialog
    inWindowName: "fileChooser"
    title: FileChooser.title
    fileMode: FileChooser.multiple ? FilePicker.OpenFiles : FilePicker.OpenFile
    nameFilters: FileChooser.nameFilters
    acceptLabel: FileChooser.acceptLabel
    rejectLabel: FileChooser.rejectLabel
    onAccepted: files => FileChooser.choose(files)
    onRejected: FileChooser.cancel()

    Connections {
        target: FileChooser
        function onDialogRequested() { dialog.show(FileChooser.folder, "") }
    }
    Component.onCompleted: if (FileChooser.dialogOpen) show(FileChooser.folder, "")
}
