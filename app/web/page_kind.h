#pragma once

namespace ordalis {

// The four kinds of page that host a web view.
enum class PageKind { Explore, Perfil, Push, PerfilPush };

} // namespace ordalis
