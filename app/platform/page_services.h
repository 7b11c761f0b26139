#pragma once

namespace ordalis {

class Connectivity;
class Haptics;
class UrlLauncher;
class PageNavigator;
class JsDialogPresenter;
class ShareSheet;

// The platform services a page controller uses; tests hand in fakes.
struct PageServices
{
    Connectivity *connectivity = nullptr;
    Haptics *haptics = nullptr;
    UrlLauncher *urlLauncher = nullptr;
    PageNavigator *navigator = nullptr;
    JsDialogPresenter *dialogs = nullptr;
    ShareSheet *shareSheet = nullptr;
};

} // namespace ordalis
