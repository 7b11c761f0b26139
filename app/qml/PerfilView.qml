import QtQuick
import QtWebEngine
import Ordalis.App

Item {
    id: page
    property Tabs tabs

    WebEngineView {
        anchors.fill: parent
        profile: WebProfile.profile
        settings.errorPageEnabled: false
        url: AppConfig.serviceOrigin + "/perfil/"
        onLoadingChanged: (info) => {
            if (info.status === WebEngineView.LoadSucceededStatus)
                page.tabs.mtOnUrlChangeGlobal(info.url.toString())
        }
    }
}
