import QtQuick
import QtQuick.Window

// The bare engine's window: the app's shape (9:16 over the usable screen
// height) with nothing in it but the web views the benchmark adds.
Window {
    objectName: "baselineWindow"
    title: "Ordalis baseline"
    color: "#FFFFFF"
    height: Screen.desktopAvailableHeight
    width: Math.round(height * 9 / 16)
    visible: true
}
