#pragma once

#include <functional>
#include <memory>

namespace ordalis {

// Holds the profile page's scroll-to-top action for the tab host.
struct PerfilScroll
{
    std::function<void()> scrollToTop;
};

// The app-wide slot; filled by the profile page at creation, never cleared.
std::shared_ptr<PerfilScroll> &perfilScrollSlot();

} // namespace ordalis
