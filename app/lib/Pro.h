#pragma once
// Play progress: stage and card states, hints, selected stage, the run flags of this
// session, review, notice and advertisement timing, music.
#include <string>
#include <vector>

#include "system/SystemBaseClass.h"

class Pro : public SystemBaseClass {
public:
    Pro();

    // The very first run writes the initial keys; then the play data is read.
    void createPlayData();

    // True when at least `border` stages are cleared (states 4 and 5).
    bool checkInterConditions(int border = 3) const;
    bool isClearInter() const { return isClearInter_; }
    void resetInterClearFlg() { isClearInter_ = false; }
    bool isRewardRetry = false;
    int stageSelectNo = 0;

    void enableTitleEnd() { isTitleEnd_ = true; }
    void disableTitleEnd() { isTitleEnd_ = false; }
    bool isTitleEnd() const { return isTitleEnd_; }

    // The number of stages the play data covers (the rows of the stage table).
    int stageMax = 0;
    // Stage states by stage number (index 0 unused).
    std::vector<int> stageStats;

    // Sets the clear flag of the interstitial rule (a GOOD ending does).
    void setClearInterForTest(bool on) { isClearInter_ = on; }

private:
    bool isClearInter_ = false;
    bool isTitleEnd_ = false;
};
