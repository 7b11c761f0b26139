import QtQuick

// Static placeholder of the top bar while its page loads: an avatar circle
// and two text bars.
Row {
    leftPadding: 3
    spacing: 10

    Rectangle {
        width: 40
        height: 40
        radius: 20
        color: "#EEEEEE"
    }

    Column {
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        Rectangle {
            width: 120
            height: 12
            radius: 6
            color: "#EEEEEE"
        }
        Rectangle {
            width: 80
            height: 10
            radius: 5
            color: "#EEEEEE"
        }
    }
}
