import QtQuick

// The address of the link under the pointer, in a small line at the bottom
// left of the page, as browsers show it. It takes no input.
Rectangle {
    id: line
    objectName: "linkStatus"

    property alias text: label.text

    anchors.left: parent ? parent.left : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    width: Math.min(label.implicitWidth + 12, parent ? parent.width * 2 / 3 : 320)
    height: label.implicitHeight + 6
    visible: text.length > 0
    color: "#F2F2F7"
    border.width: 1
    border.color: "#D1D1D6"
    // Read through the page's own link; nothing for assistive technology.
    Accessible.ignored: true

    Text {
        id: label
        objectName: "linkStatusText"
        anchors.verticalCenter: parent.verticalCenter
        x: 6
        width: line.width - 12
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: 12
        color: "#3C3C43"
    }
}
