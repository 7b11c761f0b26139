#pragma once

namespace ordalis {

// The web engine hands a page's content (headings, links, fields) to the
// desktop's accessibility bus on Linux only when told so before it starts;
// otherwise a screen reader finds every web view empty. It builds that tree
// only while assistive technology listens, so asking costs nothing without
// one. A value the user set is left alone. Call before
// QtWebEngineQuick::initialize().
void exposePagesToAssistiveTechnology();

} // namespace ordalis
