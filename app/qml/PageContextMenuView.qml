import QtQuick
import QtQuick.Controls
import Ordalis.App

// The pages' context menu where the right click was. PageContextMenu says
// what it shows and carries out what the user picks.
Menu {
    id: menu
    objectName: "pageContextMenu"

    // A click outside only closes the menu, as a desktop menu's does: it
    // does not reach the page under it. Nothing is dimmed.
    modal: true
    dim: false

    // A light card like the app's other popups.
    background: Rectangle {
        implicitWidth: 220
        color: "#FFFFFF"
        radius: 8
        border.width: 1
        border.color: "#E5E5EA"
    }

    // The popup's own item is what assistive technology sees as the menu.
    Binding {
        target: menu.contentItem.parent
        property: "Accessible.name"
        value: PageContextMenu.accessibleName
    }
    // Its scroll indicator would sit among the entries as an unnamed
    // object of no known role.
    Binding {
        target: menu.contentItem.ScrollIndicator.vertical
        property: "Accessible.ignored"
        value: true
    }

    // Said as it opens; closed, the keyboard goes back where it was.
    FocusAnnouncer {
        id: announcer
        target: menu.contentItem.parent
    }
    FocusReturn {
        id: focusReturn
        overlay: menu.contentItem.parent
    }
    onAboutToShow: focusReturn.take()
    onOpened: announcer.announce()
    onClosed: focusReturn.giveBack()

    // One item per entry. Qt 6.4's type descriptions leave Instantiator out,
    // so the linter cannot check this block.
    // qmllint disable
    Instantiator {
        model: PageContextMenu.entries
        delegate: MenuItem {
            required property var modelData
            required property int index
            objectName: "pageContextMenuEntry"
            text: modelData.label
            enabled: modelData.enabled
            Accessible.name: text
            onTriggered: PageContextMenu.choose(index)
        }
        onObjectAdded: (index, object) => menu.insertItem(index, object)
        onObjectRemoved: (index, object) => menu.removeItem(object)
    }
    // qmllint enable

    Connections {
        target: PageContextMenu
        function onMenuRequested() { menu.popup(PageContextMenu.position.x, PageContextMenu.position.y) }
    }
}
