import QtQuick
import Ordalis.App

// The back button over a page that asked for no top bar: a dark translucent
// circle with a white chevron, or just a black chevron when the page's top
// is light ("topbar:white").
Item {
    id: button
    objectName: "floatingBackButton"

    property bool white: false
    signal tapped()

    width: 34
    height: 44

    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: Lang.text("a11y_back", AppLocale.languageCode)
    Accessible.ignored: !visible
    // Press comes with the role; a pressAction handler would offer it twice.
    function accessiblePressAction() { button.tapped() }
    Keys.onSpacePressed: button.tapped()
    Keys.onReturnPressed: button.tapped()
    Keys.onEnterPressed: button.tapped()

    FocusRing {
        anchors.fill: circle
        radius: 20
    }

    Rectangle {
        id: circle
        anchors.centerIn: parent
        width: 34
        height: 34
        radius: 17
        color: button.white ? "transparent" : Qt.rgba(0, 0, 0, 0.35)
        opacity: tap.pressed ? 0.6 : 1
        Behavior on color { ColorAnimation { duration: 200 } }
    }

    BackChevron {
        anchors.centerIn: circle
        size: 20
        color: button.white ? "#000000" : "#FFFFFF"
        opacity: tap.pressed ? 0.6 : 1
        Behavior on color { ColorAnimation { duration: 200 } }
    }

    TapHandler {
        id: tap
        onTapped: button.tapped()
    }
}
