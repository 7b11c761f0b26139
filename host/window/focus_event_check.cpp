#include "window/focus_event_check.h"

namespace ordalis {

namespace {

// The handler that was there before, if any: the platform's bridge when none.
QAccessible::UpdateHandler previousHandler = nullptr;
bool installed = false;

} // namespace

FocusEventCheck::FocusEventCheck()
{
    Q_ASSERT(!installed);
    installed = true;
    previousHandler = QAccessible::installUpdateHandler(&FocusEventCheck::handle);
}

FocusEventCheck::~FocusEventCheck()
{
    QAccessible::installUpdateHandler(previousHandler);
    previousHandler = nullptr;
    installed = false;
}

bool FocusEventCheck::passes(QAccessibleEvent *event)
{
    if (event->type() != QAccessible::Focus)
        return true;
    QAccessibleInterface *target = event->accessibleInterface();
    return !target || !target->isValid() || target->state().focused;
}

void FocusEventCheck::handle(QAccessibleEvent *event)
{
    if (!passes(event))
        return;
    if (previousHandler) {
        previousHandler(event);
        return;
    }
    // Qt applied a table's model change to its cache before calling here, and
    // would again on the way back in; the AT-SPI bridge sends nothing for it.
    if (event->type() == QAccessible::TableModelChanged)
        return;
    // Qt's own way to the platform's bridge is the one without a handler.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&FocusEventCheck::handle);
}

} // namespace ordalis
