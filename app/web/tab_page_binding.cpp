#include "tab_page_binding.h"

namespace ordalis {

TabPageBinding::TabPageBinding(PageKind kind, QObject *parent) : QObject(parent), m_kind(kind) {}

TabPageBinding::~TabPageBinding()
{
    if (m_adapter)
        m_adapter->setEvents(nullptr);
}

void TabPageBinding::setTabs(Tabs *tabs)
{
    if (m_tabs == tabs)
        return;
    m_tabs = tabs;
    emit tabsChanged();
}

void TabPageBinding::setView(WebViewAdapter *view)
{
    if (m_adapter == view)
        return;
    m_adapter = view;
    emit viewChanged();
}

void TabPageBinding::componentComplete()
{
    if (!m_tabs || !m_adapter) {
        qWarning("%s needs both tabs and view", metaObject()->className());
        return;
    }
    m_adapter->setEvents(this);
    m_adapter->setChannels(channelsFor(m_kind));
    startFromTabs(*m_tabs, m_adapter);
}

} // namespace ordalis
