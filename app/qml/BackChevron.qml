import QtQuick
import QtQuick.Shapes

// The back chevron ("<") drawn as a vector, crisp at any scale.
Item {
    id: chevron

    property color color: "#000000"
    property real size: 20
    property real strokeWidth: Math.max(1.5, size * 0.12)

    implicitWidth: size
    implicitHeight: size

    SmoothShape {
        anchors.fill: parent

        ShapePath {
            strokeColor: chevron.color
            strokeWidth: chevron.strokeWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin

            startX: chevron.width * 0.64
            startY: chevron.height * 0.16
            PathLine { x: chevron.width * 0.30; y: chevron.height * 0.5 }
            PathLine { x: chevron.width * 0.64; y: chevron.height * 0.84 }
        }
    }
}
