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
    // The desktop's chooser where it answers, Qt's inside the window otherwise;
    // Qt 6.4's type description leaves out the type of options.
    options: DesktopDialogs.native ? 0 : FileDialog.DontUseNativeDialog // qmllint disable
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
