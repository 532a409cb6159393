#pragma once
// The house full-screen advertisement: the maker's page of its other apps in a web
// view inside a drawn frame over a dimmed screen. It waits 3000 ms for the page; a
// page not shown by then closes it, a failed page makes it vanish. Links open in the
// system browser.
#include <functional>
#include <memory>
#include <string>

#include "common/AdZengamen.h"
#include <vector>

#include "rt/core/symbol_clip.h"
#include "rt/sys/context.h"

#include "Main.h"

class Zengamen : public rt::SymbolClip {
public:
    static constexpr const char* CLASS_NAME = "Zengamen";
    static std::vector<std::string> requiredNames() {
        return {"mc_haikei", "mc_adFrame", "mc_adFrame.button_close", "mc_adDummy", "anim_loading"};
    }
    static constexpr const char* VERSION = "2.0.2";
    static constexpr int STAT_NOT_COMMUNICATING = 0;
    static constexpr int STAT_CONNECTING = 1;
    static constexpr int STAT_SUCCESS = 2;
    static constexpr int STAT_FAILURE = 9;
    static constexpr int TIMEOUT_MS = 3000;

    using StopCallback = std::function<void(int flg)>;

    explicit Zengamen(Main* mainIns = Main::getInstance(), rt::DisplayObjectContainer* targetStage = nullptr,
                      const std::string& domain = "", int appID = 241, const std::string& vNo = "",
                      const std::string& lang = "ja");
    ~Zengamen() override;

    void _start();
    void call_zengamen_stop(int flg);
    void set_alpha(double value = 0.6);
    void _remove();
    void setCompleteCallback(std::function<void()> f) { zengamenCompleteCallback = std::move(f); }
    void setFailedCallback(std::function<void()> f) { zengamenFailedCallback = std::move(f); }
    void setStopCallback(StopCallback f) { zengamenStopCallback = std::move(f); }
    void _complete();
    void _error();
    void onClose();
    void _chudan() { adZengamen->_chudan(); }
    void _onActive() { adZengamen->_onActive(); }
    bool isStart() const { return adZengamen->startFlg == 1; }
    const char* version() const { return VERSION; }

    // Releases the page's web view (the facade drops the clip).
    void releaseWebView() { adZengamen->_deleteWebView(); }

    std::unique_ptr<AdZengamen> adZengamen;
    Main* main;
    int stat = STAT_NOT_COMMUNICATING;
    int timerFlg = 0;
    std::string language;
    std::shared_ptr<rt::MovieClip> mc_haikei, mc_adFrame, anim_loading;
    rt::DisplayObjectPtr mc_adDummy, button_close;

private:
    void park();
    std::shared_ptr<rt::Timer> timer_;
    rt::ListenerId timerId_ = 0, closeId_ = 0;
    std::function<void()> zengamenCompleteCallback, zengamenFailedCallback;
    StopCallback zengamenStopCallback;
};
