import QtQuick
import Ordalis.App

// A pushed page's navigation bar: back chevron, then the loading
// placeholder or the title with the page's state row.
Rectangle {
    id: bar
    objectName: "topBar"

    property PushedPage controller
    signal backTapped()

    height: 56
    color: "#FFFFFF"

    // The bar's content is read anew whenever it is laid out again.
    onWidthChanged: if (controller) controller.topBarResized()

    Item {
        id: leading
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
        width: Math.max(0, bar.width - 72)

        Item {
            id: back
            objectName: "topBarBack"
            anchors { left: parent.left; verticalCenter: parent.verticalCenter }
            width: 48
            height: 44

            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: Lang.text("a11y_back", AppLocale.languageCode)
            Accessible.ignored: !visible
            // Press comes with the button's role; this answers it (a
            // pressAction handler would offer Press a second time).
            function accessiblePressAction() { bar.backTapped() }
            Keys.onSpacePressed: bar.backTapped()
            Keys.onReturnPressed: bar.backTapped()
            Keys.onEnterPressed: bar.backTapped()

            FocusRing {
                anchors.margins: 2
            }

            BackChevron {
                anchors.centerIn: parent
                size: 22
                color: "#000000"
                opacity: backTap.pressed ? 0.35 : 1
                Behavior on opacity { NumberAnimation { duration: 100 } }
            }

            TapHandler {
                id: backTap
                onTapped: bar.backTapped()
            }
        }

        TopBarShimmer {
            anchors { left: back.right; leftMargin: -12; verticalCenter: parent.verticalCenter }
            visible: bar.controller && bar.controller.loading
        }

        // Action slots of the bar stay empty: no page fills them.
        Column {
            objectName: "topBarContent"
            anchors {
                left: back.right
                leftMargin: -12
                right: parent.right
                verticalCenter: parent.verticalCenter
            }
            spacing: 4
            visible: bar.controller && !bar.controller.loading

            // For a screen reader the title is the page's heading and the
            // state row says more about it.
            Accessible.role: Accessible.Heading
            Accessible.name: bar.controller ? bar.controller.title : ""
            Accessible.description: bar.controller ? bar.controller.estadoText : ""
            Accessible.ignored: !visible

            // Whose page this is, when it is not the service's: drawn by the
            // app in a style no page title has, above the title. (The slot
            // has no height otherwise, so the column leaves it out.)
            Item {
                width: parent.width
                height: bar.controller && bar.controller.foreignShown ? 18 : 0

                Rectangle {
                    objectName: "topBarOrigin"
                    visible: bar.controller && bar.controller.foreignShown
                    width: Math.min(originRow.implicitWidth + 12, parent.width)
                    height: 18
                    radius: 9
                    color: "#E8EAED"

                    Row {
                        id: originRow
                        anchors { left: parent.left; leftMargin: 6; verticalCenter: parent.verticalCenter }
                        width: parent.width - 12
                        spacing: 4

                        Item {
                            objectName: "topBarOriginLock"
                            visible: bar.controller && bar.controller.foreignSecure
                            anchors.verticalCenter: parent.verticalCenter
                            width: 9
                            height: 11

                            Rectangle {
                                anchors { horizontalCenter: parent.horizontalCenter; top: parent.top }
                                width: 7
                                height: 8
                                radius: 3.5
                                color: "transparent"
                                border.width: 1.5
                                border.color: "#3C4043"
                            }
                            Rectangle {
                                anchors.bottom: parent.bottom
                                width: 9
                                height: 6
                                radius: 1
                                color: "#3C4043"
                            }
                        }

                        Text {
                            objectName: "topBarOriginNotSecure"
                            visible: bar.controller && !bar.controller.foreignSecure
                            anchors.verticalCenter: parent.verticalCenter
                            text: Lang.text("topbar_not_secure", AppLocale.languageCode) + " ·"
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            color: "#C5221F"
                        }

                        Text {
                            objectName: "topBarOriginHost"
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth, originRow.width - x)
                            text: bar.controller ? bar.controller.foreignHost : ""
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            color: "#3C4043"
                            // The end of a host names the site: keep it in sight.
                            elide: Text.ElideLeft
                            maximumLineCount: 1
                        }
                    }
                }
            }

            Text {
                objectName: "topBarTitle"
                width: parent.width
                text: bar.controller ? bar.controller.title : ""
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.weight: Font.Bold
                lineHeight: 1.0
                color: "#000000"
                elide: Text.ElideRight
                maximumLineCount: 1
            }

            Row {
                objectName: "topBarEstado"
                visible: bar.controller && bar.controller.estadoShown
                width: Math.min(implicitWidth, parent.width)
                spacing: 5

                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 8
                    height: 8
                    radius: 4
                    color: bar.controller ? bar.controller.estadoDotColor : "transparent"
                }

                Text {
                    width: Math.min(implicitWidth, parent.parent.width - 13)
                    text: bar.controller ? bar.controller.estadoText : ""
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    lineHeight: 1.0
                    color: bar.controller ? bar.controller.estadoTextColor : "#000000"
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
        }
    }

    // Hairline under the bar, as on a native navigation bar.
    Rectangle {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 1
        color: "#14000000"
    }
}
