import QtQuick
import Ordalis.App

// The pulsing dot: grows and fades over 600 ms, then back, for ever.
Rectangle {
    id: dot
    width: 14
    height: 14
    radius: 7
    color: "#FF3B30"
    border.width: 2
    border.color: "#FFFFFF"
    transformOrigin: Item.Center
    scale: 1 + 0.25 * pulse.phase
    opacity: 1 - 0.45 * pulse.phase

    PulseClock {
        id: pulse
        objectName: "pulse"
        running: dot.visible
        window: dot.Window.window
    }
}
