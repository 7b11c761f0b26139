import QtQuick

// The ring around a control that has the keyboard focus. These controls take
// the focus by Tab only, never by a click, so a pointer user never sees it.
Rectangle {
    anchors.fill: parent
    anchors.margins: -3
    visible: parent ? parent.activeFocus : false
    color: "transparent"
    radius: 8
    border.width: 2
    border.color: "#E3120B"
}
