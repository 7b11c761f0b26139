import QtQuick
import QtQuick.Dialogs
import Ordalis.App

// Where the share sheet saves a copy of its file.
FileDialog {
    id: dialog
    objectName: "shareSaveDialog"
    fileMode: FileDialog.SaveFile
    title: AppShareSheet.label(AppShareSheet.SaveDialogTitle)
    acceptLabel: AppShareSheet.label(AppShareSheet.SaveDialogAccept)
    onAccepted: AppShareSheet.saveCopyTo(selectedFile)

    function show(suggestedFile, folder) {
        dialog.currentFolder = folder
        dialog.selectedFile = suggestedFile
        dialog.open()
    }
}
