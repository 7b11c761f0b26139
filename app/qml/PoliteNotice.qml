import QtQuick
import Ordalis.App

// Says a short text to a screen reader without moving the keyboard: Orca
// reads a notification as it comes on show. Nothing to see.
Item {
    id: notice
    property string text
    width: 1
    height: 1
    Accessible.role: Accessible.Notification
    Accessible.name: text
    Accessible.ignored: text === ""

    // The first time, taking the notice as its target announces it.
    function say(words) {
        notice.text = words
        if (announcer.target === notice)
            announcer.announce()
        else
            announcer.target = notice
    }

    ShowAnnouncer {
        id: announcer
    }
}
