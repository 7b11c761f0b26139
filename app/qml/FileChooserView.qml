import QtQuick
import Ordalis.App

// The file dialog of a page's file field, made at its first request and
// kept (DialogOnRequest).
DialogOnRequest {
    id: view
    source: "FileChooserDialog.qml"

    Connections {
        target: FileChooser
        function onDialogRequested() { view.dialog().show() }
    }
}
