#pragma once
// One page of the stage select: up to six stage tiles. It slides in and out, routes the
// page's touches to its tiles, reports a tapped tile, starts the clear stamps and the
// opening flips of its tiles and tells when they have ended.
#include <memory>
#include <string>
#include <vector>

#include "rt/core/symbol_clip.h"
#include "rt/geom.h"

class AnimHelperManager;
class StageFrameBase;

class SelectPageBase : public rt::SymbolClip {
public:
    static constexpr int TOUCH_DOWN = 1;
    static constexpr int TOUCH_UP = 2;
    static constexpr int TOUCH_MOVE = 3;

    SelectPageBase(const std::string& symbol, int stagePerPage);
    ~SelectPageBase() override;

    void setPageInit(int no);
    void play_loop();
    void remove();
    void hidePage();
    void startFirstMove();
    void startRightDispMove();
    void startLeftDispMove();
    void startRightHideMove();
    void startLeftHideMove();
    void mouseEnabledActive();
    void startStageSelectAnim(int slot);
    void stopSelectAnimAll();
    bool confirmClearAnimAdvance() const;
    bool clearAnimCheck();
    bool confilmKaihoAnimAdvance() const;
    int kaihoAnimCheck();
    bool isNotClearLeastOne() const;
    bool isMove() const;
    bool isClearAnim() const { return clearAnimActive > 0; }
    bool isKaihoAnim() const { return kaihoAnimActive > 0; }
    bool isActive() const { return active > 0; }

    // The tile of a slot (1 to the page's tile count), or null.
    StageFrameBase* tile(int slot) const;
    int tileCount() const { return int(stageFrames.size()); }

    int selectNotifi = 0;
    int stagePerPage;
    int pageNo = 0;
    int selectStageNo = 0;
    double centerDispPosX = 0, rightHidePosX = 0, leftHidePosX = 0;

protected:
    // Prepares a back decoration (BackDecorationBase) the page's drawing holds; the
    // shipped pages hold none, so here it does nothing.
    virtual void backDecorationInit() {}

private:
    void slideTo(double x, double factor);
    void dispFrom(double x);
    void hideTo(double x);
    int active = 0;
    int clearAnimActive = 0;
    int kaihoAnimActive = 0;
    std::vector<std::shared_ptr<StageFrameBase>> stageFrames;  // slot i at index i - 1
    std::unique_ptr<AnimHelperManager> animHelper;
    int touchFlg = 0;
    rt::Point touchPos;
    // A release that a later press of the same frame took `touchFlg` from: the tiles
    // still hear it first, or the tile it ends would answer the next release too.
    bool touchUpPending = false;
    rt::Point touchUpPos;
};

// The seven drawn pages; they differ only in the tiles their drawings place.
template <const char* Name, int PerPage>
class SelectPageOf : public SelectPageBase {
public:
    static constexpr const char* CLASS_NAME = Name;
    SelectPageOf() : SelectPageBase(Name, PerPage) {}
};

inline constexpr char kSelectPage1[] = "SelectPage1";
inline constexpr char kSelectPage2[] = "SelectPage2";
inline constexpr char kSelectPage3[] = "SelectPage3";
inline constexpr char kSelectPage4[] = "SelectPage4";
inline constexpr char kSelectPage5[] = "SelectPage5";
inline constexpr char kSelectPage6[] = "SelectPage6";
inline constexpr char kSelectPage7[] = "SelectPage7";
using SelectPage1 = SelectPageOf<kSelectPage1, 6>;
using SelectPage2 = SelectPageOf<kSelectPage2, 6>;
using SelectPage3 = SelectPageOf<kSelectPage3, 6>;
using SelectPage4 = SelectPageOf<kSelectPage4, 6>;
using SelectPage5 = SelectPageOf<kSelectPage5, 6>;
using SelectPage6 = SelectPageOf<kSelectPage6, 1>;
using SelectPage7 = SelectPageOf<kSelectPage7, 1>;
