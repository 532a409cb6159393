#pragma once
// The house app wall: the maker's page of its other apps in a web view that fills
// most of the screen, under a title, with a close button, over a background. It has
// no time-out; a failed page leaves the wall open with its loading animation.
#include <functional>
#include <memory>
#include <string>

#include "common/AdAppJisha.h"
#include <vector>

#include "Main.h"
#include "rt/core/symbol_clip.h"

namespace rt {
class BitmapData;
}

class Appjisha : public rt::SymbolClip {
public:
    static constexpr const char* CLASS_NAME = "Appjisha";
    static std::vector<std::string> requiredNames() {
        return {"mc_haikei", "mc_blackCover", "mc_moji", "mc_in", "button_close", "anim_loading"};
    }
    static constexpr const char* VERSION = "2.0.2";
    static constexpr int STAT_SUCCESS = 2;
    static constexpr int STAT_FAILURE = 9;

    using StopCallback = std::function<void(int flg)>;

    // Builds the wall and parks it among the root's children.
    static std::shared_ptr<Appjisha> create(Main* mainIns, rt::DisplayObjectContainer* targetStage,
                                            const std::string& domain, int appID, const std::string& vNo, int mode,
                                            std::shared_ptr<rt::BitmapData> haikeiBmd,
                                            std::shared_ptr<rt::BitmapData> closeBmd,
                                            std::shared_ptr<rt::BitmapData> mojiBmd, const std::string& lang = "ja");
    explicit Appjisha(Main* mainIns = Main::getInstance(), rt::DisplayObjectContainer* targetStage = nullptr,
                      const std::string& domain = "", int appID = 241, const std::string& vNo = "", int mode = 1,
                      std::shared_ptr<rt::BitmapData> haikeiBmd = nullptr,
                      std::shared_ptr<rt::BitmapData> closeBmd = nullptr,
                      std::shared_ptr<rt::BitmapData> mojiBmd = nullptr, const std::string& lang = "ja");

    void _start();
    void call_stop(int flg);
    void _remove();
    void setCompleteCallback(std::function<void()> f) { jishaCompleteCallback = std::move(f); }
    void setFailedCallback(std::function<void()> f) { jishaFailedCallback = std::move(f); }
    void setStopCallback(StopCallback f) { jishaStopCallback = std::move(f); }
    void _complete();
    void _error();
    void onClose();
    void _chudan() { adAppJisha->_chudan(); }
    void _onActive() { adAppJisha->_onActive(); }
    bool isStart() const { return adAppJisha->startFlg == 1; }
    const char* version() const { return VERSION; }
    // Releases the page's web view (the facade drops the clip).
    void releaseWebView() { adAppJisha->_deleteWebView(); }

    std::unique_ptr<AdAppJisha> adAppJisha;
    Main* main;
    int stat = 0;
    std::string language;
    std::shared_ptr<rt::MovieClip> mc_haikei, mc_blackCover, mc_moji, mc_in, button_close, anim_loading;

private:
    rt::ListenerId closeId_ = 0;
    std::function<void()> jishaCompleteCallback, jishaFailedCallback;
    StopCallback jishaStopCallback;
};
