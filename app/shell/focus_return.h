#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace ordalis {

// Where the keyboard was before an overlay (a menu, a sheet, a dialog, the
// find bar) took it, given back as the overlay goes: the user goes on from
// there, and the engine puts a page's focus back on the element that had
// it. Left alone, the keyboard lands on the window's content and the next
// Tab starts over at the top of the page. An overlay opened from another
// one gives the keyboard back to where the first one would have.
class FocusReturn : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The overlay's own item: what has the keyboard inside it is not kept.
    Q_PROPERTY(QQuickItem *overlay READ overlay WRITE setOverlay NOTIFY overlayChanged)

public:
    explicit FocusReturn(QObject *parent = nullptr);
    ~FocusReturn() override;

    QQuickItem *overlay() const { return m_overlay; }
    void setOverlay(QQuickItem *overlay);

    // As the overlay opens, before it takes the keyboard.
    Q_INVOKABLE void take();
    // As it goes: the keyboard goes back unless another overlay has it now,
    // or what had it is gone from sight.
    Q_INVOKABLE void giveBack();

signals:
    void overlayChanged();

private:
    // The overlay other than this one that holds item, if any.
    const FocusReturn *holderOf(const QQuickItem *item) const;
    bool holds(const QQuickItem *item) const;

    QPointer<QQuickItem> m_overlay;
    QPointer<QQuickItem> m_kept;
};

} // namespace ordalis
