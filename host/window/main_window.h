#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>

class QQuickWindow;

namespace ordalis {

// Gives the app's single window its phone-like 9:16 shape over the screen's
// usable height and its minimum size.
//
// A window manager reports its frame only after the window is mapped, and
// the frame is part of what must fit on the screen: the shape is computed
// again whenever the frame the window manager reports changes, and when the
// window moves to another screen.
class MainWindow : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMinimumWidth = 375;
    static constexpr int kMinimumHeight = 500;

    explicit MainWindow(QQuickWindow *window, QObject *parent = nullptr);

    void mtAjustarAlto();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QQuickWindow> m_window;
    QMargins m_marginsUsed;
};

} // namespace ordalis
