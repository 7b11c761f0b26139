#include "window/wayland_usable_area.h"

#include <wayland-client.h>

#include "xdg-shell-client-protocol.h"

#include <cstring>
#include <memory>

namespace ordalis {

namespace {

// The globals the question needs, and the answer.
struct Probe
{
    wl_compositor *compositor = nullptr;
    xdg_wm_base *shell = nullptr;
    bool configured = false;
    QSize size;
};

void onGlobal(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t)
{
    auto *probe = static_cast<Probe *>(data);
    // Version 1 of each: it has every request used here, and the
    // compositor sends nothing a later version added.
    if (std::strcmp(interface, wl_compositor_interface.name) == 0 && !probe->compositor)
        probe->compositor = static_cast<wl_compositor *>(wl_registry_bind(registry, name, &wl_compositor_interface, 1));
    else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0 && !probe->shell)
        probe->shell = static_cast<xdg_wm_base *>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
}

void onGlobalRemoved(void *, wl_registry *, uint32_t)
{}

const wl_registry_listener kRegistryListener = {.global = onGlobal, .global_remove = onGlobalRemoved};

void onPing(void *, xdg_wm_base *shell, uint32_t serial)
{
    xdg_wm_base_pong(shell, serial);
}

const xdg_wm_base_listener kShellListener = {.ping = onPing};

void onToplevelConfigure(void *data, xdg_toplevel *, int32_t width, int32_t height, wl_array *)
{
    static_cast<Probe *>(data)->size = QSize(width, height);
}

void onToplevelClose(void *, xdg_toplevel *)
{}

// Events of later versions are never sent to a version 1 toplevel; the
// protocol's header may list more of them than were known here.
xdg_toplevel_listener toplevelListener()
{
    xdg_toplevel_listener listener{};
    listener.configure = onToplevelConfigure;
    listener.close = onToplevelClose;
    return listener;
}

const xdg_toplevel_listener kToplevelListener = toplevelListener();

void onSurfaceConfigure(void *data, xdg_surface *, uint32_t)
{
    static_cast<Probe *>(data)->configured = true;
}

const xdg_surface_listener kSurfaceListener = {.configure = onSurfaceConfigure};

template <auto destroy>
struct Destroyer
{
    template <typename T>
    void operator()(T *object) const
    {
        destroy(object);
    }
};
template <typename T, auto destroy>
using Owned = std::unique_ptr<T, Destroyer<destroy>>;

} // namespace

std::optional<QSize> waylandMaximisedSize()
{
    const Owned<wl_display, wl_display_disconnect> display(wl_display_connect(nullptr));
    if (!display)
        return std::nullopt;
    Probe probe;
    const Owned<wl_registry, wl_registry_destroy> registry(wl_display_get_registry(display.get()));
    wl_registry_add_listener(registry.get(), &kRegistryListener, &probe);
    const bool answered = wl_display_roundtrip(display.get()) >= 0;
    const Owned<wl_compositor, wl_compositor_destroy> compositor(probe.compositor);
    const Owned<xdg_wm_base, xdg_wm_base_destroy> shell(probe.shell);
    if (!answered || !compositor || !shell)
        return std::nullopt;
    xdg_wm_base_add_listener(shell.get(), &kShellListener, &probe);

    const Owned<wl_surface, wl_surface_destroy> surface(wl_compositor_create_surface(compositor.get()));
    const Owned<xdg_surface, xdg_surface_destroy> role(xdg_wm_base_get_xdg_surface(shell.get(), surface.get()));
    xdg_surface_add_listener(role.get(), &kSurfaceListener, &probe);
    {
        const Owned<xdg_toplevel, xdg_toplevel_destroy> toplevel(xdg_surface_get_toplevel(role.get()));
        xdg_toplevel_add_listener(toplevel.get(), &kToplevelListener, &probe);
        xdg_toplevel_set_maximized(toplevel.get());
        // Committed without a buffer: the compositor answers with the
        // window's first configuration, and nothing is ever shown.
        wl_surface_commit(surface.get());
        for (int turn = 0; turn < 3 && !probe.configured; ++turn)
            if (wl_display_roundtrip(display.get()) < 0)
                break;
    }
    if (!probe.configured || probe.size.isEmpty())
        return std::nullopt;
    return probe.size;
}

} // namespace ordalis
