import QtQuick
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

        // The pictures are square: their corners are painted over in the
        // bar's white, then the border is drawn again over their edge. The
        // same on every renderer, the software one included, which runs no
        // shader effects that could mask them instead.
        Item {
            objectName: "avatarCorners"
            anchors.fill: parent

            // The box less the circle 1 px inside the border.
            VectorPath {
                anchors.fill: parent
                pathSize: Qt.size(30, 30)
                path: "M0 0L30 0L30 30L0 30L0 0M1 15A14 14 0 0 1 29 15A14 14 0 0 1 1 15"
                fillColor: "#FFFFFF"
                strokeColor: "transparent"
                fillRule: Qt.OddEvenFill
            }
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: "transparent"
                border.width: circle.border.width
                border.color: circle.border.color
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
