import QtQuick
import Ordalis.App

// The offline screen: picture, texts and the red retry button; what it
// says follows the reason the page is not shown.
Rectangle {
    id: screen
    objectName: "noInternet"
    color: "#FFFFFF"

    signal retryRequested()
    readonly property alias state: controller
    property alias reason: controller.reason
    property alias host: controller.host

    NoInternet {
        id: controller
        onRetry: screen.retryRequested()
    }

    // Swallows input so nothing below reacts.
    MouseArea { anchors.fill: parent }

    // Modal over the page: a screen reader hears it by its title as it
    // takes the keyboard, and Tab stays on it.
    Accessible.role: Accessible.Dialog
    Accessible.name: controller.title
    Accessible.description: controller.subtitle
    function takeKeys() {
        if (screen.visible)
            button.forceActiveFocus()
    }
    Component.onCompleted: takeKeys()
    onVisibleChanged: takeKeys()

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 360)
        spacing: 0

        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            objectName: "noInternetPicture"
            source: controller.picture
            width: 222
            height: 222 * 500 / 666
            fillMode: Image.PreserveAspectFit
            smooth: true
            mipmap: true
        }
        Item { width: 1; height: 16 }
        Text {
            objectName: "noInternetTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            text: controller.title
            font.pixelSize: 18
            font.weight: Font.DemiBold
            color: "#000000"
        }
        Item { width: 1; height: 8 }
        Text {
            objectName: "noInternetSubtitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            text: controller.subtitle
            font.pixelSize: 14
            color: Qt.rgba(0, 0, 0, 0.54)
        }
        Item { width: 1; height: 20 + 12 }

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: button.width
            height: button.height

            // Soft red shadow below the button.
            Rectangle {
                x: 4
                y: 6
                width: button.width - 8
                height: button.height
                radius: 14
                color: "#E3120B"
                opacity: 0.22
            }

            Rectangle {
                id: button
                objectName: "retryButton"
                width: Math.max(label.implicitWidth, 18) + 44
                height: Math.max(label.implicitHeight, 18) + 20
                radius: 14
                gradient: Gradient {
                    GradientStop { position: 0.0; color: "#E3120B" }
                    GradientStop { position: 1.0; color: "#C80E08" }
                }
                scale: tap.pressed ? 0.97 : 1.0
                Behavior on scale { NumberAnimation { duration: 90 } }

                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: controller.retryLabel
                Accessible.description: controller.title
                // Press comes with the role; a pressAction handler would
                // offer it twice.
                function accessiblePressAction() { controller.tap() }
                Keys.onSpacePressed: controller.tap()
                Keys.onReturnPressed: controller.tap()
                Keys.onEnterPressed: controller.tap()

                FocusRing {
                    radius: 17
                }

                Text {
                    id: label
                    anchors.centerIn: parent
                    visible: !controller.busy
                    text: controller.retryLabel
                    color: "#FFFFFF"
                    font.pixelSize: 15
                    font.weight: Font.Bold
                    font.letterSpacing: 0.2
                }
                ArcSpinner {
                    objectName: "retrySpinner"
                    anchors.centerIn: parent
                    visible: controller.busy
                    width: 18
                    height: 18
                    color: "#FFFFFF"
                    strokeWidth: 2
                }
                TapHandler {
                    id: tap
                    onTapped: controller.tap()
                }
            }
        }
    }
}
