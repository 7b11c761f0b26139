#include "perfil_scroll.h"

namespace ordalis {

std::shared_ptr<PerfilScroll> &perfilScrollSlot()
{
    static std::shared_ptr<PerfilScroll> slot;
    return slot;
}

} // namespace ordalis
