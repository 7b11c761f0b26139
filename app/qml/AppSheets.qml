import QtQuick
import Ordalis.App

// The app's sheets and dialogs, hidden until asked for. MyApp makes them
// once the start page has settled: nothing asks for them sooner, and made at
// start they would hold up the first page. Each one shows what its
// controller already holds when it is made.
Item {
    id: sheets
    DownloadNoticeView {
        id: downloads
    }
    // Above the download notice while that shows.
    ShortNoticeView {
        anchors.horizontalCenter: parent.horizontalCenter
        y: (downloads.cardShown ? downloads.cardTop : sheets.height - 80) - height - 12
    }
    // Said without cutting short what a screen reader is saying.
    PoliteNotice { id: shortNoticeSaid }
    Connections {
        target: ShortNotice
        function onSaid(text) { shortNoticeSaid.say(text) }
    }
    JsDialogView {}
    ShareSheetView {}
    PrintDialogView {}
    PageContextMenuView {}
    FileChooserView {}
    PermissionsSheetView {}
}
