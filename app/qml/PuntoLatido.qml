import QtQuick

// The pulsing dot: grows and fades over 600 ms, then back, for ever.
Rectangle {
    id: dot
    width: 14
    height: 14
    radius: 7
    color: "#FF3B30"
    border.width: 2
    border.color: "#FFFFFF"
    transformOrigin: Item.Center

    SequentialAnimation on scale {
        id: pulse
        objectName: "pulse"
        loops: Animation.Infinite
        running: true
        NumberAnimation { from: 1.0; to: 1.25; duration: 600; easing.type: Easing.InOutQuad }
        NumberAnimation { from: 1.25; to: 1.0; duration: 600; easing.type: Easing.InOutQuad }
    }
    SequentialAnimation on opacity {
        loops: Animation.Infinite
        running: true
        NumberAnimation { from: 1.0; to: 0.55; duration: 600; easing.type: Easing.InOutQuad }
        NumberAnimation { from: 0.55; to: 1.0; duration: 600; easing.type: Easing.InOutQuad }
    }
}
