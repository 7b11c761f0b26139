#pragma once

#include "escape_route.h"
#include "web_view_input_filter.h"

#include <QObject>

class QKeyEvent;
#include <QtQml/qqmlregistration.h>

namespace ordalis {

// Input on a web view that the app's keys would otherwise take from the
// page: Escape in one of its fields reaches the page (EscapeRoute) instead
// of the window's back key, and Ctrl+wheel zooms (zoomWheel) instead of
// scrolling. Where asked (backspaceGoesBack), Backspace outside the page's
// fields is the view's back key (backspaceBack) while its history has a
// page before this one. Shift+Tab on a page whose document itself has the
// focus (just shown, no element of it chosen yet) goes to what comes
// before the page, as a browser's goes to its toolbar; the engine would go
// round to the page's last element. The engine says where the page's focus
// is only in its accessibility tree, so without assistive technology the
// key stays the engine's.
// The base named in full: the QML type registrar matches it by that name.
class PageKeyFilter : public ordalis::WebViewInputFilter
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool backspaceGoesBack MEMBER m_backspaceGoesBack NOTIFY backspaceGoesBackChanged)

public:
    explicit PageKeyFilter(QObject *parent = nullptr);

    // Whether the page's focus is in a field that takes text: the engine
    // asks the input method for its keys then.
    bool inEditableField() const;

signals:
    // Ctrl+wheel over the page, in the wheel's eighths of a degree.
    void zoomWheel(int angleDelta);
    void backspaceBack();
    void backspaceGoesBackChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool backspaceIsBack(const QObject *watched, const QKeyEvent &key) const;
    bool leavesBackwards(const QObject *watched, const QKeyEvent &key) const;

    EscapeRoute m_escape;
    bool m_backspaceGoesBack = false;
};

} // namespace ordalis
