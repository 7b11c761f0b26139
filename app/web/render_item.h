#pragma once

class QQuickItem;

namespace ordalis {

// The engine's internal item that draws a web view's page and receives its
// input: a child of the view, replaced with every new render process.
// Null while the view has none.
QQuickItem *renderItemOf(const QQuickItem *view);

} // namespace ordalis
