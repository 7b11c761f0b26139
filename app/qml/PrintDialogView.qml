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

    function show() {
        currentFolder = PagePrinter.folder
        selectedFile = PagePrinter.suggestedFile
        open()
    }

    Connections {
        target: PagePrinter
        function onDialogRequested() { dialog.show() }
    }
    Component.onCompleted: if (PagePrinter.dialogOpen) show()
}
