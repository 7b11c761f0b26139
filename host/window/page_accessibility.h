#pragma once

namespace ordalis {

// The web engine hands a page's content (headings, links, fields) to the
// desktop's accessibility bus on Linux only when told so before it starts;
// otherwise a screen reader finds every web view empty. It builds that tree
// only while accessibility is on, so asking costs nothing without a screen
// reader. A value the user set is left alone. Call before
// QtWebEngineQuick::initialize().
void exposePagesToAssistiveTechnology();

// Qt's bridge to the accessibility bus reads the desktop's switches once, at
// start-up, and stays off the bus when they are off: a screen reader started
// later would never find the app. This keeps the bridge on the bus from the
// start; AccessibilitySwitch then turns accessibility on and off with the
// switches. Returns true when the user had already asked for it to be
// always on (QT_LINUX_ACCESSIBILITY_ALWAYS_ON). Call before the
// application object exists.
bool keepBridgeOnTheAccessibilityBus();

} // namespace ordalis
