import QtQuick
import Ordalis.App

// Magnifying glass drawn as a vector so it stays sharp at any scale.
Item {
    id: icon
    property color color: "#8E8E93"

    // The lens, a whole turn from its right, and the handle, in hundredths
    // of the box.
    VectorPath {
        anchors.fill: parent
        pathSize: Qt.size(100, 100)
        path: "M69 43A26 26 0 1 1 17 43A26 26 0 1 1 69 43"
        strokeColor: icon.color
        strokeWidth: icon.width * 0.09
        capStyle: Qt.RoundCap
    }
    VectorPath {
        anchors.fill: parent
        pathSize: Qt.size(100, 100)
        path: "M62 62L84 84"
        strokeColor: icon.color
        strokeWidth: icon.width * 0.11
        capStyle: Qt.RoundCap
    }
}
