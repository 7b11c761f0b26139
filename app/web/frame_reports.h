#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

#include <functional>

namespace ordalis {

// What a document of a view says of the user's activation in it, as the
// engine keeps it for that frame (a click or key in it or in a frame it
// holds): used for a navigation it starts, or for its window.print().
struct FrameReport
{
    enum class Kind { Navigation, Print };
    Kind kind = Kind::Navigation;
    // The navigation's target, or the printing document.
    QUrl url;
    // The document had an activation of its own and used it up for this.
    bool activated = false;
    // The reporting document's origin, as the engine says.
    QString origin;
};

// The "mtframe:" scheme: the frame guard that every document of a view runs
// in a script world of its own reports there. A report carries its view's
// token, which only that world knows (pages never see it), so a page cannot
// make up an activation it did not have.
class FrameReports final : public QWebEngineUrlSchemeHandler
{
public:
    static constexpr char kScheme[] = "mtframe";
    using Receiver = std::function<void(const FrameReport &)>;

    // Before the web engine starts.
    static void registerScheme();
    static FrameReports &instance();

    // A view's token: its reports go to receive while view lives.
    QString enlist(QObject *view, Receiver receive);

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    FrameReports() = default;

    struct Entry
    {
        QPointer<QObject> view;
        Receiver receive;
    };
    QHash<QString, Entry> m_views;
};

} // namespace ordalis
