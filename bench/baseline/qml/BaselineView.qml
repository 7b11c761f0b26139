import QtQuick
import QtWebEngine

// A web view with the app's view settings and nothing else. Console
// messages are forwarded: they are the bare engine's own way for a page to
// reach native code, the counterpart of the app's message channels.
WebEngineView {
    signal consoleLine(string message)

    anchors.fill: parent
    settings.javascriptEnabled: true
    settings.javascriptCanAccessClipboard: true
    settings.errorPageEnabled: false
    settings.localContentCanAccessRemoteUrls: false
    settings.focusOnNavigationEnabled: false

    onJavaScriptConsoleMessage: (level, message) => consoleLine(message)
}
