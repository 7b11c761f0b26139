#pragma once

#include "base/mt_signal.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "tabs.h"

namespace ordalis {

// True when the tab bar must not be drawn for this URL.
bool tabBarHiddenFor(const QString &currentUrl, const QString &serviceOrigin);

// State of the native bottom tab bar: visibility, labels and the avatar that
// the view draws. It takes its parameters from its tab host at every redraw.
class BottomTabs : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ordalis::Tabs *host READ host WRITE setHost NOTIFY hostChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY changed)
    Q_PROPERTY(QString currentUrl READ currentUrl NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString exploreLabel READ exploreLabel NOTIFY changed)
    Q_PROPERTY(QString profileLabel READ profileLabel NOTIFY changed)
    Q_PROPERTY(AvatarContent avatarContent READ avatarContent NOTIFY changed)
    Q_PROPERTY(QUrl avatarUrl READ avatarUrl NOTIFY changed)
    Q_PROPERTY(QString avatarInicial READ avatarInicial NOTIFY changed)
    Q_PROPERTY(QColor initialColor READ initialColor NOTIFY changed)
    Q_PROPERTY(bool hayTurnos READ hayTurnos NOTIFY changed)
    Q_PROPERTY(bool pictureFailed READ pictureFailed WRITE setPictureFailed NOTIFY changed)

public:
    enum class AvatarContent { Picture, InitialBox, DefaultPicture };
    Q_ENUM(AvatarContent)

    static constexpr auto kDefaultPicture = u"assets/avatar-2.jpg";

    explicit BottomTabs(QObject *parent = nullptr);
    ~BottomTabs() override;

    Tabs *host() const { return m_host; }
    void setHost(Tabs *host);

    int currentIndex() const { return m_currentIndex; }
    QString currentUrl() const { return m_currentUrl; }
    bool shown() const { return m_shown; }
    QString exploreLabel() const { return m_exploreLabel; }
    QString profileLabel() const { return m_profileLabel; }
    AvatarContent avatarContent() const;
    QUrl avatarUrl() const;
    QString avatarInicial() const;
    QColor initialColor() const;
    bool hayTurnos() const;
    bool pictureFailed() const { return m_pictureFailed; }
    // The view reports a picture that did not load; the fallback is shown.
    void setPictureFailed(bool failed);

    // Draws the bar with the given parameters (called by the host's redraws).
    void redraw(int currentIndex, const QString &currentUrl);

    // A tap on item index, forwarded to the host whatever the selection.
    Q_INVOKABLE void tap(int index);

signals:
    void hostChanged();
    void changed();

private:
    void mtAvatarRefrescar();
    void copyAvatarState();
    void redrawFromHost();

    QPointer<Tabs> m_host;
    QMetaObject::Connection m_hostConnection;
    ScopedListener<int> m_avatarListener;
    int m_currentIndex = 0;
    QString m_currentUrl;
    bool m_shown = false;
    QString m_exploreLabel;
    QString m_profileLabel;
    // The bar's own copies of the avatar URL and the session flag.
    std::optional<QString> m_avatarUrl;
    bool m_sesionActiva = false;
    bool m_pictureFailed = false;
};

} // namespace ordalis
