import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ordalis.App

// Ctrl+F's bar over the page on show: what to find, how many matches, the
// previous and next one, close. Enter and Shift+Enter step through them,
// Escape closes.
Rectangle {
    id: bar
    objectName: "findBar"

    visible: FindInPage.open
    // Closed, it hands the keys back where they were: a hidden field keeps
    // no Escape, and the next Tab goes on from the user's place.
    onVisibleChanged: {
        if (!visible) {
            field.focus = false
            focusReturn.giveBack()
        }
    }
    FocusReturn {
        id: focusReturn
        overlay: bar
    }
    height: 44
    radius: 10
    color: "#FFFFFF"
    border.color: "#D1D1D6"

    Accessible.role: Accessible.ToolBar
    Accessible.name: Lang.text("find_field", AppLocale.languageCode)
    // Out of the tree while closed: a hidden item's accessible children
    // would stay in it, so each of them says so too.
    Accessible.ignored: !visible

    // A soft shadow, so the bar reads as lying over the page.
    Rectangle {
        anchors.fill: parent
        anchors.margins: -1
        anchors.topMargin: 1
        z: -1
        radius: bar.radius + 1
        color: "#1F000000"
    }

    Connections {
        target: FindInPage
        function onFocusRequested() {
            focusReturn.take()
            field.forceActiveFocus()
            field.selectAll()
        }
    }

    // The count is said as it changes, the keyboard staying in the field.
    PoliteNotice { id: countNotice }
    Connections {
        target: FindInPage
        function onResultChanged() {
            if (FindInPage.open && FindInPage.matchLabel !== "")
                countNotice.say(FindInPage.matchLabel)
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 6
        anchors.rightMargin: 4
        spacing: 0

        TextField {
            id: field
            objectName: "findField"
            Layout.fillWidth: true
            text: FindInPage.text
            placeholderText: Lang.text("find_field", AppLocale.languageCode)
            Accessible.name: placeholderText
            Accessible.ignored: !visible
            font.pixelSize: 15
            background: null
            onTextEdited: FindInPage.text = text
            // Escape is the bar's while its field has the keys, not the
            // window's back key.
            Keys.onShortcutOverride: (event) => event.accepted = FindInPage.open && event.key === Qt.Key_Escape
            Keys.onEscapePressed: FindInPage.close()
            Keys.onReturnPressed: (event) => bar.step(event.modifiers)
            Keys.onEnterPressed: (event) => bar.step(event.modifiers)
        }

        Text {
            objectName: "findCount"
            text: FindInPage.matchLabel
            textFormat: Text.PlainText
            font.pixelSize: 13
            color: "#8E8E93"
            Layout.rightMargin: 4
        }

        BarButton {
            objectName: "findPrevious"
            path: "M6 15l6-6 6 6"
            Accessible.name: Lang.text("find_previous", AppLocale.languageCode)
            enabled: FindInPage.matchCount > 0
            onClicked: FindInPage.findPrevious()
        }
        BarButton {
            objectName: "findNext"
            path: "M6 9l6 6 6-6"
            Accessible.name: Lang.text("find_next", AppLocale.languageCode)
            enabled: FindInPage.matchCount > 0
            onClicked: FindInPage.findNext()
        }
        BarButton {
            objectName: "findClose"
            path: "M7 7l10 10 M17 7L7 17"
            Accessible.name: Lang.text("find_close", AppLocale.languageCode)
            onClicked: FindInPage.close()
        }
    }

    function step(modifiers) {
        if (modifiers & Qt.ShiftModifier)
            FindInPage.findPrevious()
        else
            FindInPage.findNext()
    }

    // A round button with a stroked icon on a 24-unit grid.
    component BarButton: AbstractButton {
        id: button
        property string path
        implicitWidth: 34
        implicitHeight: 34
        focusPolicy: Qt.NoFocus
        Accessible.ignored: !visible
        // Assistive technology's Press (offered with the role) is a click.
        function accessiblePressAction() { if (enabled) clicked() }
        background: Rectangle {
            radius: width / 2
            color: button.down ? "#E5E5EA" : "transparent"
        }
        contentItem: VectorPath {
            opacity: button.enabled ? 1 : 0.35
            path: button.path
            pathSize: Qt.size(24, 24)
            strokeColor: "#3A3A3C"
            strokeWidth: 2
            capStyle: Qt.RoundCap
            joinStyle: Qt.RoundJoin
        }
    }
}
