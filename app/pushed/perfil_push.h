#pragma once

#include "pushed_page.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace ordalis {

// A page pushed above the profile tab. The twin of MtWebViewPush with the
// profile side's rules: its first load carries Accept-Language, it pushes
// further pages of its kind even while covered, and its pop (by the back
// control, a swipe or any other way) vibrates and reloads the profile tab
// exactly once through mtVibrar.
// The base is named with its namespace: the QML type registrar of Qt 6.4
// drops an unqualified one, and the QML tooling then misses its properties.
class PerfilPush : public ordalis::PushedPage
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit PerfilPush(QObject *parent = nullptr);

    // The page's pop action; runs at most once.
    void mtVibrar();

protected:
    QByteArray firstLoadAcceptLanguage() const override;
    StyleVariant styleVariant() const override { return StyleVariant::C; }
    void back() override;

    // The pop guard's report that the page was popped. A page that was a
    // download never showed: the page below stays as it was.
    void didPop() override
    {
        if (!leftForDownload())
            mtVibrar();
    }

private:
    bool m_popVibrated = false;
};

} // namespace ordalis
