import QtQuick

// The ring around a control that has the keyboard focus. These controls take
// the focus by Tab, or as their dialog opens, never by a click, so a pointer
// user sees it only where Enter would answer.
Rectangle {
    anchors.fill: parent
    anchors.margins: -3
    visible: parent ? parent.activeFocus : false
    color: "transparent"
    radius: 8
    border.width: 2
    border.color: "#E3120B"
}
