#include "page_key_filter.h"

#include "page_document.h"

#include <QKeyEvent>
#include <QWheelEvent>

namespace ordalis {

PageKeyFilter::PageKeyFilter(QObject *parent) : WebViewInputFilter(parent)
{}

bool PageKeyFilter::inEditableField() const
{
    return renderItem() && renderItem()->flags().testFlag(QQuickItem::ItemAcceptsInputMethod);
}

bool PageKeyFilter::backspaceIsBack(const QObject *watched, const QKeyEvent &key) const
{
    return m_backspaceGoesBack && key.key() == Qt::Key_Backspace && key.modifiers() == Qt::NoModifier
           && watched == renderItem() && !inEditableField() && view() && view()->property("canGoBack").toBool();
}

bool PageKeyFilter::leavesBackwards(const QObject *watched, const QKeyEvent &key) const
{
    return key.key() == Qt::Key_Backtab && watched == renderItem() && documentHoldsFocus(view());
}

bool PageKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Sent before the window's shortcuts are tried; accepted, the key
        // goes to the page as a plain key press.
        // The render item holds the focus while the page has the keys; the
        // view sees the same event again when it goes unaccepted.
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched != renderItem() || key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier)
            break;
        if (m_escape.pageTakesEscape(inEditableField())) {
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Escape)
            m_escape.otherInput();
        if (backspaceIsBack(watched, *key)) {
            emit backspaceBack();
            key->accept();
            return true;
        }
        if (leavesBackwards(watched, *key)) {
            if (QQuickItem *before = view()->nextItemInFocusChain(false);
                before && before != view() && !view()->isAncestorOf(before))
                before->forceActiveFocus(Qt::BacktabFocusReason);
            key->accept();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
    case QEvent::FocusOut:
        m_escape.otherInput();
        break;
    case QEvent::Wheel: {
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (!wheel->modifiers().testFlag(Qt::ControlModifier))
            break;
        // The engine would scroll; a browser zooms.
        emit zoomWheel(wheel->angleDelta().y());
        wheel->accept();
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ordalis
