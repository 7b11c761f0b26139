import QtQuick
import Ordalis.App

// A circular progress spinner: three quarters of a ring, turning once a
// second while running.
Item {
    id: spinner

    property color color: "#FFFFFF"
    property real strokeWidth: 2
    property bool running: visible

    implicitWidth: 18
    implicitHeight: 18

    // The ring's own box, inset by half the stroke so that the stroke stays
    // inside the spinner's; from the top clockwise to the left.
    VectorPath {
        anchors.fill: parent
        anchors.margins: spinner.strokeWidth / 2
        pathSize: Qt.size(2, 2)
        path: "M1 0A1 1 0 1 1 0 1"
        strokeColor: spinner.color
        strokeWidth: spinner.strokeWidth
        capStyle: Qt.RoundCap

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: spinner.running
        }
    }
}
