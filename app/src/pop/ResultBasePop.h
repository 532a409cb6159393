#pragma once
// The result screen laid over the frozen stage at an ending: the character clip of the
// ending in the logo, the earned card sliding in, the stage's missing cards, the
// rectangle advertisement, then back-to-select and retry, and after a GOOD ending share
// and friend link, after a BAD one the hints. It never closes; the player leaves it by
// a scene change. Requests for the game scene's hint and share dialogs travel in
// popOrderFlg: 1 hint, 2 share the stage, 100 + album number share that card.
//
// The game scene calls initBase once, playLoop every frame (also before startAnim),
// reads and clears popOrderFlg after it, startAnim after its end-of-stage delay, and
// remove when it goes.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "rt/core/symbol_clip.h"

namespace rt {
class TextField;
}
class CardAcquisitionInfo;
class LineAtPop;
class Main;
class StickerMC;
class StickerPop;

class ResultBasePop : public rt::SymbolClip {
public:
    static constexpr int BUTTON_SELECT = 1, BUTTON_RETRY = 2, BUTTON_COLLECTION = 3, BUTTON_HINT = 4, BUTTON_SHARE = 5,
                         BUTTON_LINE = 6, BUTTON_SEAL_STATUS = 8;
    static constexpr int STAT_FADE_IN = 1, STAT_STICKER_ANIM = 2, STAT_BUTTON_DISP_DELAY = 3, STAT_BUTTON_RECEPTION = 4;
    static constexpr int SEAL_STATUS_EXIST = 1, SEAL_STATUS_NOT_EXIST = 2;
    static constexpr double FADE_STEP = 0.07;
    static constexpr double NO_HINT_BUTTON_RAISE = 70;
    static constexpr int POP_OPEN_HINT = 1, POP_OPEN_SHARE = 2, SHARE_STICKER_BASE = 100;
    static constexpr const char* RESULT_GOOD = "GOOD";
    static constexpr const char* RESULT_BAD = "BAD";

    static std::vector<std::string> commonNames();

    void initBase(const std::string& kind, int resultNo);
    void startAnim();
    void playLoop();
    bool isOpen() const { return animStat > 0; }
    void startAd();
    void remove();

    int popOrderFlg = 0;

    // What the screen shows, for its owner and tests.
    int stat() const { return animStat; }
    const std::vector<int>& shownStickers() const { return resultStickers; }
    const std::vector<int>& missingStickers() const { return unobtainedStickers; }
    int newCount() const { return newStickerNum; }
    StickerPop* stickerPop() const { return stickerPop_.get(); }
    rt::MovieClip* characterHolder() const;
    std::string characterClipName() const { return charName_; }

protected:
    ResultBasePop(const std::string& symbol, const std::vector<std::string>& requiredNames, bool good);

    int stageSelectNo = 0;
    std::string stageTag;

private:
    void startStickerAnim();
    void buttonDisp();
    void leave();
    void registerButton(const std::shared_ptr<rt::DisplayObjectContainer>& b, int code);

    const bool good_;
    int collectionAnimCnt = 0;
    int collectionAnimMax = 31;
    std::array<double, 32> collectionAnimPoss{};
    std::string resultMode;
    int buttonFlg = 0;
    int animStat = 0;
    int delayCnt = 0;
    int adDispFlg = 0;
    int newStickerNum = 0;
    int stickerNum = 0;
    std::vector<int> resultStickers;
    std::vector<int> unobtainedStickers;
    std::string charName_;
    bool startAdDone_ = false;

    Main* main = nullptr;
    std::shared_ptr<rt::MovieClip> titleLogo_, titleLogo2_, sealFrame_;
    std::shared_ptr<rt::DisplayObjectContainer> charHolder_, backGround_, collection_, collectionNum_, adFrame_, adDummy_;
    std::shared_ptr<rt::MovieClip> newMark_;
    std::shared_ptr<StickerMC> cell_;
    std::shared_ptr<rt::TextField> collectionNumTxt_, remainingTxt_;
    std::shared_ptr<CardAcquisitionInfo> sealStatus_;
    std::shared_ptr<rt::DisplayObjectContainer> select_, retry_, share_, line_, hint_, lastRetry_;
    std::vector<std::shared_ptr<rt::DisplayObjectContainer>> buttons_;
    std::shared_ptr<StickerPop> stickerPop_;
    std::shared_ptr<LineAtPop> lineAtPop_;
};
