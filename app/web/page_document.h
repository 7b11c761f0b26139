#pragma once

class QAccessibleInterface;
class QQuickItem;

namespace ordalis {

// What assistive technology reads as the document a web view shows: the
// engine's tree root, under the view. Null while accessibility is off
// (the engine builds no tree then) or before the engine has handed one over.
QAccessibleInterface *pageDocument(QQuickItem *view);

// Whether the document itself has the page's focus, no element of it: a
// page just shown or retried, before the user moved into it.
bool documentHoldsFocus(QQuickItem *view);

} // namespace ordalis
