import QtQuick
import QtWebEngine
import Ordalis.App

Item {
    id: page
    property Tabs tabs
    property bool resolved: false

    WebEngineView {
        anchors.fill: parent
        profile: WebProfile.profile
        settings.errorPageEnabled: false
        url: AppConfig.serviceOrigin
        onLoadingChanged: (info) => {
            if (info.status !== WebEngineView.LoadSucceededStatus)
                return
            if (!page.resolved) {
                page.resolved = true
                page.tabs.mtMarcarModoInicialResuelto()
            }
            page.tabs.mtOnUrlChangeGlobal(info.url.toString())
        }
    }
}
