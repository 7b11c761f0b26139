#pragma once

#include <QObject>
#include <QPointer>

class QQuickWindow;

namespace ordalis {

// Gives the app's single window its phone-like 9:16 shape over the screen's
// usable height and its minimum size.
class MainWindow : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMinimumWidth = 375;
    static constexpr int kMinimumHeight = 500;

    explicit MainWindow(QQuickWindow *window, QObject *parent = nullptr);

    void mtAjustarAlto();

private:
    QPointer<QQuickWindow> m_window;
};

} // namespace ordalis
