#include "escape_route.h"

namespace ordalis {

bool EscapeRoute::pageTakesEscape(bool inEditableField)
{
    m_lastWentToPage = inEditableField && !m_lastWentToPage;
    return m_lastWentToPage;
}

} // namespace ordalis
