#pragma once

// The engine's private download header (see download_request_view.cpp)
// includes an engine-internal header that Debian does not ship, for one
// name: the type of an update's argument, in a method the app never calls.
// Only that name is declared here; the layout of the request's private part
// does not depend on it, and nothing of it is compiled into the app.
namespace QtWebEngineCore {
class ProfileAdapterClient
{
public:
    struct DownloadItemInfo;
};
} // namespace QtWebEngineCore
