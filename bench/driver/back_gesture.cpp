#include "back_gesture.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace Qt::StringLiterals;

namespace ordalis::bench {

namespace {
constexpr int kSwipeSteps = 12;
constexpr int kSwipeStepMs = 8;
} // namespace

QQuickItem *BackGesture::backButtonIn(QQuickItem *page)
{
    if (!page || !page->window())
        return nullptr;
    const QRectF scene(QPointF(0, 0), page->window()->size());
    const QList<QQuickItem *> items = page->findChildren<QQuickItem *>();
    for (QQuickItem *item : items) {
        if (!item->objectName().contains(u"back"_s, Qt::CaseInsensitive))
            continue;
        if (!item->isVisible() || !item->isEnabled() || item->width() <= 0 || item->height() <= 0)
            continue;
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        if (scene.contains(centre))
            return item;
    }
    return nullptr;
}

BackGesture::Kind BackGesture::perform(QQuickWindow *window, QQuickItem *page)
{
    if (QQuickItem *button = backButtonIn(page)) {
        const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        return Kind::BackButton;
    }
    // From the very edge, well past a third of the width, at a walking pace.
    const int y = window->height() / 2;
    const int distance = int(window->width() * 0.6);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, QPoint(2, y));
    for (int step = 1; step <= kSwipeSteps; ++step)
        QTest::mouseMove(window, QPoint(2 + distance * step / kSwipeSteps, y), kSwipeStepMs);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, QPoint(2 + distance, y), kSwipeStepMs);
    return Kind::EdgeSwipe;
}

QString BackGesture::name(Kind kind)
{
    return kind == Kind::BackButton ? u"button"_s : u"swipe"_s;
}

} // namespace ordalis::bench
