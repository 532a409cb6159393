// Play progress over the shipped tables and a real save store: the first launch, the
// lazy save, the stage state machine, the opening rules, cards and hints.
#include <gtest/gtest.h>

#include <algorithm>

#include "data_env.h"
#include "lib/StageStickerTable.h"

using namespace datatest;

namespace {

// Plays stages through Pro and checks what it keeps in memory, what reaches the store's map and
// what a relaunch reads back. A state change goes into Pro's own arrays and marks it dirty;
// play_loop() then copies it to the store and saves it, while hints, the last stage number and
// earned cards reach the map at once. Stage numbers and save slots differ (stage 1 is slot 7), and
// the arrays and stored lists are indexed by slot. A test calls launch() before it touches `pro`,
// and needs play_loop() before relaunch() to keep a lazily saved change.
class DataProgress : public DataEnv {
protected:
    // Owns cards by BAD endings of stages from `fromStage` on, until `n` more are owned.
    void ownMore(int n, int fromStage = 1) {
        // Counts `n` down while collecting a stage's missing cards, then earns them in one ending.
        // A BAD ending leaves the stage's cleared state alone, and stages 31 and 32 are not used.
        for (int s = fromStage; s <= 30 && n > 0; ++s) {
            std::vector<int> locals;
            for (int l = 1; l <= tables->getStickerNum(s) && n > 0; ++l)
                if (!pro->getStickerReleased(s, l)) {
                    locals.push_back(l);
                    --n;
                }
            if (!locals.empty()) play(s, "BAD1", locals);
        }
        // Fails when the stages ran out before `n` cards were found. The assertion ends only this
        // helper, not the test that called it.
        ASSERT_EQ(n, 0);
    }
    // The first stage of 1 to 30 waiting to be played for the first time.
    int nextToClear() {
        // State 3 is open and not yet cleared. A stage at 1 has been opened but its animation is
        // pending, so it is passed over until settleSelectPage() moves it to 3. Returns 0 when
        // there is none.
        for (int s = 1; s <= std::min(30, pro->stageMax); ++s)
            if (pro->checkStageStat(s) == 3) return s;
        return 0;
    }
    SaveValue stocks() { return store->get("releaseStageNoStocks"); }
};

}  // namespace

TEST_F(DataProgress, FirstLaunchOpensFiveStagesAndWritesTheFirstRunKeys) {
    launch();
    EXPECT_EQ(pro->stageMax, 32);
    // Stages 1 to 5 start at 3 (playable) and the other 27 at 0 (locked).
    std::vector<int> want(32, 0);
    std::fill(want.begin(), want.begin() + 5, 3);
    EXPECT_EQ(states(), want);
    EXPECT_EQ(pro->stickerMax(), 131);
    // A card's state is 0 with its hint hidden, 1 with its hint showing and 100 once owned, so a
    // fresh install shows hints and owns nothing.
    for (int n = 1; n <= pro->stickerMax(); ++n) ASSERT_EQ(pro->getStickerStat(n), 1) << n;
    for (int slot = 1; slot <= 32; ++slot)
        for (int h = 1; h <= 3; ++h) ASSERT_EQ(pro->getStageHintRelease(slot, h), 0);
    EXPECT_EQ(pro->getLastStageNo(), 1) << "\"lastStageNo\" is 0: the select page opens at stage 1";
    EXPECT_EQ(pro->stageSelectNo, 1);
    EXPECT_EQ(pro->getStickerTag(1), "STICKER_BMP_RAIN_1");
    EXPECT_EQ(pro->getStickerTag(131), "STICKER_BMP_SECRET_5");
    EXPECT_TRUE(pro->isTutorialTiming());
    EXPECT_TRUE(pro->isResultDispAcquiredSticker());

    for (auto [key, text] : std::vector<std::pair<const char*, const char*>>{
             {"ini", "1"}, {"iniStage", "1"}, {"tutorial", "0"}, {"review", "0"}, {"stickerComplete", "0"},
             {"lastStageNo", "0"}, {"resultDispAcquiredSticker", "1"}, {"releaseStageNoStocks", ""}})
        EXPECT_EQ(saved(key), text) << key;
    // Stored by slot: RAIN (stage 1) is slot 7, VEGETABLE (stage 6) slot 1.
    EXPECT_EQ(store->get("stageStats").at(7).toInt(), 3);
    EXPECT_EQ(store->get("stageStats").at(1).toInt(), 0);
    // Stored lists count from 1 and leave element 0 unused: 32 slots take 33 elements, and ten
    // card places take 11. Place 10 is filled although stage 1 has only four cards.
    EXPECT_EQ(store->get("initDataFlgs").size(), 33u);
    EXPECT_EQ(store->get("stickerReleases").at(7).size(), 11u) << "ten card places per slot";
    EXPECT_EQ(store->get("stickerReleases").at(7).at(10).toInt(), 1);
    EXPECT_EQ(store->get("hintReleases").at(32).at(3).toInt(), 0);
    EXPECT_TRUE(pro->isDirty() == false) << "nothing waits for the lazy save";
}

TEST_F(DataProgress, ProgressSurvivesARestartAndTheFirstRunIsNotRepeated) {
    launch();
    play(1, "GOOD", {1, 3});
    // The clear is saved here. relaunch() drops Pro without saving, so without this call stage 1
    // would come back at 3.
    pro->play_loop();
    relaunch();
    EXPECT_EQ(pro->checkStageStat(1), 4) << "stored elements come back as text and read as numbers";
    EXPECT_EQ(pro->checkStageStat(6), 1);
    EXPECT_EQ(pro->checkStageStat(2), 3);
    EXPECT_TRUE(pro->getStickerReleased(1, 1));
    EXPECT_FALSE(pro->getStickerReleased(1, 2));
    EXPECT_TRUE(pro->getStickerReleased(1, 3));
    EXPECT_EQ(pro->getLastStageNo(), 1);
    EXPECT_EQ(pro->stageSelectNo, 1) << "the current stage is not restored";
}

TEST_F(DataProgress, LazySaveWritesOnlyWhenDirtyAndFlushesOnce) {
    launch();
    pro->changeStageStat(1, 4);
    EXPECT_TRUE(pro->isDirty());
    EXPECT_EQ(store->get("stageStats").at(7).toInt(), 3) << "the store map waits for the lazy save";
    pro->tutorialEnd();
    pro->play_loop();
    EXPECT_FALSE(pro->isDirty());
    EXPECT_EQ(store->get("stageStats").at(7).toInt(), 4);
    EXPECT_EQ(saved("tutorial"), "1");

    // Without a new change the next frames write nothing, even over a changed map.
    store->data["stageStats"][7] = 0;
    pro->play_loop();
    EXPECT_EQ(store->get("stageStats").at(7).toInt(), 0);

    // A change not yet saved is lost with the process.
    store->data["stageStats"][7] = 4;
    pro->play_loop();
    // The step from 4 to 5 is allowed but stays in Pro's memory, because no play_loop() follows
    // before the restart.
    pro->changeStageStat(1, 5);
    relaunch();
    EXPECT_EQ(pro->checkStageStat(1), 4);
    EXPECT_FALSE(pro->isTutorialTiming());
}

TEST_F(DataProgress, StateChangesOnlyAlongTheAllowedSteps) {
    launch();
    const int slot = slotOf(1);
    for (int from = 0; from <= 5; ++from) {
        for (int to = 0; to <= 5; ++to) {
            SCOPED_TRACE(std::to_string(from) + " -> " + std::to_string(to));
            // Sets the state directly, past the step rule, so that each starting state can be
            // tried.
            pro->stageStats[size_t(slot)] = from;
            // Clears the dirty mark, so the one checked below can come only from
            // changeStageStat().
            pro->play_loop();
            pro->changeStageStat(1, to);
            // Six of the 36 pairs pass: 0 to 1, 1 to 2, 1 to 3, 2 to 3, 3 to 4 and 4 to 5. A jump
            // such as 3 to 5 leaves the state at 3.
            const bool allowed = (from == 0 && to == 1) || (from == 1 && (to == 2 || to == 3)) || (from == 2 && to == 3) ||
                                 (from == 3 && to == 4) || (from == 4 && to == 5);
            EXPECT_EQ(pro->checkStageStat(1), allowed ? to : from);
            EXPECT_TRUE(pro->isDirty()) << "a refused change marks dirty too";
        }
    }
    pro->stageStats[size_t(slot)] = 1;
    pro->setStageSelectNo(1);
    EXPECT_EQ(pro->checkStageStat(1), 3) << "making a stage current plays its opening";
    EXPECT_EQ(store->get("lastStageNo").toInt(), 1) << "written into the map at once";
}

TEST_F(DataProgress, FirstClearsOpenTheNextStagesThenTheQuiz) {
    launch();
    for (int clear = 1; clear <= 30; ++clear) {
        SCOPED_TRACE("first clear " + std::to_string(clear));
        const int s = nextToClear();
        ASSERT_GT(s, 0);
        // Alternates the two tags because a numbered GOOD ending must count as a clear just as the
        // plain one does.
        play(s, clear % 2 ? "GOOD1" : "GOOD");
        ASSERT_EQ(pro->checkStageStat(s), 4);
        if (clear <= 25) { EXPECT_EQ(pro->checkStageStat(5 + clear), 1) << "the next locked stage opens"; }
        if (clear == 25) { EXPECT_EQ(pro->checkStageStat(30), 1); }
        // Clear n opens stage 5 + n, so the 25th opens stage 30 and the 26th would open 31. The
        // quiz needs thirty clears, so its number waits in the list and later clears must not add
        // it again.
        if (clear >= 26 && clear <= 29) {
            EXPECT_EQ(pro->checkStageStat(31), 0) << "nothing opens";
            EXPECT_EQ(stocks().size(), 1u) << "31 is recorded once";
            EXPECT_EQ(stocks().at(0).toInt(), 31);
        }
        if (clear == 30) { EXPECT_EQ(pro->checkStageStat(31), 1) << "thirty clears open the quiz"; }
        // Moves the newly opened stage from 1 to 3. Without this, nextToClear() would return 0
        // once the first five stages are cleared.
        settleSelectPage();
    }
    EXPECT_EQ(pro->checkStageStat(32), 0);
    // A second clear changes nothing and opens nothing.
    int calls = 0;
    // Set after the loop, so it counts only the repeated clear below.
    pro->analytics.stageClear = [&](int stageNo, bool before) {
        ++calls;
        EXPECT_EQ(stageNo, 3);
        EXPECT_FALSE(before);
    };
    const auto before = states();
    play(3, "GOOD");
    EXPECT_EQ(states(), before);
    EXPECT_EQ(calls, 1) << "the clear is reported every time";
    EXPECT_TRUE(pro->isClearInter());
}

TEST_F(DataProgress, BadEndingsChangeNoStateButEarnTheirCards) {
    launch();
    pro->analytics.stageClear = [](int, bool) { ADD_FAILURE() << "no clear on a BAD ending"; };
    const auto before = states();
    play(2, "BAD3", {2});
    EXPECT_EQ(states(), before);
    EXPECT_FALSE(pro->isClearInter());
    EXPECT_TRUE(pro->getStickerReleased(2, 2));
    const int slot = slotOf(2);
    EXPECT_EQ(store->get("stickerReleases").at(size_t(slot)).at(2).toInt(), 100) << "in the store's map at once";
    // The result list holds album numbers, not places within a stage: stage 1 has numbers 1 to 4,
    // so card 2 of stage 2 is 6.
    EXPECT_EQ(pro->resultStickers, std::vector<int>{6});
    play(2, "ENDED", {});
    EXPECT_EQ(states(), before) << "an unknown kind is no clear";
}

TEST_F(DataProgress, ReservationsKeepOneEntryAndOwnedCardsApart) {
    launch();
    pro->setStageSelectNo(3);  // HAGE: album numbers 9 to 12
    pro->stickersReset();
    pro->addReservationSticker(3);
    pro->addReservationSticker(1);
    pro->addReservationSticker(3);
    // Cards 3, 1 and 3 again become 9 and 11: the list is in album order and the repeat adds
    // nothing.
    EXPECT_EQ(pro->resultStickers, (std::vector<int>{9, 11}));
    EXPECT_EQ(pro->getStickerSeiriNo(4), 12);
    pro->stageEnd("BAD1");
    // Clears the dirty mark left by the ending, so the check after the next reservation sees only
    // what that reservation does.
    pro->play_loop();

    pro->stickersReset();
    pro->addReservationSticker(3);
    EXPECT_TRUE(pro->resultStickers.empty());
    // A card already owned goes into this second list instead of the list of new ones.
    EXPECT_EQ(pro->resultStickerAcquireds, std::vector<int>{11});
    EXPECT_FALSE(pro->isDirty()) << "an owned card changes nothing to save";

    runtime->log().clear();
    pro->addReservationSticker(5);
    pro->addReservationSticker(0);
    EXPECT_TRUE(pro->resultStickers.empty()) << "no card beyond the stage's rows";
    EXPECT_TRUE(logged("[Pro] <ERROR> addReservationSticker() @ ステージ 3 にカード 5 はありません。"));
    // Reading a place outside the stage's four cards, or an album number past 131, gives 0 instead
    // of failing.
    EXPECT_EQ(pro->getStickerStatLocal(3, 5), 0);
    EXPECT_EQ(pro->getStickerStatLocal(3, 0), 0);
    EXPECT_EQ(pro->getStickerStatLocal(3, 3), 100);
    EXPECT_EQ(pro->getStickerStat(132), 0);
    EXPECT_EQ(pro->getStickerAcquiredNum(), 2);
    // The remainder is counted towards 100, not towards all 131 cards: 100 - 2 = 98.
    EXPECT_EQ(pro->getStickerNokori(), 98);
}

TEST_F(DataProgress, BonusStageNeedsTheQuizClearedAndAHundredCards) {
    // The debug level opens 1 to 30 as cleared and 31 as playable, and owns the 99 cards
    // of stages 1 to 24.
    launch(shippedTexts(), 2);
    EXPECT_EQ(pro->getStickerAcquiredNum(), 99);
    play(31, "GOOD");
    EXPECT_EQ(pro->checkStageStat(31), 4);
    EXPECT_EQ(pro->checkStageStat(32), 0);
    // The 100th card comes with a later ending; that ending's own check runs first.
    play(25, "BAD1", {2});
    EXPECT_EQ(pro->getStickerAcquiredNum(), 100);
    EXPECT_EQ(pro->checkStageStat(32), 0);
    // The first call moves stage 32 from 0 to 1 and returns true. The second finds it already open
    // and returns false.
    EXPECT_TRUE(pro->bonusStageReleaseCheck()) << "the select page's check opens it";
    EXPECT_EQ(pro->checkStageStat(32), 1);
    EXPECT_FALSE(pro->bonusStageReleaseCheck());
}

TEST_F(DataProgress, QuizClearWithAHundredCardsOpensTheBonusStageAtOnce) {
    launch(shippedTexts(), 2);
    // The 99 cards cover stages 1 to 24, so the search starts at 25 and the 100th card is owned
    // before the quiz ends.
    ownMore(1, 25);
    play(31, "GOOD");
    EXPECT_EQ(pro->checkStageStat(32), 1);
    // The debug ownership lives in memory only.
    EXPECT_EQ(store->get("stickerReleases").at(size_t(slotOf(1))).at(1).toInt(), 1);
}

// A table that does not yet hold stage 31 records it; a later table with a new slot
// for it opens it there.
TEST_F(DataProgress, AStageEarnedBeforeTheTableHeldItOpensWithItsNewSlot) {
    Texts small = shippedTexts();
    auto rows = Tables::parseRows(small["StageData.txt"]);
    std::string text;
    // Row 0 is the heading, so rows 0 to 30 leave a table of 30 stages with the same columns.
    for (size_t r = 0; r <= 30; ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) text += (c ? "\t" : "") + rows[r][c];
        text += "\n";
    }
    small["StageData.txt"] = text;
    launch(small);
    ASSERT_EQ(pro->stageMax, 30);
    for (int clear = 1; clear <= 30; ++clear) {
        const int s = nextToClear();
        ASSERT_GT(s, 0) << clear;
        play(s, "GOOD");
        settleSelectPage();
        // Saves after each clear, because the restart below reads only what reached the file.
        pro->play_loop();
    }
    EXPECT_EQ(stocks().size(), 1u);
    EXPECT_EQ(stocks().at(0).toInt(), 31);

    // Starts with the full shipped table on the same save. Stage 31 now has a slot, so its waiting
    // number opens it at 1 and leaves the list.
    relaunch();
    ASSERT_EQ(pro->stageMax, 32);
    EXPECT_EQ(pro->checkStageStat(31), 1);
    EXPECT_EQ(pro->checkStageStat(32), 0);
    EXPECT_EQ(stocks().size(), 0u) << "the number is used up";
    EXPECT_EQ(pro->checkStageStat(30), 5) << "the old slots keep their states";
}

TEST_F(DataProgress, HintsAreKeptBySlotAndWrittenAtOnce) {
    launch();
    std::vector<std::pair<int, int>> sent;
    pro->analytics.stageHint = [&](int stageNo, int hintNo) { sent.emplace_back(stageNo, hintNo); };
    pro->releaseStageHint(1, 2);
    // releaseStageHint() takes a stage number but this getter takes a slot. Asking for 1 therefore
    // reads slot 1, which belongs to stage 6.
    EXPECT_EQ(pro->getStageHintRelease(7, 2), 1) << "RAIN is stage 1 at slot 7";
    EXPECT_EQ(pro->getStageHintRelease(1, 2), 0);
    EXPECT_FALSE(pro->isDirty());
    pro->releaseStageHint(1, 2);
    EXPECT_EQ(sent, (std::vector<std::pair<int, int>>{{1, 2}})) << "an open hint sends nothing more";
    relaunch();
    EXPECT_EQ(pro->getStageHintRelease(7, 2), 1) << "flushed without the lazy save";
    EXPECT_EQ(pro->getStageHintRelease(7, 1), 0);
}

TEST_F(DataProgress, CardHintsAndProgressEvents) {
    launch();
    std::vector<std::string> events;
    pro->analytics.eventUnique = [&](const std::string& e) { events.push_back(e); };
    pro->stickerHintRelease(5);  // FISHING card 1, already showing its hint
    EXPECT_TRUE(events.empty());
    store->data["stickerReleases"][2][1] = 0;
    // Writes the edited map to the file directly. Pro has no change of its own, so play_loop()
    // would save nothing and the restart would read the old state.
    store->flush();
    relaunch();
    // relaunch() builds a new Pro, so the hook set on the earlier one is gone and must be set
    // again.
    pro->analytics.eventUnique = [&](const std::string& e) { events.push_back(e); };
    ASSERT_EQ(pro->getStickerStat(5), 0);
    pro->stickerHintRelease(5);
    EXPECT_EQ(pro->getStickerStat(5), 1);
    pro->setStageSelectNo(2);
    pro->sendProgressStage("item1");
    // The card event pads both numbers to three digits, while the progress event joins the stage's
    // tag to the given text.
    EXPECT_EQ(events, (std::vector<std::string>{"StickerHint-002-001", "progressStageFISHING_item1"}));
}

TEST_F(DataProgress, DebugLevelOpensTheStagesForTesting) {
    launch(shippedTexts(), 1);
    for (int s = 1; s <= 30; ++s) ASSERT_EQ(pro->checkStageStat(s), 5) << s;
    EXPECT_EQ(pro->checkStageStat(31), 3);
    EXPECT_EQ(pro->checkStageStat(32), 0);
    EXPECT_FALSE(pro->isTutorialTiming());
    EXPECT_EQ(pro->getStickerAcquiredNum(), 0);
    // The count is 1 although stages 31 and 32 are both uncleared, so it is not a plain count of
    // uncleared stages.
    EXPECT_EQ(pro->stageNotClearNum(), 1);
}

TEST_F(DataProgress, CardCountsMatchWhatTheStageScriptsReserve) {
    launch();
    // The two sources must agree for each stage, since a script that reserves a card beyond the
    // table's rows gets an error and no card.
    for (int s = 1; s <= 32; ++s) EXPECT_EQ(tables->getStickerNum(s), StageStickerTable::cardCount(tables->getStageTag(s))) << s;
}
