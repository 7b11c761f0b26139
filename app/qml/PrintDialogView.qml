import QtQuick
import QtQuick.Dialogs
import Ordalis.App

// Where to save the page as a PDF: the save dialog that Ctrl+P or the page's
// print button asks for.
FileDialog {
    id: dialog
    objectName: "printDialog"
    fileMode: FileDialog.SaveFile
    title: PagePrinter.dialogTitle
    acceptLabel: PagePrinter.acceptLabel
    rejectLabel: PagePrinter.rejectLabel
    nameFilters: [PagePrinter.nameFilter]
    defaultSuffix: "pdf"
    onAccepted: PagePrinter.save(selectedFile)
    onRejected: PagePrinter.cancel()

    Connections {
        target: PagePrinter
        function onDialogRequested() {
            dialog.currentFolder = PagePrinter.folder
            dialog.selectedFile = PagePrinter.suggestedFile
            dialog.open()
        }
    }
}
