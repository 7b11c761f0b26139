import QtQuick

// Covers the app while it starts: 1700 ms, then a 350 ms fade, then gone,
// whether or not the pages are ready.
Rectangle {
    id: overlay
    objectName: "launchOverlay"
    color: "#E2252A"
    z: 1000

    Image {
        anchors.fill: parent
        source: "qrc:/Ordalis/Host/assets/launch-image.png"
        fillMode: Image.PreserveAspectCrop
        asynchronous: false
    }

    // Nothing underneath takes input while the overlay is up.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
    }

    SequentialAnimation {
        running: true
        PauseAnimation { duration: 1700 }
        NumberAnimation { target: overlay; property: "opacity"; to: 0; duration: 350 }
        ScriptAction { script: overlay.destroy() }
    }
}
