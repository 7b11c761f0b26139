#include "user_input_watch.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTouchEvent>

#include <optional>

namespace ordalis {

namespace {

bool isUserGesture(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
        return true;
    case QEvent::KeyPress: {
        // A modifier alone or Escape activates nothing in a browser either.
        const int key = static_cast<const QKeyEvent *>(event)->key();
        return key != Qt::Key_Escape && key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt
               && key != Qt::Key_Meta;
    }
    default:
        return false;
    }
}

} // namespace

UserInputWatch::UserInputWatch(QObject *parent) : WebViewInputFilter(parent)
{}

bool UserInputWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (isUserGesture(event))
        emit input();
    std::optional<QPointF> at;
    if (event->type() == QEvent::MouseButtonPress)
        at = static_cast<const QMouseEvent *>(event)->position();
    else if (const auto *touch = static_cast<const QTouchEvent *>(event);
             event->type() == QEvent::TouchBegin && !touch->points().isEmpty())
        at = touch->points().constFirst().position();
    if (at) {
        auto *item = qobject_cast<QQuickItem *>(watched);
        emit pressed(item && view() && item != view() ? item->mapToItem(view(), *at) : *at);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ordalis
