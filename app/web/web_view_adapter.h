#pragma once

#include "base/repeat_limited_log.h"
#include "live_region_relay.h"
#include "navigation_policy.h"
#include "platform/web_view_commands.h"
#include "user_activation.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

#include <QQmlWebChannel>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNavigationRequest>

namespace ordalis {

class PageChannel;
struct FrameReport;

// Sits between the engine's QML web view (ShellWebView.qml) and the C++
// controller that owns the page: forwards the view's events to the
// controller and carries out the controller's commands on the view.
class WebViewAdapter : public QObject, public WebViewCommands
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQmlWebChannel *webChannel READ webChannel CONSTANT)
    // The script world the channel lives in: not the page's own.
    Q_PROPERTY(int webChannelWorld READ webChannelWorld CONSTANT)
    Q_PROPERTY(QUrl documentUrl READ documentUrl WRITE setDocumentUrl NOTIFY documentUrlChanged)
    // The view's history, as the view has it.
    Q_PROPERTY(bool canGoBack READ canGoBack WRITE setCanGoBack NOTIFY historyChanged)
    Q_PROPERTY(bool canGoForward READ canGoForward WRITE setCanGoForward NOTIFY historyChanged)

public:
    explicit WebViewAdapter(QObject *parent = nullptr);
    ~WebViewAdapter() override;

    // The controller that receives this view's events (not owned).
    void setEvents(WebViewEvents *events) { m_events = events; }

    QList<Channel> channels() const { return m_channels; }
    // Channels exposed to the page as window.<NAME>.postMessage(text).
    void setChannels(const QList<Channel> &channels);
    QQmlWebChannel *webChannel() const { return m_webChannel; }
    static int webChannelWorld();

    // Scripts for the view's user script collection (QML assigns them).
    Q_INVOKABLE QVariantList userScripts() const;

    // WebViewCommands
    void load(const QUrl &url, const QByteArray &acceptLanguage = {}) override;
    void loadUnprompted(const QUrl &url, const QByteArray &acceptLanguage) override;
    void reload() override;
    void stop() override;
    void runScript(const QString &source, ScriptCallback done = {}) override;
    void clearCaches() override;
    QUrl documentUrl() const override { return m_documentUrl; }
    void setDocumentUrl(const QUrl &url);
    bool canGoBack() const override { return m_canGoBack; }
    bool canGoForward() const override { return m_canGoForward; }
    void setCanGoBack(bool can);
    void setCanGoForward(bool can);
    void goBack() override;
    void goForward() override;

    // Called by the QML view.
    Q_INVOKABLE void navigationRequested(QWebEngineNavigationRequest *request);
    // userInitiated: the engine's own word that a user's action opened it.
    Q_INVOKABLE void newWindowRequested(const QUrl &url, bool userInitiated);
    Q_INVOKABLE void loadingChanged(const QWebEngineLoadingInfo &info);
    Q_INVOKABLE void scriptFinished(int id, const QVariant &result);
    // securityOrigin: the origin of the document (or frame) that asked.
    Q_INVOKABLE void dialogRequested(int id, int kind, const QString &message, const QString &defaultText,
                                     const QUrl &securityOrigin);
    // The user pressed a button or a key on the view.
    Q_INVOKABLE void noteUserInput() { m_activation.grant(); }
    // The page asked to print (window.print()): decided once its document
    // has said whether it had the user's activation (printDecided).
    Q_INVOKABLE void pagePrintRequested();
    // The user pressed at (x, y), in the page's CSS pixels: finds out
    // whether inside a frame, and whether that frame is another site's.
    Q_INVOKABLE void notePress(qreal x, qreal y);
    // Uses up the user's recent input on the view for what only a user may
    // start; false when there was none.
    Q_INVOKABLE bool takeUserActivation() { return m_activation.consume(); }
    Q_INVOKABLE void renderProcessTerminated(int status, int exitCode);

    // The engine's download of url came from this view: true when the user
    // asked for it here (a click, or a navigation the user started whose
    // response is the file), using that up. Tells the controller.
    bool admitDownload(const QUrl &url);
    // The user asked for url's file from the app's own menu: its download
    // is theirs (once).
    void expectDownload(const QUrl &url) { m_downloadGesture = url; }
    // The user chose to open a link of the page in the desktop's browser.
    void openLinkInBrowser(const QUrl &url);

    // Called by a channel object when its page posts. Passes the message on
    // only from the service's own documents and within the channel's size
    // limit (channelMessageLimit).
    // sender: the document that posted it, as the channel's own script
    // world in that document tells it.
    void channelMessage(Channel channel, const QString &message, const DocumentRef &sender);
    // The page's side of the channel refused a message of length code
    // units as too long for it (channelMessageLimit), before sending it.
    void channelMessageOversized(Channel channel, qsizetype length, const DocumentRef &sender);
    // The page's side of the channel refused count messages of sender, a
    // document that may not use it, before sending them.
    void channelMessagesRefused(Channel channel, int count, const DocumentRef &sender);

signals:
    // The channels changed: the view installs the scripts that give them.
    void channelsChanged();
    // A live region of the page said something (bounded, see LiveRegionRelay).
    void liveRegionSaid(const QString &text);
    // A channel message passed the origin and size checks and goes to the
    // controller now; for observers (the benchmarks count a burst here).
    void channelMessageAccepted(ordalis::Channel channel, const QString &message);
    void documentUrlChanged();
    void historyChanged();
    // Commands for the QML view.
    void loadRequested(const QUrl &url);
    void reloadRequested();
    void stopRequested();
    // A step in the view's history: -1 back, +1 forward.
    void historyStepRequested(int step);
    void scriptRequested(int id, const QString &source);
    void dialogAnswered(int id, bool accepted, const QString &text);
    // A page's print: userActivation is the printing document's own.
    void printDecided(bool userActivation);

private:
    // The user's last input on the view, as the trust rules read it.
    UserInput userInput() const;
    // The document on show in the main frame.
    DocumentRef shownDocument() const;
    // Takes up the user's input and writes the lines a verdict asks for.
    void noteVerdict(const ViewVerdict &verdict);
    // Carries out a held or refused move of the whole page: loaded as the
    // user's, or shown in the desktop's browser.
    void movePage(const ViewVerdict &verdict, const QUrl &url);
    // What a document of the view said of its activation.
    void frameReported(const FrameReport &report);
    // Uses up a document's report that it started a navigation to url with
    // its activation; false when there is none.
    bool takeNavigationGrant(const QUrl &url);
    bool hasNavigationGrant(const QUrl &url);
    void decidePrint();
    // The service's own document is on show, and no navigation replaces it.
    bool serviceDocumentShown() const;
    // Stops a refused main-frame load's start and abort from reaching the
    // controller; its announced language header goes with it.
    void dropRefusedLoad(const QUrl &url);
    // Whether the document that sent a channel's message is the service's
    // current one; logs the refusal of the message when not.
    bool isFromService(Channel channel, const DocumentRef &sender);
    // The trust verdict on a message of sender; takes a newer sender for the
    // current document.
    ChannelVerdict screenSender(Channel channel, const DocumentRef &sender, bool refusedBySender);

    WebViewEvents *m_events = nullptr;
    UserActivation m_activation;
    InputPlace m_pressTarget = InputPlace::None;
    int m_pressGeneration = 0;
    // A move of the whole page to another site that came before the press
    // that started it was placed.
    QUrl m_pageMoveAwaitingPress;
    // The user clicked in a frame of another site in the document on show.
    bool m_foreignFrameClicked = false;
    // The same for the document before the load under way.
    bool m_foreignFrameClickedBefore = false;
    // The main-frame navigation in flight was started by the user.
    bool m_navigationGesture = false;
    // The app's next load was asked for by a user's action.
    bool m_nextLoadByUser = true;
    // The decided main-frame navigation whose document is not shown yet.
    QUrl m_pendingNavigation;
    // The last main-frame navigation the user started (through its server
    // redirects), until it shows a document: its response may be a download.
    // Kept past the load's end: the engine reports the load aborted (-999)
    // first and hands over the download some time later.
    QUrl m_downloadGesture;
    // Dialogs of the document on show: when the last one closed, and
    // whether the user silenced them.
    QElapsedTimer m_sinceLastDialog;
    bool m_dialogsSilenced = false;
    QList<Channel> m_channels;
    // The newest document that posted on the channels, and whether a
    // main-frame navigation is replacing it.
    DocumentRef m_channelDocument;
    bool m_documentLeaving = false;
    QQmlWebChannel *m_webChannel = nullptr;
    LiveRegionRelay m_liveRegions;
    QList<PageChannel *> m_channelObjects;
    QUrl m_documentUrl;
    bool m_canGoBack = false;
    bool m_canGoForward = false;
    int m_lastScriptId = 0;
    QHash<int, ScriptCallback> m_pendingScripts;
    // Main-frame address just refused, whose start/abort reports are dropped.
    QUrl m_refusedUrl;
    // The target of a redirect out of the app that was refused, until its
    // load ends, and the address that load started with.
    QUrl m_refusedRedirect;
    QUrl m_startedUrl;
    // What a page or a frame was refused (channel messages, navigations,
    // launches, windows, downloads): one trying in a loop costs a line a
    // second. Written from const checks too.
    mutable RepeatLimitedLog m_refusals;
    // What the documents' frame guards report with: only their world knows it.
    QString m_frameToken;
    // Navigations documents started with their own activation, newest last.
    struct Grant
    {
        QUrl url;
        QElapsedTimer age;
    };
    QList<Grant> m_navigationGrants;
    // The last print report, and a page's print waiting for it.
    std::optional<Grant> m_printReport;
    bool m_printActivated = false;
    bool m_printWaiting = false;
    QTimer m_printWait;
    // When the service's page last opened a link outside without a click.
    QElapsedTimer m_sinceFreeLaunch;
};

} // namespace ordalis
