import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ordalis.App

// The app's own open and save dialog inside the window, for where the
// desktop offers no chooser of its own. Everything runs the dialog's whole
// width, so that it reads at the window's narrowest: the folder, its
// entries, the name to save under, the filter. FilePicker holds what is
// picked. Keys: the arrows move, Space picks (among several: or lets go),
// Enter opens a folder or answers, Backspace goes up, Tab goes from part to
// part, Escape cancels.
Popup {
    id: dialog

    property string title
    property alias fileMode: filePicker.fileMode
    property alias nameFilters: filePicker.nameFilters
    property alias defaultSuffix: filePicker.defaultSuffix
    property alias currentFolder: filePicker.folder
    property string acceptLabel
    property string rejectLabel
    // The answer as it stands, read on accepted().
    readonly property url selectedFile: filePicker.selectedFile
    readonly property list<url> selectedFiles: filePicker.selectedFiles

    signal accepted()
    signal rejected()

    // Set once the filePicker answered, so that closing does not reject.
    property bool answered: false
    // What had the keyboard before the dialog: it gets it back on closing.
    property Item focusBefore: null

    // Opens afresh in folder, with suggestedFile's name for a save.
    function show(folder, suggestedFile) {
        filePicker.start(folder, suggestedFile)
        answered = false
        if (!visible && parent)
            focusBefore = parent.Window.activeFocusItem
        open()
    }
    function accept() { filePicker.accept() }
    function reject() { close() }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: parent ? Math.min(parent.width - 16, 560) : 360
    height: parent ? Math.min(parent.height - 24, 680) : 560
    modal: true
    focus: true
    padding: 16
    // Not on a press outside: a stray click would lose what was picked.
    closePolicy: Popup.CloseOnEscape

    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.32) }

    Binding {
        target: dialog.contentItem.parent
        property: "Accessible.name"
        value: dialog.title
    }

    background: Rectangle {
        color: "#FFFFFF"
        radius: 16
    }

    FilePicker {
        id: filePicker
        onAccepted: {
            dialog.answered = true
            dialog.accepted()
            dialog.close()
        }
    }

    onOpened: {
        if (filePicker.fileMode === FilePicker.SaveFile) {
            // The name without its extension is what the user retypes.
            nameField.forceActiveFocus()
            const dot = nameField.text.lastIndexOf(".")
            nameField.select(0, dot > 0 ? dot : nameField.length)
        } else if (listing.item) {
            listing.item.forceActiveFocus()
        }
    }
    onClosed: {
        if (!answered)
            rejected()
        if (focusBefore && focusBefore.visible)
            focusBefore.forceActiveFocus()
        focusBefore = null
    }

    // Built at once rather than deferred: the dialog's functions reach its
    // parts by id.
    contentItem: ColumnLayout { // qmllint disable deferred-property-id
        spacing: 8

        Text {
            objectName: "filePickerTitle"
            Layout.fillWidth: true
            text: dialog.title
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            font.pixelSize: 17
            font.weight: Font.DemiBold
            color: "#000000"
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        // The folder on show, its end in sight, and the way up.
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            PickerButton {
                id: up
                objectName: "filePickerUp"
                enabled: filePicker.canGoUp
                Accessible.name: Lang.text("file_picker_up", AppLocale.languageCode)
                onClicked: filePicker.goUp()
                implicitWidth: 40
                contentItem: StrokeIcon {
                    implicitWidth: 22
                    implicitHeight: 22
                    strokeColor: up.enabled ? "#3C3C43" : "#C7C7CC"
                    path: "M12 19V5 M6 11l6-6 6 6"
                }
            }
            Text {
                objectName: "filePickerFolder"
                Layout.fillWidth: true
                text: filePicker.folderPath
                textFormat: Text.PlainText
                elide: Text.ElideLeft
                font.pixelSize: 14
                color: "#3C3C43"
                Accessible.role: Accessible.StaticText
                Accessible.name: Lang.text("file_picker_folder", AppLocale.languageCode) + ": " + text
            }
        }

        Hairline {}

        Loader {
            id: listing
            Layout.fillWidth: true
            Layout.fillHeight: true
            // The list gives way to the rest, down to a few rows.
            Layout.preferredHeight: 0
            Layout.minimumHeight: 120
            active: dialog.visible
            // The Qt 6.4 qmllint cannot follow this file's ids into the component.
            sourceComponent: FilePickerEntries {
                picker: filePicker // qmllint disable unqualified
            }
        }

        Hairline {}

        FieldLabel {
            visible: filePicker.fileMode === FilePicker.SaveFile
            text: Lang.text("file_picker_name", AppLocale.languageCode)
        }
        TextField {
            id: nameField
            objectName: "filePickerName"
            Layout.fillWidth: true
            visible: filePicker.fileMode === FilePicker.SaveFile
            text: filePicker.fileName
            onTextEdited: filePicker.fileName = text
            onAccepted: dialog.accept()
            font.pixelSize: 15
            Accessible.name: Lang.text("file_picker_name", AppLocale.languageCode)
            // Enter is the field's alone.
            Keys.priority: Keys.AfterItem
            Keys.onReturnPressed: event => event.accepted = true
            Keys.onEnterPressed: event => event.accepted = true
        }

        FieldLabel {
            visible: filter.visible
            text: Lang.text("file_picker_filter", AppLocale.languageCode)
        }
        ComboBox {
            id: filter
            objectName: "filePickerFilter"
            Layout.fillWidth: true
            visible: filePicker.nameFilters.length > 0
            model: filePicker.nameFilters
            currentIndex: filePicker.filterIndex
            onActivated: index => filePicker.filterIndex = index
            font.pixelSize: 15
            Accessible.name: Lang.text("file_picker_filter", AppLocale.languageCode) + ": " + displayText
            // A filter with many patterns ends in "…"; the list and the
            // accessible name have it whole.
            contentItem: Text {
                leftPadding: 12
                rightPadding: filter.indicator.width + 8
                text: filter.displayText
                textFormat: Text.PlainText
                font: filter.font
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
                color: "#000000"
            }
            FocusRing {}
        }

        Text {
            objectName: "filePickerReplace"
            Layout.fillWidth: true
            visible: text !== ""
            text: filePicker.replaceQuestion
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 14
            color: "#B00D07"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 4
            spacing: 8
            Text {
                objectName: "filePickerSummary"
                Layout.fillWidth: true
                text: filePicker.fileMode === FilePicker.OpenFiles ? filePicker.selectionSummary : ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 14
                color: "#3C3C43"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            DialogButton {
                objectName: "filePickerCancel"
                text: dialog.rejectLabel
                onClicked: dialog.reject()
            }
            DialogButton {
                objectName: "filePickerAccept"
                enabled: filePicker.canAccept
                text: filePicker.replaceQuestion !== "" ? Lang.text("file_picker_replace", AppLocale.languageCode)
                                                    : dialog.acceptLabel
                onClicked: dialog.accept()
            }
        }
    }

    component Hairline: Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: "#E5E5EA"
    }

    component FieldLabel: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: 13
        color: "#6C6C70"
    }

    component PickerButton: AbstractButton {
        id: button
        EnterKey.clicks: button
        focusPolicy: Qt.TabFocus
        // Assistive technology's Press (offered with the role) is a click.
        function accessiblePressAction() { if (enabled) clicked() }
        implicitHeight: 40
        background: Rectangle {
            radius: 8
            color: button.down ? "#E5E5EA" : "#F2F2F7"
        }
        FocusRing {}
    }

    component DialogButton: Button {
        id: button
        // Named from the start, also for a screen reader started later.
        Accessible.name: text
        EnterKey.clicks: button
        focusPolicy: Qt.TabFocus
        function accessiblePressAction() { if (enabled) clicked() }
        flat: true
        font.pixelSize: 16
        font.weight: Font.DemiBold
        palette.windowText: "#E3120B"
        palette.buttonText: "#E3120B"
        palette.highlight: "#E3120B"
        FocusRing {}
    }
}
