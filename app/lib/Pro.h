#pragma once
// Play progress: the state of every stage, card and hint, mirrored in the save store
// under its own keys; the stage being played and the cards its play reserves; the
// opening rules; the notice, review and advertisement timings; the flags of this run;
// the music track; the screen margins and a few text helpers.
//
// Per-stage records are kept by save slot (Tables::getSaveKanriNo); every operation
// takes stage numbers except getStageHintRelease, which takes a slot. Changes mark the
// progress dirty and reach the store at the next play_loop(), at most once per frame.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "system/SaveData/SaveValue.h"
#include "system/SystemBaseClass.h"

namespace rt {
class BitmapData;
}
class Tables;

class Pro : public SystemBaseClass {
public:
    static constexpr int MAX_SLOT = 1000;
    static inline const std::string DEFAULT_BGM = "BGM_MAIN";

    // The margins are taken from Main's geometry, which must be set by then.
    Pro();
    Pro(const Pro&) = delete;
    Pro& operator=(const Pro&) = delete;

    // Debug level: above 0 opens stages 1 to 30 as cleared and 31 as playable, marks
    // the tutorial seen and suppresses the advertisement notice; above 1 also owns the
    // cards of stages 1 to 24 in memory. 0 in the released game.
    int TEST_MODE = 0;

    // ---- start-up and saving ----
    // Once per process: the first-run keys, then the saved flags.
    void createPlayData();
    // Once per process, from Tables::loadStageData: every stage's records.
    void addToPlayData();
    // The lazy save: when dirty, writes every saved value into the store and flushes once.
    void play_loop();
    bool isDirty() const { return soFlushFlg_; }

    // ---- stages (stage numbers) ----
    // Stages in the table: 1000 until addToPlayData.
    int stageMax = 1000;
    // State 0 to 5 per save slot (index 0 unused).
    std::vector<int> stageStats;

    int checkStageStat(int stageNo) const;
    bool checkStageReleased(int stageNo) const { return checkStageStat(stageNo) >= 1; }
    bool isStageReleased(int stageNo) const { return checkStageStat(stageNo) >= 2; }
    bool isStageReleaseTaiki(int stageNo) const { return checkStageStat(stageNo) == 1; }
    bool isNotStageReleaseTaiki(int stageNo) const { return checkStageStat(stageNo) != 1; }
    bool isStageReleaseTaikiMore(int stageNo) const { return checkStageStat(stageNo) <= 1; }
    bool isStageStatTaiki(int stageNo) const;
    bool isStageClearTaiki(int stageNo) const { return checkStageStat(stageNo) == 4; }
    bool isNotStageClearTaiki(int stageNo) const { return checkStageStat(stageNo) != 4; }
    bool isStageClearTaikiMore(int stageNo) const;
    bool isStageCleared(int stageNo) const { return checkStageStat(stageNo) == 5; }
    // Makes the change only along 0-1, 1-2, 1-3, 2-3, 3-4, 4-5; marks dirty in any case.
    void changeStageStat(int stageNo, int state);
    // True when this call opened the bonus stage.
    bool bonusStageReleaseCheck();
    // The end of a play with its end tag ("GOOD", "BAD3", ...).
    void stageEnd(const std::string& endTag);
    int stageNotClearNum() const;
    void sendProgressStage(const std::string& progress);

    // ---- selection ----
    // The current stage number (1 at launch).
    const int& stageSelectNo = stageSelectNo_;
    void setStageSelectNo(int stageNo);
    // The stage the select page opens at: 1 until a stage was made current, and for a
    // number that is no stage of the table.
    int getLastStageNo() const { return lastStageNo_ < 1 || lastStageNo_ > stageMax ? 1 : lastStageNo_; }
    void setNextStageSelectNo();

    // ---- cards (album numbers unless said otherwise) ----
    int stickerMax() const { return int(stickers_.size()) - 1; }
    // "STICKER_BMP_" + stage tag + "_" + local number.
    std::string getStickerTag(int albumNo) const;
    int getStickerStat(int albumNo) const;
    int getStickerStatLocal(int stageNo, int localNo) const;
    bool getStickerReleased(int stageNo, int localNo) const;
    // The album number of the current stage's card, or 0.
    int getStickerSeiriNo(int localNo) const;
    int getStickerAcquiredNum() const;
    int getStickerNokori() const;
    // Reserves a card of the current stage for this play (local number).
    void addReservationSticker(int localNo);
    void stickersReset();
    void stickerHintRelease(int albumNo);
    // The cards reserved in this play, ascending without repeats: not yet owned, and owned.
    std::vector<int> resultStickers;
    std::vector<int> resultStickerAcquireds;

    // ---- hints ----
    // State of hint 1 to 3 (0 closed, 1 open) of the stage at a save slot.
    int getStageHintRelease(int slot, int hintNo) const;
    // Opens a hint of a stage (stage number) and writes it at once.
    void releaseStageHint(int stageNo, int hintNo);

    // ---- notices and review ----
    bool getStickerCompleteTiming() const;
    void stickerCompleteEnd();
    bool isStickerComplete() const { return stickerCompleteStat_ == 1; }
    bool getReviewTiming() const;
    void setReviewFlg(int state);
    int reviewStat() const { return reviewStat_; }
    bool getClearPopTiming();
    int clearpopState() const { return clearpopState_; }
    bool getRegartingAdTiming() const;
    void regartingAdEnd();
    void displayedHasArrived();
    void displayedHasntArrived();

    // ---- cleared-stage count ----
    // True when at least `border` stages of the table are in state 4 or 5.
    bool checkInterConditions(int border = 3) const;

    // ---- flags of this run ----
    bool isClearInter() const { return clearInterDisp_ == 1; }
    void resetInterClearFlg() { clearInterDisp_ = 0; }
    void enableRetry() { stageRetry_ = 1; }
    void disableRetry() { stageRetry_ = 0; }
    bool isRetry() const { return stageRetry_ == 1; }
    void enableRewardRetry() { rewardRetry_ = 1; }
    void disableRewardRetry() { rewardRetry_ = 0; }
    const int& isRewardRetry = rewardRetry_;
    void setStageNext(int stageNo) { stageNext_ = stageNo; }
    bool isStageNext() const { return stageNext_ > 0; }
    void enableTitleEnd() { titleEnd_ = 1; }
    void disableTitleEnd() { titleEnd_ = 0; }
    bool isTitleEnd() const { return titleEnd_ == 1; }
    void setSceneChangeTiming(const std::string& label) { sceneChangeTiming_ = label; }
    void changeQuizPoint(int questionNo) { quizRetryPoint_ = questionNo; }
    void resetQuizPoint() { quizRetryPoint_ = 0; }
    int quizRetryPoint() const { return quizRetryPoint_; }
    void quizIncorrect() { quizRetryIncorrect_ = 1; }
    void resetQuizIncorrect() { quizRetryIncorrect_ = 0; }
    bool isQuizInCorrect() const { return quizRetryIncorrect_ == 1; }

    // ---- saved player flags ----
    bool isTutorialTiming() const { return tutorialStat_ == 0; }
    void tutorialEnd();
    bool isResultDispAcquiredSticker() const { return resultDispAcquiredStickerStat_ == 1; }
    void enableResultDispAcquiredSticker();
    void disableResultDispAcquiredSticker();

    // ---- music ----
    void playBGM(const std::string& name);
    void playFadeBGM(const std::string& name);
    void stopCheckBGM();
    bool isPlayingDefaultSame() const { return currentPlayingBgm_ == DEFAULT_BGM; }
    const std::string& currentPlayingBgm() const { return currentPlayingBgm_; }

    // ---- layout and text ----
    double deviceLengthCorrectionX() const { return deviceLengthCorrectionX_; }
    double deviceLengthCorrectionY() const { return deviceLengthCorrectionY_; }
    // The margins for a visible area of this size on the 640 x 1120 design.
    static double marginX(int displayWidth);
    static double marginY(int displayHeight);
    static int itemTagNoExtract(const std::string& bmpTag);
    static std::string hoseiStickerNo(int n);
    static std::string convertStageNoStr(int stageNo);
    static std::shared_ptr<rt::BitmapData> sepia(const rt::BitmapData& source);
    // The last in-game photo.
    std::shared_ptr<rt::BitmapData> cameraBmp;

    // ---- analytics ----
    // Where the progress events go; unset sinks send nothing. Start-up points them at
    // the platform-service facade.
    struct Analytics {
        // A unique event by its full name.
        std::function<void(const std::string& name)> eventUnique;
        // "Stage-First-nnn-Clear" once per installation and, unless clearedBefore,
        // "Stage-Total-nnn-Clear".
        std::function<void(int stageNo, bool clearedBefore)> stageClear;
        // "hint-nnn-mmm".
        std::function<void(int stageNo, int hintNo)> stageHint;
    };
    Analytics analytics;

    // Test tooling (scripts and tests): a stage's or a card's state set directly, outside
    // the opening rules, and saved with the next lazy save.
    void forceStageStat(int stageNo, int state);
    void forceStickerStat(int albumNo, int state);

    // Sets the clear flag of the interstitial rule (a GOOD ending does).
    void setClearInterForTest(bool on) { clearInterDisp_ = on ? 1 : 0; }

private:
    struct Sticker {
        std::string tag;
        int slot = 0;
        int localNo = 0;
    };

    Tables* tables() const;
    // The slot of a stage of the table, or 0.
    int slotOf(int stageNo) const;
    // The slot's card states by local number (index 0 unused); empty for no slot.
    const std::vector<int>& cardStates(int slot) const;
    int stateAt(int slot) const;
    int stickerCountOf(int stageNo) const;
    void markDirty() { soFlushFlg_ = true; }
    void openNextStage(int clearedStageNo);
    SaveValue stored(const std::string& key) const;
    // The store's value under a key, created when missing; null without a store.
    SaveValue* storeSlot(const std::string& key);
    bool flushStore();

    // Without a store (tools and tests that set none up) progress lives here only.
    int stageSelectNo_ = 1;
    int lastStageNo_ = 0;
    std::vector<int> slotByStage_;                  // index = stage number
    std::vector<std::string> tagByStage_;           // index = stage number
    std::vector<int> stickerNumByStage_;            // index = stage number
    std::vector<std::vector<int>> hintReleases_;    // [slot][hint 1..3]
    std::vector<std::vector<int>> stickerReleases_; // [slot][local 1..count]
    std::vector<Sticker> stickers_{Sticker{}};      // index = album number; [0] unused
    bool soFlushFlg_ = false;
    bool createdPlayData_ = false;
    bool addedPlayData_ = false;

    int tutorialStat_ = 0;
    int reviewStat_ = 0;
    int stickerCompleteStat_ = 0;
    int clearpopState_ = 0;
    int resultDispAcquiredStickerStat_ = 0;
    int edHasArrivedStat_ = 0;
    int edHasntArrivedStat_ = 0;
    int regartingAdStat_ = 0;

    int clearInterDisp_ = 0;
    int stageRetry_ = 0;
    int rewardRetry_ = 0;
    int stageNext_ = 0;
    int titleEnd_ = 0;
    std::string sceneChangeTiming_;
    int quizRetryPoint_ = 0;
    int quizRetryIncorrect_ = 0;
    std::string currentPlayingBgm_;
    double deviceLengthCorrectionX_ = 0;
    double deviceLengthCorrectionY_ = 0;
};
