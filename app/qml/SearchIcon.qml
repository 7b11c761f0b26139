import QtQuick
import QtQuick.Shapes

// Magnifying glass drawn as a vector so it stays sharp at any scale.
Item {
    id: icon
    property color color: "#8E8E93"

    SmoothShape {
        anchors.fill: parent

        ShapePath {
            strokeColor: icon.color
            strokeWidth: icon.width * 0.09
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: icon.width * 0.43
                centerY: icon.height * 0.43
                radiusX: icon.width * 0.26
                radiusY: icon.height * 0.26
                startAngle: 0
                sweepAngle: 360
            }
        }
        ShapePath {
            strokeColor: icon.color
            strokeWidth: icon.width * 0.11
            capStyle: ShapePath.RoundCap
            fillColor: "transparent"
            startX: icon.width * 0.62
            startY: icon.height * 0.62
            PathLine { x: icon.width * 0.84; y: icon.height * 0.84 }
        }
    }
}
