#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>

#include <optional>

class QQuickWindow;

namespace ordalis {

// Sets up the app's single window and shows it: its name for the desktop,
// its phone-like 9:16 shape over the screen's usable height, its minimum
// size, and F11 for full screen.
//
// The shape is set when the window is set up and once more when the window
// manager first reports its frame (only then is it known, and the frame is
// part of what must fit on the screen). From then on size and place are the
// user's: maximised, full screen, tiled or resized, the window is never
// fitted again.
class MainWindow : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMinimumWidth = 375;
    static constexpr int kMinimumHeight = 500;

    explicit MainWindow(QQuickWindow *window, QObject *parent = nullptr);

    void mtAjustarAlto();
    // Full screen, or back to the state before it (maximised or not).
    void toggleFullScreen();
    // The shape still waits for the window manager's frame.
    bool awaitingFrame() const { return m_awaitingFrame; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The set-up's fits, while the user has not taken the window over.
    void fitDuringSetUp();

    QPointer<QQuickWindow> m_window;
    bool m_awaitingFrame = true;
    // What the compositor leaves to a maximised window, where Qt cannot tell.
    std::optional<QSize> m_compositorUsableSize;
};

} // namespace ordalis
