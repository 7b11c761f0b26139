import QtQuick
import QtWebEngine
import Ordalis.App

// The engine's web view wired to a WebViewAdapter: events go to the
// adapter, the adapter's commands come back here.
WebEngineView {
    id: view

    property WebViewAdapter adapter: WebViewAdapter {}
    property var pendingDialogs: ({})
    property int lastDialogId: 0
    // The page's file field waiting for the file dialog's answer.
    property var pendingFileRequest: null

    profile: WebProfile.profile
    webChannel: adapter.webChannel
    webChannelWorld: adapter.webChannelWorld // qmllint disable type
    settings.javascriptEnabled: true
    // As in a browser: a page writes the clipboard only on the user's click
    // or copy inside it, and never reads it.
    settings.javascriptCanAccessClipboard: false
    settings.errorPageEnabled: false
    settings.localContentCanAccessRemoteUrls: false
    settings.focusOnNavigationEnabled: false
    // One level for every page of the app.
    zoomFactor: PageZoom.factor
    // A page kept alive out of sight (the other tab, the page under a pushed
    // one) says it is shown and focused all the same: out of the tree, a
    // screen reader never wanders into it.
    Accessible.ignored: !visible

    // Qt 6.4's WebEngine type description leaves out the type of userScripts,
    // so what is read through it cannot be checked.
    Component.onCompleted: userScripts.collection = adapter.userScripts() // qmllint disable type

    Binding {
        target: view.adapter
        property: "documentUrl"
        value: view.url
    }
    Binding {
        target: view.adapter
        property: "canGoBack"
        value: view.canGoBack
    }
    Binding {
        target: view.adapter
        property: "canGoForward"
        value: view.canGoForward
    }

    // The page's live regions, passed on while the page is on show.
    PoliteNotice { id: liveRegion }
    Connections {
        target: view.adapter
        function onLiveRegionSaid(text) {
            if (view.visible)
                liveRegion.say(text)
        }
    }

    // The link under the pointer, shown at the bottom left; a new page
    // starts without one.
    property url hoveredLink
    onLinkHovered: (hoveredUrl) => hoveredLink = hoveredUrl
    onUrlChanged: hoveredLink = ""
    LinkStatusLine {
        z: 1
        text: LinkStatus.text(view.hoveredLink)
    }

    HiddenViewGuard { view: view }
    UserInputWatch {
        view: view
        onInput: view.adapter.noteUserInput()
        onPressed: (position) => view.adapter.notePress(position.x / view.zoomFactor, position.y / view.zoomFactor)
    }
    // Backspace outside the page's fields goes back in the view's history
    // where the page says so (the tabs: backspaceBack).
    property bool backspaceGoesBack: false
    signal backspaceBack()
    PageKeyFilter {
        view: view
        backspaceGoesBack: view.backspaceGoesBack
        onZoomWheel: (angleDelta) => PageZoom.wheel(angleDelta)
        onBackspaceBack: view.backspaceBack()
    }

    onNavigationRequested: (request) => adapter.navigationRequested(request)
    onNewWindowRequested: (request) => adapter.newWindowRequested(request.requestedUrl, request.userInitiated)
    onLoadingChanged: (info) => adapter.loadingChanged(info)
    onRenderProcessTerminated: (status, exitCode) => adapter.renderProcessTerminated(status, exitCode)
    onFindTextFinished: (result) => FindInPage.reportResult(view, result.activeMatch, result.numberOfMatches)
    onPrintRequested: adapter.pagePrintRequested()
    onPdfPrintingFinished: (filePath, success) => PagePrinter.printFinished(filePath, success)

    // The app's own menu, never the engine's.
    onContextMenuRequested: (request) => {
        request.accepted = true
        PageContextMenu.request(view, request, view.mapToItem(null, request.position))
    }
    onFileDialogRequested: (request) => {
        request.accepted = true
        if (FileChooser.request(view, request.mode, request.acceptedMimeTypes, adapter.takeUserActivation()))
            pendingFileRequest = request
        else
            request.dialogReject()
    }

    onJavaScriptDialogRequested: (request) => {
        request.accepted = true
        if (request.type === JavaScriptDialogRequest.DialogTypeBeforeUnload) {
            request.dialogAccept()
            return
        }
        const id = ++lastDialogId
        pendingDialogs[id] = request
        adapter.dialogRequested(id, request.type, request.message, request.defaultText, request.securityOrigin)
    }

    Connections {
        target: FindInPage
        function onFindRequested(searched, text, backward) {
            if (searched === view)
                view.findText(text, backward ? WebEngineView.FindBackward : 0)
        }
    }
    Connections {
        target: PageContextMenu
        function onWebActionRequested(target, action) {
            if (target === view)
                view.triggerWebAction(action)
        }
        function onReplaceWordRequested(target, word) {
            if (target === view)
                view.replaceMisspelledWord(word)
        }
    }
    Connections {
        target: FileChooser
        function onAnswered(target, accepted, files) {
            const request = view.pendingFileRequest
            if (target !== view || !request)
                return
            view.pendingFileRequest = null
            if (accepted)
                request.dialogAccept(files)
            else
                request.dialogReject()
        }
    }
    Connections {
        target: PagePrinter
        function onPrintRequested(printed, path) {
            if (printed === view)
                view.printToPdf(path, PagePrinter.pageSizeId)
        }
    }

    Connections {
        target: view.adapter
        function onChannelsChanged() { view.userScripts.collection = view.adapter.userScripts() } // qmllint disable type
        function onLoadRequested(url) { view.url = url }
        function onReloadRequested() { view.reload() }
        function onStopRequested() { view.stop() }
        function onHistoryStepRequested(step) { view.goBackOrForward(step) }
        function onScriptRequested(id, source) {
            view.runJavaScript(source, function (result) { view.adapter.scriptFinished(id, result) })
        }
        function onPrintDecided(userActivation) { PagePrinter.requestByPage(view, view.title, userActivation) }
        function onDialogAnswered(id, accepted, text) {
            const request = view.pendingDialogs[id]
            delete view.pendingDialogs[id]
            if (!request)
                return
            if (accepted)
                request.dialogAccept(text)
            else
                request.dialogReject()
        }
    }
}
