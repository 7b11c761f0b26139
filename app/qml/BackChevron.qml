import QtQuick
import Ordalis.App

// The back chevron ("<") drawn as a vector, crisp at any scale.
Item {
    id: chevron

    property color color: "#000000"
    property real size: 20
    property real strokeWidth: Math.max(1.5, size * 0.12)

    implicitWidth: size
    implicitHeight: size

    VectorPath {
        anchors.fill: parent
        // In hundredths of the box.
        pathSize: Qt.size(100, 100)
        path: "M64 16L30 50L64 84"
        strokeColor: chevron.color
        strokeWidth: chevron.strokeWidth
        capStyle: Qt.RoundCap
        joinStyle: Qt.RoundJoin
    }
}
