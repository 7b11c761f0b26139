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
