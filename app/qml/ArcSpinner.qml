import QtQuick
import QtQuick.Shapes

// A circular progress spinner: three quarters of a ring, turning once a
// second while running.
Item {
    id: spinner

    property color color: "#FFFFFF"
    property real strokeWidth: 2
    property bool running: visible

    implicitWidth: 18
    implicitHeight: 18

    SmoothShape {
        anchors.fill: parent

        ShapePath {
            strokeColor: spinner.color
            strokeWidth: spinner.strokeWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            // Inset by half the stroke, so the ring stays inside the box.
            PathAngleArc {
                centerX: spinner.width / 2
                centerY: spinner.height / 2
                radiusX: (spinner.width - spinner.strokeWidth) / 2
                radiusY: (spinner.height - spinner.strokeWidth) / 2
                startAngle: -90
                sweepAngle: 270
            }
        }

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: spinner.running
        }
    }
}
