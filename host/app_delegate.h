#pragma once

namespace ordalis {

// The native start-up sequence that runs once the application object exists
// and before the window is shown.
class AppDelegate
{
public:
    void applicationDidFinishLaunching();
};

// Light palette and style for the whole process, whatever the desktop uses.
void forceLightAppearance();

} // namespace ordalis
