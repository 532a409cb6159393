/*
 * Keeps progress twice: working vectors and flags in memory, and values under string keys in the
 * save store. createPlayData loads the flags first; addToPlayData then needs the loaded tables to
 * map stage numbers to save slots, prepare new slots and load their records. Until that is done
 * slotOf gives 0 and stages read as state 0. In play, setStageSelectNo picks the stage,
 * addReservationSticker collects cards, and stageEnd advances the stage, opens others and turns
 * reserved cards into owned ones. Setters raise one dirty flag; play_loop copies memory into the
 * store and flushes, while start-up and releaseStageHint flush directly.
 */
#include "lib/Pro.h"

#include <algorithm>
#include <cmath>
#include <regex>
#include <set>

#include "Main.h"
#include "Tables.h"
#include "lib/ConstantTag.h"
#include "lib/SoundMaster.h"
#include "rt/raster/bitmap_data.h"
#include "system/SaveData/BaseSaveStore.h"
#include "system/SaveData/SaveKeyRules.h"
#include "tessary/core/Log.h"
#include "tessary/utility/Str.h"

namespace {

// The saved flags, written by every lazy save.
const char* const kFlagKeys[] = {"tutorial", "review", "stickerComplete", "clearpopState",
                                 "resultDispAcquiredSticker", "edHasArrived", "edHasntArrived", "regartingAd"};

// Keeps the list ascending and free of repeats, provided it already was. With {2, 5}, inserting 3
// gives {2, 3, 5} and inserting 5 changes nothing.
void insertSorted(std::vector<int>& list, int n) {
    auto it = std::lower_bound(list.begin(), list.end(), n);
    if (it == list.end() || *it != n) list.insert(it, n);
}

std::string pad3(int n) { return Str::zeroPadding(n, 3); }

// A stored number as the game reads it, or `fresh` (what a fresh install holds) when it
// is none the game can use under its key; a fallback is logged once per key.
class Usable {
public:
    int operator()(const char* key, const SaveValue& v, int fresh) {
        if (auto n = SaveKeyRules::usableNumber(key, v)) return *n;
        if (warned_.insert(key).second)
            Log::logWarning("Pro", std::string("the saved ") + key + " holds " + std::to_string(v.toInt()) +
                                       ", which the game cannot use; " + std::to_string(fresh) + " is used instead");
        return fresh;
    }

private:
    // Lives as long as one Usable object, so a bad value in many slots of stageStats logs one
    // warning, quoting the first bad number, while the fallback still applies to every slot.
    std::set<std::string> warned_;
};

}  // namespace

Pro::Pro() : SystemBaseClass("Pro") {
    // One more than MAX_SLOT, so that slot 1000 is a valid index and slot numbers need no
    // shifting.
    stageStats.assign(size_t(MAX_SLOT) + 1, 0);
    Main* m = Main::getInstance();
    deviceLengthCorrectionX_ = marginX(m->displayWidth);
    deviceLengthCorrectionY_ = marginY(m->displayHeight);
}

// ---- the store ----

Tables* Pro::tables() const { return Main::getInstance()->dataTables.get(); }

SaveValue Pro::stored(const std::string& key) const { return Main::getInstance()->so->get(key); }

// Writing through this pointer changes the store's data only; flushStore must follow, at once or
// through play_loop, before the change is on file.
SaveValue* Pro::storeSlot(const std::string& key) { return &Main::getInstance()->so->data[key]; }

bool Pro::flushStore() { return Main::getInstance()->so->flush(); }

// ---- start-up ----

void Pro::createPlayData() {
    if (createdPlayData_) return;
    createdPlayData_ = true;
    if (stored("ini").toInt() == 0) {
        *storeSlot("ini") = 1;
        *storeSlot("tutorial") = 0;
        *storeSlot("review") = 0;
        *storeSlot("stickerComplete") = 0;
        *storeSlot("lastStageNo") = 0;
        *storeSlot("resultDispAcquiredSticker") = 1;
        // These arrays are emptied here, so a first run must pass through this block before
        // addToPlayData fills them; the other way round would wipe the new records.
        for (const char* k : {"stageStats", "hintReleases", "stickerReleases", "initDataFlgs", "releaseStageNoStocks"})
            *storeSlot(k) = SaveValue::array();
        flushStore();
    }
    // Comes after the first-run block, which zeroes this key, and before the read below, so the
    // test level takes effect in the same launch.
    if (TEST_MODE > 0) *storeSlot("tutorial") = 1;
    Usable usable;
    tutorialStat_ = usable("tutorial", stored("tutorial"), 0);
    reviewStat_ = usable("review", stored("review"), ConstantTag::REVIEW_NOT);
    stickerCompleteStat_ = usable("stickerComplete", stored("stickerComplete"), 0);
    clearpopState_ = usable("clearpopState", stored("clearpopState"), 0);
    // Falls back to 1, as the first run writes it, so an unusable value leaves this setting on,
    // while the flags around it fall back to 0 or REVIEW_NOT.
    resultDispAcquiredStickerStat_ = usable("resultDispAcquiredSticker", stored("resultDispAcquiredSticker"), 1);
    edHasArrivedStat_ = usable("edHasArrived", stored("edHasArrived"), 0);
    edHasntArrivedStat_ = usable("edHasntArrived", stored("edHasntArrived"), 0);
    regartingAdStat_ = usable("regartingAd", stored("regartingAd"), 0);
    lastStageNo_ = usable("lastStageNo", stored("lastStageNo"), 0);
}

// Works in a fixed order: copy the table's per-stage columns, create store entries for new slots,
// flush, load the store into memory, apply the test levels, then number the album. Later steps
// rely on slotOf and stickerCountOf, which answer only once the columns are filled.
void Pro::addToPlayData() {
    if (addedPlayData_) return;
    Tables* t = tables();
    if (!t) {
        logError("addToPlayData() @ データテーブルがありません。");
        return;
    }
    // Set only once the tables are known to exist, so a call that came too early can be repeated.
    addedPlayData_ = true;

    // The stages of the table.
    stageMax = t->stageNum();
    slotByStage_.assign(size_t(stageMax) + 1, 0);
    tagByStage_.assign(size_t(stageMax) + 1, std::string());
    stickerNumByStage_.assign(size_t(stageMax) + 1, 0);
    for (int s = 1; s <= stageMax; ++s) {
        int slot = t->getSaveKanriNo(s);
        // A slot outside 1 to 1000 would index past the per-slot vectors. It becomes 0, which
        // slotOf reports as no stage, so the loops below skip the stage: a slot of 1001 is logged
        // and its progress is neither loaded nor saved.
        if (slot < 1 || slot > MAX_SLOT) {
            logError("addToPlayData() @ ステージ " + std::to_string(s) + " のセーブ番号が不正です: " + std::to_string(slot));
            slot = 0;
        }
        slotByStage_[size_t(s)] = slot;
        tagByStage_[size_t(s)] = t->getStageTag(s);
        stickerNumByStage_[size_t(s)] = t->getStickerNum(s);
    }

    // Entries for slots seen for the first time.
    SaveValue* flags = storeSlot("initDataFlgs");
    SaveValue* stats = storeSlot("stageStats");
    SaveValue* hints = storeSlot("hintReleases");
    SaveValue* cards = storeSlot("stickerReleases");
    SaveValue* stocks = storeSlot("releaseStageNoStocks");
    // Only stage numbers the opening rule can record are kept.
    if (const auto* rule = SaveKeyRules::find("releaseStageNoStocks")) {
        // The filtered copy replaces the stored value when an entry was dropped or when the value
        // was no list at all, so the code below can count on an array.
        SaveValue usableStocks = SaveValue::array();
        for (const SaveValue& v : stocks->items())
            if (SaveKeyRules::allows(*rule, v.toInt())) usableStocks.push(v);
        if (usableStocks.size() != stocks->size() || !stocks->isList()) {
            logWarning("addToPlayData() @ releaseStageNoStocks holds numbers that are no stage; they are dropped");
            *stocks = usableStocks;
        }
    }
    // An entry of 1 in initDataFlgs shields a slot's saved progress from being reset at later
    // launches. When a table grows from 20 to 24 stages, only the four new slots are filled in
    // here.
    for (int s = 1; s <= stageMax; ++s) {
        const size_t slot = size_t(slotOf(s));
        if (!slot || flags->at(slot).toInt() == 1) continue;
        (*flags)[slot] = 1;
        int state = ConstantTag::STEP_MIKAIHO;
        SaveValue kept = SaveValue::array();
        // A stage earned before the table held it starts out opened. With stocks {25, 26} and s =
        // 25, the state becomes STEP_KAIHO_TAIKI and {26} is kept; only the first match is taken
        // out.
        for (const SaveValue& v : stocks->items()) {
            if (state == ConstantTag::STEP_MIKAIHO && v.toInt() == s) state = ConstantTag::STEP_KAIHO_TAIKI;
            else kept.push(v);
        }
        if (state == ConstantTag::STEP_KAIHO_TAIKI) *stocks = kept;
        (*stats)[slot] = state;
        // Hints start closed. The cards are filled up to MAX_STICKER_PER_STAGE rather than the
        // stage's present count, so entries exist if a later table gives the stage more cards.
        for (size_t h = 1; h <= size_t(ConstantTag::MAX_STAGE_HINT); ++h) (*hints)[slot][h] = 0;
        for (size_t c = 1; c <= size_t(ConstantTag::MAX_STICKER_PER_STAGE); ++c)
            (*cards)[slot][c] = ConstantTag::STICKER_STEP_HINT_KAIHO;
    }

    // The first launch opens the first stages.
    if (stored("iniStage").toInt() == 0) {
        *storeSlot("iniStage") = 1;
        // Overwrites the state set by the loop above, straight in the store, because the memory
        // records are loaded only further down. The smaller bound covers a table with fewer stages
        // than INITIAL_RELEASE.
        for (int s = 1; s <= std::min(ConstantTag::INITIAL_RELEASE, stageMax); ++s)
            if (int slot = slotOf(s)) (*stats)[size_t(slot)] = ConstantTag::STEP_TAIKI;
    }

    // Everything written so far reaches the file at once.
    flushStore();

    // The records in memory.
    stageStats.assign(size_t(MAX_SLOT) + 1, 0);
    hintReleases_.assign(size_t(MAX_SLOT) + 1, std::vector<int>(size_t(ConstantTag::MAX_STAGE_HINT) + 1, 0));
    // Slots that no stage uses keep an empty list, which the bounds checks of the card getters
    // read as state 0.
    stickerReleases_.assign(size_t(MAX_SLOT) + 1, std::vector<int>());
    Usable usable;
    for (int s = 1; s <= stageMax; ++s) {
        const size_t slot = size_t(slotOf(s));
        if (!slot) continue;
        // The fallback mirrors a new installation: the first stages stay playable and later ones
        // closed, so one damaged value cannot lock the player out of the opening stages.
        const int fresh = s <= ConstantTag::INITIAL_RELEASE ? ConstantTag::STEP_TAIKI : ConstantTag::STEP_MIKAIHO;
        stageStats[slot] = usable("stageStats", stats->at(slot), fresh);
        for (size_t h = 1; h <= size_t(ConstantTag::MAX_STAGE_HINT); ++h)
            hintReleases_[slot][h] = usable("hintReleases", hints->at(slot).at(h), 0);
        std::vector<int>& states = stickerReleases_[slot];
        // Sized by the table's card count plus the unused index 0. Later loops take their bounds
        // from this size, so cards beyond the count are neither loaded nor written back.
        states.assign(size_t(stickerCountOf(s)) + 1, 0);
        for (size_t l = 1; l < states.size(); ++l)
            states[l] = usable("stickerReleases", cards->at(slot).at(l), ConstantTag::STICKER_STEP_HINT_KAIHO);
    }
    if (TEST_MODE > 0) {
        for (int s = 1; s <= stageMax && s <= ConstantTag::LAST_STAGE; ++s) {
            const size_t slot = size_t(slotOf(s));
            if (!slot) continue;
            // Assigned directly, since changeStageStat would refuse a jump from closed to cleared.
            stageStats[slot] = s == ConstantTag::LAST_STAGE ? ConstantTag::STEP_TAIKI : ConstantTag::STEP_CLEAR;
            (*stats)[slot] = stageStats[slot];
        }
    }
    if (TEST_MODE > 1) {
        for (int s = 1; s <= stageMax; ++s) {
            const size_t slot = size_t(slotOf(s));
            if (!slot) continue;
            // Only memory changes here, but play_loop copies whole card lists, so the next dirty
            // save also puts these states into the store. From stage 25 on, even owned cards go
            // back to the hint state.
            for (size_t l = 1; l < stickerReleases_[slot].size(); ++l) {
                int& state = stickerReleases_[slot][l];
                if (s >= 25) state = ConstantTag::STICKER_STEP_HINT_KAIHO;
                else if (state == ConstantTag::STICKER_STEP_HINT_KAIHO) state = ConstantTag::STICKER_STEP_KAIHO;
            }
        }
    }

    // The album list.
    stickers_.assign(1, Sticker{});
    // Album numbers run through the stages in order. If stage 1 has three cards and stage 2 has
    // four, they take 1 to 3 and 4 to 7, so card 2 of stage 2 is album number 5. Changing an
    // earlier stage's card count shifts every number after it.
    for (int s = 1; s <= stageMax; ++s)
        for (int l = 1; l <= stickerCountOf(s); ++l)
            stickers_.push_back({ConstantTag::TAG_STICKER + tagByStage_[size_t(s)] + "_" + std::to_string(l), slotOf(s), l});
}

void Pro::play_loop() {
    // Without a save store (the exit of a root that has none) the progress stays unwritten.
    if (!soFlushFlg_ || !Main::getInstance()->so) return;
    // Paired with kFlagKeys by position: a new flag has to go into both lists at the same place,
    // or values are saved under the wrong keys.
    const int values[] = {tutorialStat_,     reviewStat_,       stickerCompleteStat_, clearpopState_, resultDispAcquiredStickerStat_,
                          edHasArrivedStat_, edHasntArrivedStat_, regartingAdStat_};
    for (size_t i = 0; i < std::size(kFlagKeys); ++i) *storeSlot(kFlagKeys[i]) = values[i];
    SaveValue* stats = storeSlot("stageStats");
    SaveValue* hints = storeSlot("hintReleases");
    SaveValue* cards = storeSlot("stickerReleases");
    // stageMax is 1000 before the tables are read while slotByStage_ is still empty. The second
    // test ends the loop then, so an early save writes the flags and leaves the stage records
    // alone.
    for (int s = 1; s <= stageMax && size_t(s) < slotByStage_.size(); ++s) {
        const size_t slot = size_t(slotOf(s));
        if (!slot) continue;
        (*stats)[slot] = stateAt(int(slot));
        for (size_t h = 1; h <= size_t(ConstantTag::MAX_STAGE_HINT); ++h) (*hints)[slot][h] = hintReleases_[slot][h];
        const std::vector<int>& states = stickerReleases_[slot];
        for (size_t l = 1; l < states.size(); ++l) (*cards)[slot][l] = states[l];
    }
    flushStore();
    soFlushFlg_ = false;
}

// ---- stages ----

int Pro::slotOf(int stageNo) const {
    // Returns 0 for a number outside the table, before the tables are loaded, and for a stage
    // whose slot was rejected; callers take 0 as no such stage.
    if (stageNo < 1 || stageNo > stageMax || size_t(stageNo) >= slotByStage_.size()) return 0;
    return slotByStage_[size_t(stageNo)];
}

int Pro::stickerCountOf(int stageNo) const {
    if (stageNo < 1 || size_t(stageNo) >= stickerNumByStage_.size()) return 0;
    return stickerNumByStage_[size_t(stageNo)];
}

int Pro::stateAt(int slot) const {
    return slot > 0 && size_t(slot) < stageStats.size() ? stageStats[size_t(slot)] : 0;
}

// Returns a reference, so the empty case needs a static list that outlives the call. Callers must
// still compare the local number with the size.
const std::vector<int>& Pro::cardStates(int slot) const {
    static const std::vector<int> none;
    return slot > 0 && size_t(slot) < stickerReleases_.size() ? stickerReleases_[size_t(slot)] : none;
}

int Pro::checkStageStat(int stageNo) const { return stateAt(slotOf(stageNo)); }

bool Pro::isStageStatTaiki(int stageNo) const {
    int s = checkStageStat(stageNo);
    return s == ConstantTag::STEP_KAIHO_TAIKI || s == ConstantTag::STEP_CLEAR_TAIKI;
}

bool Pro::isStageClearTaikiMore(int stageNo) const {
    int s = checkStageStat(stageNo);
    return s == ConstantTag::STEP_CLEAR_TAIKI || s == ConstantTag::STEP_CLEAR;
}

void Pro::changeStageStat(int stageNo, int state) {
    markDirty();
    const int slot = slotOf(stageNo);
    if (!slot) return;
    const int from = stateAt(slot);
    // Steps are taken one at a time, except that 1 may go straight to 3. Nothing leads back and
    // nothing leaves 5, so choosing a cleared stage again cannot lower its state.
    const bool allowed = (from == 0 && state == 1) || (from == 1 && (state == 2 || state == 3)) || (from == 2 && state == 3) ||
                         (from == 3 && state == 4) || (from == 4 && state == 5);
    if (!allowed) return;
    // stageStats is public and its length is not taken for granted; stateAt reads a missing slot
    // as 0, and the list grows here before the write.
    if (size_t(slot) >= stageStats.size()) stageStats.resize(size_t(slot) + 1, 0);
    stageStats[size_t(slot)] = state;
}

// Opens at most one stage per call: the lowest closed one, else the last stage, else it notes a
// stage for a later table. stageEnd must already have marked the cleared stage, because the count
// below includes it.
void Pro::openNextStage(int clearedStageNo) {
    if (clearedStageNo >= ConstantTag::LAST_STAGE) return;
    // A short table is searched whole. Once the last stage is in the table, the search stops at
    // the normal stages, since the last one has its own condition below.
    const int last = stageMax < ConstantTag::LAST_STAGE ? stageMax : ConstantTag::NORMAL_STAGE_MAX;
    int cleared = 0;
    // With stages 1 and 2 opened and 3 and 4 closed, clearing either opens stage 3 and returns.
    // The count therefore matters only when no stage in the range is closed.
    for (int s = 1; s <= last; ++s) {
        const int state = checkStageStat(s);
        if (state == ConstantTag::STEP_MIKAIHO) {
            changeStageStat(s, ConstantTag::STEP_KAIHO_TAIKI);
            return;
        }
        if (isStageClearTaikiMore(s)) ++cleared;
    }
    if (stageMax >= ConstantTag::LAST_STAGE && cleared >= ConstantTag::NORMAL_STAGE_MAX &&
        checkStageStat(ConstantTag::LAST_STAGE) == ConstantTag::STEP_MIKAIHO) {
        changeStageStat(ConstantTag::LAST_STAGE, ConstantTag::STEP_KAIHO_TAIKI);
        return;
    }
    // A stage the table does not hold yet: a later table gives it to its new slot.
    SaveValue* stocks = storeSlot("releaseStageNoStocks");
    // With a 24-stage table and no stocks this gives 25, and 26 on the next call. The number goes
    // to the store alone; addToPlayData uses it when the table has grown.
    const int next = stocks->size() == 0 ? last + 1 : stocks->at(stocks->size() - 1).toInt() + 1;
    if (next > ConstantTag::LAST_STAGE) return;
    stocks->push(next);
    markDirty();
}

bool Pro::bonusStageReleaseCheck() {
    if (stageMax < ConstantTag::BONUS_STAGE) return false;
    // Only a closed bonus stage passes, so the true result comes once and later calls return
    // false.
    if (checkStageStat(ConstantTag::BONUS_STAGE) != ConstantTag::STEP_MIKAIHO) return false;
    if (!isStageClearTaikiMore(ConstantTag::LAST_STAGE)) return false;
    if (getStickerAcquiredNum() < ConstantTag::BONUS_STAGE_RELEASE_TIMING) return false;
    changeStageStat(ConstantTag::BONUS_STAGE, ConstantTag::STEP_KAIHO_TAIKI);
    return true;
}

void Pro::stageEnd(const std::string& endTag) {
    std::string kind = endTag;
    std::smatch m;
    // Takes the number off the end tag so that numbered endings compare by kind: "BAD3" gives n =
    // 3 and leaves "BAD". A tag with no number, or with zero, is compared as it stands.
    if (std::regex_search(endTag, m, Tables::numberExp)) {
        const int n = Tables::toInt(m.str());
        if (n > 0) {
            const std::string digits = std::to_string(n);
            if (size_t at = kind.find(digits); at != std::string::npos) kind.erase(at, digits.size());
        }
    }
    if (kind == ConstantTag::RESULT_GOOD) {
        clearInterDisp_ = 1;
        if (analytics.stageClear) analytics.stageClear(stageSelectNo_, false);
        // Only the first clear moves the stage on and opens another; replaying a stage already in
        // a cleared state skips this block.
        if (checkStageStat(stageSelectNo_) == ConstantTag::STEP_TAIKI) {
            changeStageStat(stageSelectNo_, ConstantTag::STEP_CLEAR_TAIKI);
            openNextStage(stageSelectNo_);
            markDirty();
        }
    }
    bonusStageReleaseCheck();
    if (resultStickers.empty()) return;
    SaveValue* cards = storeSlot("stickerReleases");
    // Grants the reserved cards in memory and in the store. The list is left as it is, so the
    // reserved cards can still be read afterwards until stickersReset empties it; a second pass
    // would skip them as already owned.
    for (int n : resultStickers) {
        // Album number 0 is a placeholder without a slot, so valid numbers start at 1.
        if (n < 1 || n > stickerMax()) continue;
        const Sticker& s = stickers_[size_t(n)];
        int& state = stickerReleases_[size_t(s.slot)][size_t(s.localNo)];
        if (state == ConstantTag::STICKER_STEP_KAIHO) continue;
        state = ConstantTag::STICKER_STEP_KAIHO;
        (*cards)[size_t(s.slot)][size_t(s.localNo)] = state;
    }
    markDirty();
}

// Counts stages from STEP_NEW up to and including STEP_CLEAR_TAIKI. A stage in that last state is
// counted here and also passes isStageClearTaikiMore, so the two counts overlap.
int Pro::stageNotClearNum() const {
    int n = 0;
    for (int s = 1; s <= stageMax; ++s) {
        int state = checkStageStat(s);
        if (state >= ConstantTag::STEP_NEW && state <= ConstantTag::STEP_CLEAR_TAIKI) ++n;
    }
    return n;
}

void Pro::sendProgressStage(const std::string& progress) {
    // Progress events stop once the stage is cleared, so replays do not add to them.
    if (isStageClearTaikiMore(stageSelectNo_)) return;
    const std::string tag = size_t(stageSelectNo_) < tagByStage_.size() && stageSelectNo_ > 0 ? tagByStage_[size_t(stageSelectNo_)] : "";
    if (analytics.eventUnique) analytics.eventUnique("progressStage" + tag + "_" + progress);
}

// ---- selection ----

void Pro::setStageSelectNo(int stageNo) {
    // A bad number is logged but still becomes the current stage. Lookups then find slot 0, and
    // getLastStageNo answers 1 in its place.
    if (!slotOf(stageNo)) logError("setStageSelectNo() @ ステージ番号が範囲外です: " + std::to_string(stageNo));
    stageSelectNo_ = stageNo;
    // lastStageNo is not among the keys play_loop writes, so it has to be put into the store here;
    // the dirty flag then brings the flush.
    lastStageNo_ = stageNo;
    *storeSlot("lastStageNo") = stageNo;
    // Moves a freshly opened stage to playable. For a closed or an already cleared stage,
    // changeStageStat refuses and the state stays.
    changeStageStat(stageNo, ConstantTag::STEP_TAIKI);
    markDirty();
}

void Pro::setNextStageSelectNo() {
    if (stageSelectNo_ < stageMax) setStageSelectNo(stageSelectNo_ + 1);
}

// ---- cards ----

std::string Pro::getStickerTag(int albumNo) const {
    if (albumNo < 1 || albumNo > stickerMax()) {
        Log::logError("Pro", "getStickerTag() @ カード番号が範囲外です: " + std::to_string(albumNo));
        return "";
    }
    return stickers_[size_t(albumNo)].tag;
}

int Pro::getStickerStat(int albumNo) const {
    if (albumNo < 1 || albumNo > stickerMax()) return 0;
    const Sticker& s = stickers_[size_t(albumNo)];
    const std::vector<int>& states = cardStates(s.slot);
    return size_t(s.localNo) < states.size() ? states[size_t(s.localNo)] : 0;
}

int Pro::getStickerStatLocal(int stageNo, int localNo) const {
    const int slot = slotOf(stageNo);
    if (slot <= 0 || slot > stageMax || localNo <= 0 || localNo > stickerCountOf(stageNo)) return 0;
    const std::vector<int>& states = cardStates(slot);
    return size_t(localNo) < states.size() ? states[size_t(localNo)] : 0;
}

bool Pro::getStickerReleased(int stageNo, int localNo) const {
    const int slot = slotOf(stageNo);
    // Covers the direct indexing in the return below: a valid slot has a list of exactly
    // stickerCountOf + 1 entries once addToPlayData has run.
    if (!slot || localNo < 1 || localNo > stickerCountOf(stageNo)) {
        Log::logError("Pro", "getStickerReleased() @ 範囲外です: ステージ " + std::to_string(stageNo) + " カード " + std::to_string(localNo));
        return false;
    }
    return cardStates(slot)[size_t(localNo)] == ConstantTag::STICKER_STEP_KAIHO;
}

int Pro::getStickerSeiriNo(int localNo) const {
    const int slot = slotOf(stageSelectNo_);
    if (!slot) return 0;
    // Searches by slot and local number, the pair each album entry carries. Album numbers start at
    // 1, which leaves 0 free to mean not found.
    for (size_t n = 1; n < stickers_.size(); ++n)
        if (stickers_[n].slot == slot && stickers_[n].localNo == localNo) return int(n);
    return 0;
}

int Pro::getStickerAcquiredNum() const {
    int n = 0;
    for (int a = 1; a <= stickerMax(); ++a)
        if (getStickerStat(a) == ConstantTag::STICKER_STEP_KAIHO) ++n;
    return n;
}

// Drops to zero or below once enough cards are owned, so callers test the sign and not equality
// with zero.
int Pro::getStickerNokori() const { return ConstantTag::BONUS_STAGE_RELEASE_TIMING - getStickerAcquiredNum(); }

void Pro::addReservationSticker(int localNo) {
    // The album number is checked before the card is looked at: 0 means "no such card".
    const int albumNo = getStickerSeiriNo(localNo);
    if (albumNo <= 0) {
        logError("addReservationSticker() @ ステージ " + std::to_string(stageSelectNo_) + " にカード " +
                 std::to_string(localNo) + " はありません。");
        return;
    }
    // A card owned before this play goes into its own list and needs no save. The others stay
    // merely reserved until stageEnd grants them.
    if (getStickerStat(albumNo) == ConstantTag::STICKER_STEP_KAIHO) {
        insertSorted(resultStickerAcquireds, albumNo);
        return;
    }
    insertSorted(resultStickers, albumNo);
    markDirty();
}

// Has to run between plays: stageEnd grants whatever is in resultStickers, including leftovers
// from an earlier play.
void Pro::stickersReset() {
    resultStickers.clear();
    resultStickerAcquireds.clear();
}

void Pro::stickerHintRelease(int albumNo) {
    // The state is only ever raised here, so an owned card does not fall back to the hint state.
    if (albumNo < 1 || albumNo > stickerMax() || getStickerStat(albumNo) >= ConstantTag::STICKER_STEP_HINT_KAIHO) return;
    const Sticker& s = stickers_[size_t(albumNo)];
    stickerReleases_[size_t(s.slot)][size_t(s.localNo)] = ConstantTag::STICKER_STEP_HINT_KAIHO;
    (*storeSlot("stickerReleases"))[size_t(s.slot)][size_t(s.localNo)] = ConstantTag::STICKER_STEP_HINT_KAIHO;
    // The event is named by save slot, not stage number: slot 7 and card 2 give
    // "StickerHint-007-002".
    if (analytics.eventUnique) analytics.eventUnique("StickerHint-" + pad3(s.slot) + "-" + pad3(s.localNo));
    markDirty();
}

void Pro::forceStageStat(int stageNo, int state) {
    const int slot = slotOf(stageNo);
    if (slot == 0) return;
    // Skips the transition table of changeStageStat and does not check the value, so the caller
    // must pass a valid state.
    stageStats[size_t(slot)] = state;
    markDirty();
}

void Pro::forceStickerStat(int albumNo, int state) {
    if (albumNo < 1 || albumNo > stickerMax()) return;
    const Sticker& s = stickers_[size_t(albumNo)];
    stickerReleases_[size_t(s.slot)][size_t(s.localNo)] = state;
    markDirty();
}

// ---- hints ----

int Pro::getStageHintRelease(int slot, int hintNo) const {
    if (slot < 1 || size_t(slot) >= hintReleases_.size() || hintNo < 1 || hintNo > ConstantTag::MAX_STAGE_HINT) return 0;
    return hintReleases_[size_t(slot)][size_t(hintNo)];
}

void Pro::releaseStageHint(int stageNo, int hintNo) {
    const int slot = slotOf(stageNo);
    if (!slot || hintNo < 1 || hintNo > ConstantTag::MAX_STAGE_HINT) {
        logError("releaseStageHint() @ 範囲外です: ステージ " + std::to_string(stageNo) + " ヒント " + std::to_string(hintNo));
        return;
    }
    int& state = hintReleases_[size_t(slot)][size_t(hintNo)];
    // Leaving here for an open hint keeps repeated requests from flushing again or sending the
    // event twice.
    if (state == 1) return;
    state = 1;
    (*storeSlot("hintReleases"))[size_t(slot)][size_t(hintNo)] = 1;
    // The dirty flag is left alone: other changes held only in memory are not part of this flush
    // and still wait for play_loop.
    flushStore();
    if (analytics.stageHint) analytics.stageHint(stageNo, hintNo);
}

// ---- notices and review ----

bool Pro::getStickerCompleteTiming() const {
    // Meaningful only after addToPlayData. Before that stageMax is 1000 and the album is empty, so
    // the card test compares 0 with 0 and passes.
    return stageMax >= ConstantTag::BONUS_STAGE && stickerCompleteStat_ == 0 && getStickerAcquiredNum() >= stickerMax();
}

void Pro::stickerCompleteEnd() {
    stickerCompleteStat_ = 1;
    markDirty();
}

bool Pro::getReviewTiming() const {
    if (stageMax < ConstantTag::BONUS_STAGE) return false;
    int cleared = 0;
    for (int s = 1; s <= stageMax; ++s)
        if (isStageClearTaikiMore(s)) ++cleared;
    // Two occasions at most: after FIRST_REVIEW_TIMING clears, then after NORMAL_STAGE_MAX. The
    // answer stays true until setReviewFlg moves the state on.
    if (reviewStat_ == ConstantTag::REVIEW_NOT) return cleared >= ConstantTag::FIRST_REVIEW_TIMING;
    if (reviewStat_ == ConstantTag::REVIEW_ONCE) return cleared >= ConstantTag::NORMAL_STAGE_MAX;
    return false;
}

void Pro::setReviewFlg(int state) {
    // Setting the state it already has ends the requests: REVIEW_ONCE passed while in REVIEW_ONCE
    // becomes REVIEW_END.
    reviewStat_ = state == reviewStat_ ? ConstantTag::REVIEW_END : state;
    markDirty();
}

// Asking uses the notice up, so call it once per occasion and act on a true result. With cards
// still lacking, the first call returns true and goes to 1; when enough are owned, another returns
// true and goes to 2, after which it stays false. With enough cards at the start it goes straight
// to 2.
bool Pro::getClearPopTiming() {
    if (stageMax < ConstantTag::BONUS_STAGE || clearpopState_ > 1) return false;
    if (!isStageClearTaikiMore(ConstantTag::LAST_STAGE)) return false;
    // The new state reaches the store with the next save, so a notice shown once does
    // not come back after a relaunch.
    if (clearpopState_ == 0) {
        clearpopState_ = getStickerNokori() > 0 ? 1 : 2;
        markDirty();
        return true;
    }
    if (getStickerNokori() <= 0) {
        clearpopState_ = 2;
        markDirty();
        return true;
    }
    return false;
}

bool Pro::getRegartingAdTiming() const {
    if (TEST_MODE > 0 || stageMax < ConstantTag::BONUS_STAGE || regartingAdStat_ == 1) return false;
    // Stays true on every call once enough stages are cleared, until regartingAdEnd records the
    // notice as done.
    return checkInterConditions(ConstantTag::AD_TIMING);
}

void Pro::regartingAdEnd() {
    regartingAdStat_ = 1;
    markDirty();
}

void Pro::displayedHasArrived() {
    edHasArrivedStat_ = 1;
    // Sets both flags, so after this notice the other one counts as displayed too;
    // displayedHasntArrived sets only its own.
    edHasntArrivedStat_ = 1;
    markDirty();
}

void Pro::displayedHasntArrived() {
    edHasntArrivedStat_ = 1;
    markDirty();
}

bool Pro::checkInterConditions(int border) const {
    int cleared = 0;
    for (int s = 1; s <= stageMax; ++s)
        if (isStageClearTaikiMore(s)) ++cleared;
    // A border of 0 or less passes with no stage cleared. With states 5, 4 and 3 the count is 2,
    // so a border of 3 fails.
    return cleared >= border;
}

// ---- saved player flags ----

void Pro::tutorialEnd() {
    // Later calls return before marking dirty, which spares a needless save.
    if (tutorialStat_ != 0) return;
    tutorialStat_ = 1;
    markDirty();
}

void Pro::enableResultDispAcquiredSticker() {
    resultDispAcquiredStickerStat_ = 1;
    markDirty();
}

void Pro::disableResultDispAcquiredSticker() {
    resultDispAcquiredStickerStat_ = 0;
    markDirty();
}

// ---- music ----

void Pro::playBGM(const std::string& name) {
    currentPlayingBgm_ = name;
    Main::getInstance()->soundMaster->playBGM(name);
}

void Pro::playFadeBGM(const std::string& name) {
    currentPlayingBgm_ = name;
    Main::getInstance()->soundMaster->playFadeBGM(name);
}

void Pro::stopCheckBGM() {
    // The default track plays on across the caller's change. Any other track is faded out, and
    // currentPlayingBgm_ still holds its name afterwards.
    if (currentPlayingBgm_ == DEFAULT_BGM) return;
    Main::getInstance()->soundMaster->stopFadeBGM(500);
}

// ---- layout and text ----

double Pro::marginX(int displayWidth) {
    const double w = Main::stageWidth;
    // The larger of two non-positive offsets caps the margin at 120. With a stage 640 wide, a
    // display of 800 gives max(-80, -120) and a margin of 80, while 1000 gives max(-180, -120) and
    // 120. A narrower display of 600 gives -20.
    const double x = -std::max(std::trunc((w - displayWidth) * 0.5), std::trunc((w - (w + 240)) * 0.5));
    return x + 0.0;  // no negative zero
}

double Pro::marginY(int displayHeight) {
    const double h = Main::stageHeight;
    // Same rule as marginX, with displayHeightMax as the cap. Truncation keeps the margin on whole
    // pixels.
    const double y = -std::max(std::trunc((h - displayHeight) * 0.5), std::trunc((h - Main::displayHeightMax) * 0.5));
    return y + 0.0;
}

int Pro::itemTagNoExtract(const std::string& bmpTag) {
    // Reads the part after the last underscore, so a tag ending in "_12" gives 12; a tag without
    // an underscore is converted whole.
    const size_t at = bmpTag.rfind('_');
    return Tables::toInt(at == std::string::npos ? bmpTag : bmpTag.substr(at + 1));
}

std::string Pro::hoseiStickerNo(int n) { return "No." + Str::zeroPadding(n, ConstantTag::MAX_STICKER_NO_KETA); }

std::string Pro::convertStageNoStr(int stageNo) {
    const std::string digits = std::to_string(stageNo);
    // Only a single digit is widened to full width; 10 and above keep half-width digits.
    return "ステージ " + (stageNo >= 0 && stageNo <= 9 ? Str::halfToFull(digits) : digits);
}

std::shared_ptr<rt::BitmapData> Pro::sepia(const rt::BitmapData& source) {
    auto out = source.clone();
    for (int y = 0; y < out->height(); ++y) {
        for (int x = 0; x < out->width(); ++x) {
            const uint32_t p = out->getPixel32(x, y);
            const uint32_t a = p >> 24;
            // Fully transparent pixels keep their cloned value, since tinting them would show
            // nothing.
            if (a == 0) continue;
            // Brightness from 0 to 1, where 765 is three channels at 255. White gives k = 1 and
            // becomes 240, 200, 145; black stays black. As k never exceeds 1, each result fits its
            // byte when packed below.
            const double k = double(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 765.0;
            const uint32_t r = uint32_t(240 * k), g = uint32_t(200 * k), b = uint32_t(145 * k);
            out->setPixel32(x, y, (a << 24) | (r << 16) | (g << 8) | b);
        }
    }
    return out;
}
