import QtQuick

// A dialog made when it is first asked for, then kept. A file dialog and
// the module behind it cost the start-up some 30 ms, and most days pass
// without one.
Loader {
    id: loader
    active: false

    // The dialog, made now if it was not yet.
    function dialog() {
        loader.active = true
        return loader.item
    }
}
