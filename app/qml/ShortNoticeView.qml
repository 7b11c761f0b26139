import QtQuick
import Ordalis.App

// The short notice of what just happened ("Enlace copiado", "110 %"), low
// over the pages. It takes no input: clicks go to the page below.
Rectangle {
    id: notice
    objectName: "shortNotice"

    width: Math.min(label.implicitWidth + 32, parent ? parent.width - 32 : 320)
    height: label.implicitHeight + 16
    radius: height / 2
    color: Qt.rgba(0.11, 0.11, 0.12, 0.88)
    opacity: ShortNotice.shown ? 1 : 0
    visible: opacity > 0
    Behavior on opacity { NumberAnimation { duration: 250 } }

    // Only to see: a screen reader hears each notice as it comes
    // (AppSheets.qml), whatever the line's fade.
    Accessible.ignored: true

    Text {
        id: label
        objectName: "shortNoticeText"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, notice.width - 32)
        text: ShortNotice.text
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: 14
        font.weight: Font.DemiBold
        color: "#FFFFFF"
    }
}
