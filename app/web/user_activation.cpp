#include "user_activation.h"

namespace ordalis {

void UserActivation::grant()
{
    m_sinceInput.start();
}

bool UserActivation::isActive() const
{
    return m_sinceInput.isValid() && m_sinceInput.elapsed() <= m_lifetime.count();
}

bool UserActivation::consume()
{
    const bool active = isActive();
    m_sinceInput.invalidate();
    return active;
}

} // namespace ordalis
