#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWebEngineLoadingInfo>

#include <optional>

namespace ordalis::bench {

// Watches one QML web view (WebEngineView) through its own signals and
// stamps, on the bench clock, the first successful load, the first failed
// one and the first non-empty title seen after the watch began.
class LoadWatch : public QObject
{
    Q_OBJECT

public:
    explicit LoadWatch(QObject *webView, QObject *parent = nullptr);

    // False when the object is not a web view with the expected signals.
    bool attached() const { return m_attached; }

    std::optional<double> succeededAt() const { return m_succeeded; }
    std::optional<double> failedAt() const { return m_failed; }
    std::optional<double> titledAt() const { return m_titled; }
    QUrl succeededUrl() const { return m_succeededUrl; }
    QString title() const { return m_title; }
    bool finished() const { return m_succeeded || m_failed; }

private slots:
    void onLoadingChanged(const QWebEngineLoadingInfo &info);
    void onTitleChanged();

private:
    QPointer<QObject> m_view;
    bool m_attached = false;
    std::optional<double> m_succeeded;
    std::optional<double> m_failed;
    std::optional<double> m_titled;
    QUrl m_succeededUrl;
    QString m_title;
};

} // namespace ordalis::bench
