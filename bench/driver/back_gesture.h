#pragma once

#include <QString>

class QQuickItem;
class QQuickWindow;

namespace ordalis::bench {

// Leaves a pushed page the way a user does, with input events: a click on
// the page's back button when it shows one, otherwise a swipe from the
// window's left edge.
class BackGesture
{
public:
    enum class Kind { BackButton, EdgeSwipe };

    static Kind perform(QQuickWindow *window, QQuickItem *page);
    static QString name(Kind kind);

    // A visible, enabled item of the page whose objectName mentions "back".
    static QQuickItem *backButtonIn(QQuickItem *page);
};

} // namespace ordalis::bench
