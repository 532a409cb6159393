#pragma once
// What the two house-advertisement page loaders share: the web view, the page
// address with its random suffix, the judgement of a loaded page by its title and
// the routing of the page's links (pages of the allowed advertising network open in
// the view, links out of the loaded page open in the system browser).
#include <functional>
#include <memory>
#include <string>

#include "common/NativeWebViewPackage.h"
#include "rt/geom.h"

class HouseAdLoader {
public:
    virtual ~HouseAdLoader();

    // A page fails when its title is empty, or holds "404", "Not" or "ページが" after
    // its first character.
    static bool isFailedTitle(const std::string& title);
    // The host fragment of the outside advertising network whose pages may open inside
    // the view: the setting ZARVIK5_INVIEW_AD_HOST, none when it is not set.
    static std::string allowedAdNetworkHost();
    // The runtime's major version from the descriptor's namespace, 0 when unreadable.
    static int airVer();
    // The design stage widened or lengthened to the screen's proportions (kept as it
    // is on a Windows desktop): what a house advertisement can cover.
    static rt::Point visibleSize();

    std::shared_ptr<NativeWebViewPackage> webView;
    std::string adUrl;
    std::string adUrl_ram;
    int ngFlg = 99;
    int adX = 0, adY = 0, adW = 0, adH = 0;
    int startFlg = 0;
    int setFlg = 0;
    int compFlg = 0;
    std::string language;

    // The clip's handlers of a shown page and of a failed one.
    std::function<void()> onComplete, onError;

    void _createWebView();
    // Releases the view (not the web-view service).
    void _deleteWebView();
    // Back from a pause: a page that failed is loaded again, a shown page shown again.
    void _onActive();

protected:
    HouseAdLoader(const char* viewType, int parkY) : viewType_(viewType), parkY_(parkY) {}
    // Loads adUrl with a new random suffix; a load that throws counts as a failed page.
    void loadPage();
    void showView();
    void park(int y);
    void failed();
    // The view's complete event: the page is judged by its title.
    virtual void onPageComplete();

private:
    void onLocationChanging(rt::Event& e);
    const char* viewType_;
    int parkY_;
    rt::ListenerId completeId_ = 0, errorId_ = 0, changingId_ = 0;
};
