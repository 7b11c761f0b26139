#pragma once

#include <QString>

#include <string>
#include <vector>

namespace ordalis {

// The process's arguments for the application object, with the platform
// plugin chosen before it exists put in front ("-platform wayland"). The
// application object keeps pointers into them for its lifetime.
class QtArguments
{
public:
    // An empty platform leaves the arguments as they are.
    QtArguments(int argc, char **argv, const QString &platform);
    QtArguments(const QtArguments &) = delete;
    QtArguments &operator=(const QtArguments &) = delete;

    int &count() { return m_count; }
    char **values() { return m_pointers.data(); }

private:
    std::vector<std::string> m_values;
    std::vector<char *> m_pointers;
    int m_count = 0;
};

} // namespace ordalis
