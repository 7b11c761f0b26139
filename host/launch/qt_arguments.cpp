#include "launch/qt_arguments.h"

namespace ordalis {

QtArguments::QtArguments(int argc, char **argv, const QString &platform)
{
    for (int i = 0; i < argc; ++i) {
        m_values.emplace_back(argv[i]);
        // Before anything for the web engine (--webEngineArgs and after).
        if (i == 0 && !platform.isEmpty()) {
            m_values.emplace_back("-platform");
            m_values.emplace_back(platform.toStdString());
        }
    }
    for (std::string &value : m_values)
        m_pointers.push_back(value.data());
    m_count = int(m_values.size());
    // argv ends in a null pointer, and Qt may look for it.
    m_pointers.push_back(nullptr);
}

} // namespace ordalis
