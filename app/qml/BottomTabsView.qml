import QtQuick
import QtQuick.Layouts
import Ordalis.App

// The native tab bar: search item and avatar item, white strip with a hairline
// and a soft upward shadow.
Item {
    id: bar
    objectName: "bottomTabs"

    property alias tabs: barState.host
    readonly property alias barState: barState

    readonly property color selectedColor: "#E3120B"
    readonly property color unselectedColor: "#8E8E93"

    height: barState.shown ? 64 : 0
    visible: barState.shown

    Accessible.role: Accessible.PageTabList
    Accessible.name: Lang.text("a11y_tab_bar", AppLocale.languageCode)
    // Out of the tree while hidden (before the first page, under a pushed
    // page); its tabs say so too, or they would stay in it.
    Accessible.ignored: !visible

    BottomTabs {
        id: barState
    }

    // Upward shadow: black at 8 % fading out over the blur radius.
    Rectangle {
        anchors {
            left: parent.left
            right: parent.right
            bottom: parent.top
            bottomMargin: -6
        }
        height: 16
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#00000000" }
            GradientStop { position: 1.0; color: "#14000000" }
        }
    }

    Rectangle {
        anchors.fill: parent
        color: "#FFFFFF"

        Rectangle {
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: 1
            color: "#E6E6E6"
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.topMargin: 1
        spacing: 0

        TabItem {
            id: exploreTab
            objectName: "tabExplore"
            KeyNavigation.right: profileTab
            Layout.fillWidth: true
            Layout.fillHeight: true
            label: barState.exploreLabel
            selected: barState.currentIndex === 0
            selectedColor: bar.selectedColor
            unselectedColor: bar.unselectedColor
            onTapped: barState.tap(0)
            // The icon reads this file's ids from inside its component,
            // where the Qt 6.4 qmllint cannot follow them.
            // qmllint disable unqualified
            icon: SearchIcon {
                width: 33
                height: 33
                color: barState.currentIndex === 0 ? bar.selectedColor : bar.unselectedColor
            }
            // qmllint enable unqualified
        }

        TabItem {
            id: profileTab
            objectName: "tabProfile"
            KeyNavigation.left: exploreTab
            // The pulsing dot, in words.
            description: barState.hayTurnos ? Lang.text("a11y_turnos", AppLocale.languageCode) : ""
            Layout.fillWidth: true
            Layout.fillHeight: true
            label: barState.profileLabel
            selected: barState.currentIndex === 1
            selectedColor: bar.selectedColor
            unselectedColor: bar.unselectedColor
            onTapped: barState.tap(1)
            // The icon reads this file's ids from inside its component,
            // where the Qt 6.4 qmllint cannot follow them.
            // qmllint disable unqualified
            icon: AvatarCircle {
                objectName: "avatarCircle"
                tabState: barState
                selected: barState.currentIndex === 1
            }
            // qmllint enable unqualified
        }
    }

    component TabItem: Item {
        id: item
        property string label
        property bool selected
        property color selectedColor
        property color unselectedColor
        property Component icon
        property string description
        signal tapped()

        activeFocusOnTab: true
        Accessible.role: Accessible.PageTab
        Accessible.name: item.label
        Accessible.description: item.description
        Accessible.selectable: true
        Accessible.selected: item.selected
        Accessible.onPressAction: item.tapped()
        Accessible.ignored: !visible
        Keys.onSpacePressed: item.tapped()
        Keys.onReturnPressed: item.tapped()
        Keys.onEnterPressed: item.tapped()

        FocusRing {
            anchors.margins: 4
        }

        Column {
            anchors.centerIn: parent
            spacing: 4

            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 33
                height: 33
                Loader {
                    anchors.centerIn: parent
                    sourceComponent: item.icon
                }
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: item.label
                font.pixelSize: 12
                font.weight: item.selected ? Font.DemiBold : Font.Normal
                color: item.selected ? item.selectedColor : item.unselectedColor
            }
        }

        TapHandler {
            onTapped: item.tapped()
        }
    }
}
