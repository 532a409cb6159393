#pragma once
// The hint dialog of the stage being played: every unlocked hint with its number and
// text, then the first locked one as a button. Tapping it opens the unlock
// confirmation; its watch button plays a rewarded video ("StageHint"), and a video
// watched to the end unlocks the hint for good. A failed video opens the notice.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "src/pop/BasePop.h"

namespace rt {
class TextField;
}
class KaihoPop;
class NoAdPop;

class HintPop : public BasePop {
public:
    static constexpr const char* CLASS_NAME = "HintPop";
    static constexpr int BUTTON_HINT1 = 1, BUTTON_HINT2 = 2, BUTTON_HINT3 = 3;
    static constexpr int HINT_UNWATCHED = 1, HINT_RELEASED = 2;
    static constexpr int MAX_STAGE_HINT = 3;
    static constexpr const char* AD_EVENT = "StageHint";
    static std::vector<std::string> requiredNames();

    HintPop();
    void popOpen();
    bool playLoop();
    // The outcome of the rewarded video, once per request.
    void adCallBack(const std::string& result);
    void remove() override;

    KaihoPop* kaiho() const { return kaihoPop.get(); }
    NoAdPop* noAd() const { return noAdPop.get(); }
    rt::MovieClip* hintButton(int i) const { return hintButtons[size_t(i)].get(); }
    int hintStat(int i) const { return hintStats[size_t(i)]; }
    int selectedHint() const { return selectHintNo; }

private:
    void checkHintBox();

    std::shared_ptr<KaihoPop> kaihoPop;
    std::shared_ptr<NoAdPop> noAdPop;
    int stageNo = 0;
    int selectHintNo = 0;
    int saveKanriNo = 0;
    int hintNum = 0;
    std::array<int, MAX_STAGE_HINT + 1> hintStats{};
    std::array<std::shared_ptr<rt::MovieClip>, MAX_STAGE_HINT + 1> hintButtons{};
    std::array<std::shared_ptr<rt::TextField>, MAX_STAGE_HINT + 1> hintNoTxts{}, hintHintTxts{};
};
