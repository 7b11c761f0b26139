import QtQuick
import QtQuick.Controls
import Ordalis.App

// The app's root: light theme whatever the system says, and one navigator
// whose first page is the tab host.
Item {
    id: root

    readonly property alias navigator: navigator

    palette {
        window: "#FFFFFF"
        base: "#FFFFFF"
        text: "#000000"
        windowText: "#000000"
        buttonText: "#000000"
        button: "#F2F2F2"
        highlight: "#E3120B"
        highlightedText: "#FFFFFF"
        placeholderText: "#8A8A8A"
    }

    Rectangle {
        anchors.fill: parent
        color: "#FFFFFF"
    }

    StackView {
        id: navigator
        objectName: "navigator"
        anchors.fill: parent
        initialItem: TabsView {}
    }
}
