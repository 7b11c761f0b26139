#pragma once

#include "page_contract.h"
#include "platform/web_view_commands.h"
#include "shell/tabs.h"
#include "web_view_adapter.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace ordalis {

// What the two tab page controllers share with QML: they are given the tab
// host and their web view, and start once both are set.
class TabPageBinding : public QObject, public WebViewEvents, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("TabPageBinding is the base of WebViewPage and Perfil")
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(ordalis::Tabs *tabs READ tabs WRITE setTabs NOTIFY tabsChanged)
    Q_PROPERTY(ordalis::WebViewAdapter *view READ view WRITE setView NOTIFY viewChanged)

public:
    ~TabPageBinding() override;

    Tabs *tabs() const { return m_tabs; }
    void setTabs(Tabs *tabs);
    WebViewAdapter *view() const { return m_adapter; }
    void setView(WebViewAdapter *view);

    // QQmlParserStatus
    void classBegin() override {}
    void componentComplete() override;

signals:
    void tabsChanged();
    void viewChanged();

protected:
    TabPageBinding(PageKind kind, QObject *parent);

    // Both are set and the view reports to this page: start with the tab
    // host's inputs and the system's services.
    virtual void startFromTabs(Tabs &tabs, WebViewAdapter *view) = 0;

private:
    PageKind m_kind;
    QPointer<Tabs> m_tabs;
    QPointer<WebViewAdapter> m_adapter;
};

} // namespace ordalis
