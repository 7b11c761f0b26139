#pragma once

#include <QSize>

#include <optional>

namespace ordalis {

// The size the Wayland compositor gives a maximised window: the output's
// usable area, without the desktop's panels and docks. Qt reports the whole
// output as the available area on Wayland, and the compositor places the
// window itself, so a window as tall as the output has its bottom off the
// screen.
//
// Asked once, on a connection of its own, with a toplevel that asks to be
// maximised and is never drawn; nullopt without a compositor, or when it
// leaves the size to the client.
std::optional<QSize> waylandMaximisedSize();

} // namespace ordalis
