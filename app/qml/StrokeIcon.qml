import QtQuick
import Ordalis.App

// An icon drawn as strokes of SVG path data on a 24-unit grid.
VectorPath {
    pathSize: Qt.size(24, 24)
    strokeColor: "#3C3C43"
    strokeWidth: 1.8
    capStyle: Qt.RoundCap
    joinStyle: Qt.RoundJoin
}
