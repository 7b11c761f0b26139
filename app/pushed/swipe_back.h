#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace ordalis {

// When a swipe from the left edge of a pushed page ends, whether the page
// goes (pop) or springs back.
class SwipeBack : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // Beyond a third of the width, or a fast flick to the right.
    static bool completes(qreal offset, qreal width, qreal velocity);

    Q_INVOKABLE bool shouldPop(qreal offset, qreal width, qreal velocity) const
    {
        return completes(offset, width, velocity);
    }

    static SwipeBack *create(QQmlEngine *, QJSEngine *) { return new SwipeBack; }

private:
    using QObject::QObject;
};

} // namespace ordalis
