import QtQuick
import Ordalis.App

// Where to save the page as a PDF: the save dialog that Ctrl+P or the page's
// print button asks for.
AppFileDialog {
    id: dialog
    inWindowName: "printDialog"
    fileMode: FilePicker.SaveFile
    title: PagePrinter.dialogTitle
    acceptLabel: PagePrinter.acceptLabel
    rejectLabel: PagePrinter.rejectLabel
    nameFilters: [PagePrinter.nameFilter]
    defaultSuffix: "pdf"
    onAccepted: files => PagePrinter.save(files[0])
    onRejected: PagePrinter.cancel()

    Connections {
        target: PagePrinter
        function onDialogRequested() { dialog.show(PagePrinter.folder, PagePrinter.suggestedFile) }
    }
    Component.onCompleted: if (PagePrinter.dialogOpen) show(PagePrinter.folder, PagePrinter.suggestedFile)
}
