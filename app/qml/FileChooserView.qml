import QtQuick
import QtQuick.Dialogs
import Ordalis.App

// The file dialog of a page's file field. FileChooser says when it opens,
// with which filters, and takes the answer to the page.
FileDialog {
    id: dialog
    objectName: "fileChooser"
    title: FileChooser.title
    fileMode: FileChooser.multiple ? FileDialog.OpenFiles : FileDialog.OpenFile
    nameFilters: FileChooser.nameFilters
    // The desktop's chooser where it answers, Qt's inside the window otherwise;
    // Qt 6.4's type description leaves out the type of options.
    options: DesktopDialogs.native ? 0 : FileDialog.DontUseNativeDialog // qmllint disable
    acceptLabel: FileChooser.acceptLabel
    rejectLabel: FileChooser.rejectLabel
    onAccepted: FileChooser.choose(selectedFiles)
    onRejected: FileChooser.cancel()

    function show() {
        currentFolder = FileChooser.folder
        open()
    }

    Connections {
        target: FileChooser
        function onDialogRequested() { dialog.show() }
    }
    Component.onCompleted: if (FileChooser.dialogOpen) show()
}
