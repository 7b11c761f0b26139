import QtWebEngine
import Ordalis.App

// A view that is never shown; loading about:blank starts the engine early.
WebEngineView {
    id: view
    profile: WebProfile.profile
    settings.javascriptEnabled: true
    url: "about:blank"

    HiddenViewGuard { view: view }
}
