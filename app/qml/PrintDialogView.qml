import QtQuick
import Ordalis.App

// The print dialog, made at its first request and kept (DialogOnRequest).
DialogOnRequest {
    id: view
    source: "PrintFileDialog.qml"

    Connections {
        target: PagePrinter
        function onDialogRequested() { view.dialog().show() }
    }
}
