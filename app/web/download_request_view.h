#pragma once

class QObject;
class QWebEngineDownloadRequest;

namespace ordalis {

// The web view (ShellWebView) a download came from, or nullptr when the
// engine knows none: the frame that started it was gone (removed, or its
// page reloaded) by the time the answer turned into a download.
QObject *downloadRequestView(const QWebEngineDownloadRequest *request);

} // namespace ordalis
