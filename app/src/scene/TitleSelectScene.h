#pragma once
// The title and stage-select scene: the title overlay under the seven select pages, a
// header, two page arrows and a page indicator. Until the start tap the title shows
// alone; then the select screen slides in, plays the pending clear stamps and openings
// of its page, pages, selects and starts stages, opens its notices and dialogs.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "rt/geom.h"
#include "src/scene/SceneBase.h"

class AnimHelperManager;
class CardCompletePop;
class ClearPop;
class InfoPop;
class RegardingAdPop;
class ReviewPop;
class SelectPageBase;
class SettingPop;
class TitleMC;

class TitleSelectScene : public SceneBase {
public:
    static constexpr const char* CLASS_NAME = "TitleSelectScene";
    static std::vector<std::string> requiredNames();

    static constexpr int STAT_TITLE = 1;
    static constexpr int STAT_SELECT_MOVE = 2;
    static constexpr int STAT_CLEAR_CHECK = 3;
    static constexpr int STAT_CLEAR_END_DELAY = 4;
    static constexpr int STAT_KAIHO_CHECK = 5;
    static constexpr int STAT_KAIHO_END_DELAY = 6;
    static constexpr int STAT_SELECT_PAGE_MOVE = 7;
    static constexpr int STAT_SELECT = 8;
    static constexpr int BUTTON_LEFT = 1;
    static constexpr int BUTTON_RIGHT = 2;
    static constexpr int BUTTON_SOUND = 11;
    static constexpr int BUTTON_PICTORIAL = 12;
    static constexpr int BUTTON_JISYA = 13;
    static constexpr int PAGE_COUNT_DRAWN = 7;

    TitleSelectScene();
    ~TitleSelectScene() override;

    void _start() override;
    void _remove() override;
    void _delete() override;
    // The back key: the question whether to end the application, at once, in every state,
    // on top of any dialog that is open.
    void keyDown();

    // The page of a stage and its slot on that page.
    static int pageOfStage(int stageNo);
    static int slotOfStage(int stageNo);

    int sceneStat = 0;
    int pageNo = 1;
    int pagePreNo = 0;
    int pageMax = 0;
    int selectStageNo = 0;
    int lastStageAnimNo = 0;
    int delayCnt = 0;
    int popAfterDelay = 0;
    int headerMoveFlg = 0;

    SelectPageBase* page(int i) const;
    std::shared_ptr<TitleMC> title;
    std::shared_ptr<SettingPop> settingPop;
    std::shared_ptr<InfoPop> infoPop;
    std::shared_ptr<ReviewPop> reviewPop;
    std::shared_ptr<ClearPop> clearPop;
    std::shared_ptr<CardCompletePop> cardCompletePop;
    std::shared_ptr<RegardingAdPop> regardingAdPop;

protected:
    void play_loop() override;

private:
    void mainLoop();
    bool actByState();
    bool halfSecondWait();
    void deferredPulse();
    void toSelectAfterSlideIn();
    void selectTile(int stageNo);
    bool stepDialogs();
    void notices();
    void buttons(int code);
    void headerMoveSet();
    void headerMove();
    void moveButtonVisibleCheck();
    void pageNoChange();
    bool pageWaits(SelectPageBase& p) const;
    template <class P>
    void openNotice(std::shared_ptr<P>& pop);
    void titlePassed();

    std::array<std::shared_ptr<SelectPageBase>, PAGE_COUNT_DRAWN + 1> selectPages_{};
    int buttonFlg_ = 0;
    std::unique_ptr<AnimHelperManager> headerAnim_;
    rt::Point headerStartPos_, headerEndPos_;
    std::array<double, 3> moveButtonStdPosXs_{};
    std::array<std::unique_ptr<AnimHelperManager>, 3> moveButtonAnimHelpers_;
    std::unique_ptr<AnimHelperManager> pageNoAnimHelper_;
    double defaultPageMcPosY_ = 0;
    std::shared_ptr<rt::DisplayObjectContainer> header_, left_, right_, pageMc_;
};
