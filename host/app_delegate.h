#pragma once

namespace ordalis {

// The native start-up sequence that runs once the application object exists
// and before the window is shown.
class AppDelegate
{
public:
    // Web views may exist from now on: the geolocation front end is ready
    // for them.
    AppDelegate();
    void applicationDidFinishLaunching();
};

// Light palette and style for the whole process, whatever the desktop uses.
void forceLightAppearance();

} // namespace ordalis
