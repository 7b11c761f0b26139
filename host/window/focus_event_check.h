#pragma once

#include <QAccessible>

namespace ordalis {

// Passes a focus event on to assistive technology only for an object that
// says it has the focus. The web engine names the page's document focused
// as the keyboard enters a page by Tab, after its first control took the
// focus (and while the page's tree still says the control has it): a screen
// reader then announces the page instead of the control, and its next Tab
// skips the control. One at a time, for the whole application, while it
// lives.
class FocusEventCheck final
{
public:
    FocusEventCheck();
    ~FocusEventCheck();
    FocusEventCheck(const FocusEventCheck &) = delete;
    FocusEventCheck &operator=(const FocusEventCheck &) = delete;

    // Whether event may reach assistive technology.
    static bool passes(QAccessibleEvent *event);

private:
    static void handle(QAccessibleEvent *event);
};

} // namespace ordalis
