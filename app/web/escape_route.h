#pragma once

namespace ordalis {

// Where Escape goes on a page, as in a browser: to the page while the user
// is in one of its fields (the page may close a list or undo an edit), and
// back out of the page otherwise, or at a second Escape in a row.
class EscapeRoute
{
public:
    // Escape was pressed; inEditableField: the page's focus is in a field.
    // True: the page gets the key; false: it goes back.
    bool pageTakesEscape(bool inEditableField);
    // Any other key, a click, the focus leaving the page.
    void otherInput() { m_lastWentToPage = false; }

private:
    bool m_lastWentToPage = false;
};

} // namespace ordalis
