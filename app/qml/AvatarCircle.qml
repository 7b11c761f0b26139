import QtQuick
import Qt5Compat.GraphicalEffects
import Ordalis.App

// The profile item's icon: picture, initial or default picture in a 30 px
// circle, with the pulsing dot over its top-right corner.
Item {
    id: avatar

    property BottomTabs tabState
    property bool selected

    width: 30
    height: 30

    Rectangle {
        id: circle
        anchors.fill: parent
        radius: width / 2
        color: "#FFFFFF"
        border.width: 1
        border.color: avatar.selected ? "#E3120B" : "#BDBDBD"
        clip: true

        Item {
            id: content
            anchors.fill: parent
            anchors.margins: 1
            // The pictures are square: drawn through a round mask, only the
            // circle inside the border shows, with a smooth edge. The
            // software renderer runs no shader effects; there they stay
            // square rather than vanish.
            layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
            layer.smooth: true
            layer.effect: OpacityMask {
                id: roundMask
                maskSource: Rectangle {
                    width: roundMask.width
                    height: roundMask.height
                    radius: width / 2
                }
            }

            Rectangle {
                objectName: "avatarInitialBox"
                anchors.fill: parent
                radius: width / 2
                visible: avatar.tabState.avatarContent === BottomTabs.InitialBox
                color: avatar.tabState.initialColor
                Text {
                    anchors.centerIn: parent
                    text: avatar.tabState.avatarInicial
                    color: "#555555"
                    font.pixelSize: 14
                    font.weight: Font.Bold
                }
            }

            RoundImage {
                objectName: "avatarPicture"
                visible: avatar.tabState.avatarContent === BottomTabs.Picture
                source: avatar.tabState.avatarUrl
                onFailed: avatar.tabState.pictureFailed = true
            }

            RoundImage {
                objectName: "avatarDefault"
                visible: avatar.tabState.avatarContent === BottomTabs.DefaultPicture
                source: "qrc:/Ordalis/App/assets/avatar-2.jpg"
            }
        }
    }

    Loader {
        // Top-right corner 4 px above and 4 px right of the circle's.
        x: avatar.width + 4 - 14
        y: -4
        active: avatar.tabState.hayTurnos
        sourceComponent: PuntoLatido { objectName: "puntoLatido" }
    }

    component RoundImage: Image {
        signal failed()
        anchors.fill: parent
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        smooth: true
        mipmap: true
        sourceSize.width: 90
        sourceSize.height: 90
        onStatusChanged: if (status === Image.Error) failed()
    }
}
