#pragma once

#include "web_view_input_filter.h"

#include <QObject>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

namespace ordalis {

// Reports the user's own input on a web view (a button pressed, a touch, a
// key): the gesture that pages need for what only a user may start. Events
// that pages synthesise stay inside the engine and never pass here.
// The base named in full: the QML type registrar matches it by that name.
class UserInputWatch : public ordalis::WebViewInputFilter
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit UserInputWatch(QObject *parent = nullptr);

signals:
    void input();
    // A button press or a touch at a point of the view (its own coordinates).
    void pressed(QPointF position);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace ordalis
