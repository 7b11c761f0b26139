import QtQuick

// Covers the app while it starts: 1700 ms, then a 350 ms fade, then gone,
// whether or not the pages are ready.
Rectangle {
    id: overlay
    objectName: "launchOverlay"
    color: "#E2252A"
    z: 1000

    // From the start of the fade the app below is what the user acts on.
    property bool fading: false

    Image {
        anchors.fill: parent
        source: "qrc:/Ordalis/Host/assets/launch-image.png"
        fillMode: Image.PreserveAspectCrop
        // Decoded beside the first frame, not before it: the overlay's own
        // red is the picture's, and its logo follows a frame or two later.
        asynchronous: true
    }

    // Nothing underneath takes input while the overlay is up, until it fades.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        enabled: !overlay.fading
    }

    SequentialAnimation {
        objectName: "launchOverlayAnimation"
        running: true
        PauseAnimation { duration: 1700 }
        PropertyAction { target: overlay; property: "fading"; value: true }
        NumberAnimation { target: overlay; property: "opacity"; to: 0; duration: 350 }
        ScriptAction { script: overlay.destroy() }
    }
}
