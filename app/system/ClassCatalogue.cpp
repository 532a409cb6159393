/*
 * Holds one table of the game's scenes, dialogs, stages and clips, so that code holding just a
 * name or a kind can reach the class behind it. The constructor fills the table from the class
 * list, and get() hands out the single shared instance. Lookups by name and by kind return
 * pointers into that table, not copies. registerClips() passes the clip rows on to the asset
 * library, and add() replaces or appends a row afterwards. Since the library is told of clips just
 * when registerClips() runs, a clip row added later reaches it on the next such call.
 */
#include "system/ClassCatalogue.h"

#include <algorithm>

#include "Appjisha.h"
#include "DataIkouPopMc.h"
#include "Zengamen.h"
#include "clips/CopiedNoticeClip.h"
#include "lib/InterAdMC.h"
#include "lib/Loading.h"
#include "lib/TapEffect/EffectMC.h"
#include "rt/core/assets.h"
#include "src/game/GameHeader.h"
#include "src/game/StageCutIn.h"
#include "src/game/TapMC.h"
#include "src/pop/BaseSoundSlider.h"
#include "src/pop/CameraPop.h"
#include "src/pop/CardCompletePop.h"
#include "src/pop/ClearPop.h"
#include "src/pop/HowToPlayPop.h"
#include "src/pop/InfoPop.h"
#include "src/pop/ItemGetPop.h"
#include "src/pop/LineAtPop.h"
#include "src/pop/MenuPop.h"
#include "src/pop/RegardingAdPop.h"
#include "src/pop/ReviewPop.h"
#include "src/pop/SettingPop.h"
#include "src/scene/GameScene.h"
#include "src/scene/StickerScene.h"
#include "src/scene/TitleSelectScene.h"
#include "src/pop/HintPop.h"
#include "src/pop/KaihoPop.h"
#include "src/pop/NoAdPop.h"
#include "src/pop/ResultBadPop.h"
#include "src/pop/ResultGoodPop.h"
#include "src/pop/SharePop.h"
#include "src/pop/StickerPop.h"
#include "src/select/CardAcquisitionInfo.h"
#include "src/sticker/HintFrameMC.h"
#include "src/sticker/StickerFrameMC.h"
#include "src/sticker/StickerListMC.h"
#include "src/sticker/StickerMC.h"
#include "src/select/SelectPageBase.h"
#include "src/select/StageFrameExtra.h"
#include "src/select/StageFrames.h"
#include "src/title/TitleMC.h"
#include "src/stage/STAGE_RAIN.h"
#include "src/stage/STAGE_FISHING.h"
#include "src/stage/STAGE_HAGE.h"
#include "src/stage/STAGE_VEGETABLE.h"
#include "src/stage/STAGE_GAKE.h"
#include "src/stage/STAGE_KAKIGORI.h"
#include "src/stage/STAGE_FAMIRES.h"
#include "src/stage/STAGE_OHARAI.h"
#include "src/stage/STAGE_ONSEN.h"
#include "src/stage/STAGE_GRIMREAPER.h"
#include "src/stage/STAGE_MIMIC.h"
#include "src/stage/STAGE_CATCHER.h"
#include "src/stage/STAGE_HIP.h"
#include "src/stage/STAGE_KENTA.h"
#include "src/stage/STAGE_SHOOT.h"
#include "src/stage/STAGE_KAWARA.h"
#include "src/stage/STAGE_BRAVE.h"
#include "src/stage/STAGE_GCAKE.h"
#include "src/stage/STAGE_STORM.h"
#include "src/stage/STAGE_APPLE.h"
#include "src/stage/STAGE_HERO.h"
#include "src/stage/STAGE_ZIPLINE.h"
#include "src/stage/STAGE_IMOHORI.h"
#include "src/stage/STAGE_GHOST.h"
#include "src/stage/STAGE_ZOMBIE.h"
#include "src/stage/STAGE_PRISON.h"
#include "src/stage/STAGE_TREASURE.h"
#include "src/stage/STAGE_TEST.h"
#include "src/stage/STAGE_HANSEL.h"
#include "src/stage/STAGE_QUIZ.h"
#include "src/stage/STAGE_SECRET.h"
#include "src/stage/STAGE_TAISOFUKU.h"
#include "src/stage/mc/QuizChoicePanel.h"
#include "tessary/pop/ConnectingPop.h"
#include "tessary/pop/DefaultVideoLoading.h"
#include "tessary/pop/ErrorPop.h"

// The whole table is built here, one row per class, and a class left out can't be found by name
// until add() supplies it. Each row needs the full class type, hence the long include list above.
// The kind given to a row decides who sees it: ofKind() filters on it and registerClips() takes
// Clip rows alone, so a clip filed under Pop would not be registered with the asset library.
// Nothing here checks for two rows with one name; find() would return the earlier one and leave
// the later one hidden.
ClassCatalogue::ClassCatalogue()
    : entries_{
          // Scenes the scene controller switches between.
          row<TitleSelectScene>(ClassKind::Scene),
          row<GameScene>(ClassKind::Scene),
          row<StickerScene>(ClassKind::Scene),
          // Dialogs.
          row<InfoPop>(ClassKind::Pop),
          row<ClearPop>(ClassKind::Pop),
          row<RegardingAdPop>(ClassKind::Pop),
          row<LineAtPop>(ClassKind::Pop),
          row<ReviewPop>(ClassKind::Pop),
          row<SettingPop>(ClassKind::Pop),
          row<CardCompletePop>(ClassKind::Pop),
          row<MenuPop>(ClassKind::Pop),
          row<HowToPlayPop>(ClassKind::Pop),
          row<ItemGetPop>(ClassKind::Pop),
          row<CameraPop>(ClassKind::Pop),
          row<StickerPop>(ClassKind::Pop),
          row<SharePop>(ClassKind::Pop),
          row<HintPop>(ClassKind::Pop),
          row<KaihoPop>(ClassKind::Pop),
          row<NoAdPop>(ClassKind::Pop),
          row<ResultGoodPop>(ClassKind::Pop),
          row<ResultBadPop>(ClassKind::Pop),
          row<ErrorPop>(ClassKind::Pop),
          row<ConnectingPop>(ClassKind::Pop),
          row<DefaultVideoLoading>(ClassKind::Pop),
          row<DataIkouPopMc>(ClassKind::Pop),
          // Stages the game scene plays, found by "STAGE_" and the stage's tag.
          row<STAGE_RAIN>(ClassKind::Stage),
          row<STAGE_FISHING>(ClassKind::Stage),
          row<STAGE_HAGE>(ClassKind::Stage),
          row<STAGE_VEGETABLE>(ClassKind::Stage),
          row<STAGE_GAKE>(ClassKind::Stage),
          row<STAGE_KAKIGORI>(ClassKind::Stage),
          row<STAGE_ONSEN>(ClassKind::Stage),
          row<STAGE_FAMIRES>(ClassKind::Stage),
          row<STAGE_OHARAI>(ClassKind::Stage),
          row<STAGE_GRIMREAPER>(ClassKind::Stage),
          row<STAGE_MIMIC>(ClassKind::Stage),
          row<STAGE_HIP>(ClassKind::Stage),
          row<STAGE_CATCHER>(ClassKind::Stage),
          row<STAGE_KENTA>(ClassKind::Stage),
          row<STAGE_SHOOT>(ClassKind::Stage),
          row<STAGE_KAWARA>(ClassKind::Stage),
          row<STAGE_BRAVE>(ClassKind::Stage),
          row<STAGE_TAISOFUKU>(ClassKind::Stage),
          row<STAGE_GCAKE>(ClassKind::Stage),
          row<STAGE_STORM>(ClassKind::Stage),
          row<STAGE_APPLE>(ClassKind::Stage),
          row<STAGE_HERO>(ClassKind::Stage),
          row<STAGE_ZIPLINE>(ClassKind::Stage),
          row<STAGE_IMOHORI>(ClassKind::Stage),
          row<STAGE_GHOST>(ClassKind::Stage),
          row<STAGE_ZOMBIE>(ClassKind::Stage),
          row<STAGE_PRISON>(ClassKind::Stage),
          row<STAGE_TREASURE>(ClassKind::Stage),
          row<STAGE_TEST>(ClassKind::Stage),
          row<STAGE_HANSEL>(ClassKind::Stage),
          row<STAGE_QUIZ>(ClassKind::Stage),
          row<STAGE_SECRET>(ClassKind::Stage),
          // Clips with code of their own.
          row<StageCutIn>(ClassKind::Clip),
          row<GameHeader>(ClassKind::Clip),
          row<TapMC>(ClassKind::Clip),
          row<Loading>(ClassKind::Clip),
          row<EffectMC>(ClassKind::Clip),
          row<CopiedNoticeClip>(ClassKind::Clip),
          // The static interstitial overlay and the house advertisements.
          row<InterAdMC>(ClassKind::Clip),
          row<Zengamen>(ClassKind::Clip),
          row<Appjisha>(ClassKind::Clip),
          // The title and the stage select.
          row<TitleMC>(ClassKind::Clip),
          row<SoundBgmSlider>(ClassKind::Clip),
          row<SoundSeSlider>(ClassKind::Clip),
          row<SelectCardFrame>(ClassKind::Clip),
          row<CardAcquisitionInfo>(ClassKind::Clip),
          row<StickerMC>(ClassKind::Clip),
          row<StickerListMC>(ClassKind::Clip),
          row<StickerFrameMC>(ClassKind::Clip),
          row<HintFrameMC>(ClassKind::Clip),
          row<SelectPage1>(ClassKind::Clip),
          row<SelectPage2>(ClassKind::Clip),
          row<SelectPage3>(ClassKind::Clip),
          row<SelectPage4>(ClassKind::Clip),
          row<SelectPage5>(ClassKind::Clip),
          row<SelectPage6>(ClassKind::Clip),
          row<SelectPage7>(ClassKind::Clip),
          row<StageFrameRain>(ClassKind::Clip),
          row<StageFrameFishing>(ClassKind::Clip),
          row<StageFrameHage>(ClassKind::Clip),
          row<StageFrameGrimreaper>(ClassKind::Clip),
          row<StageFrameShoot>(ClassKind::Clip),
          row<StageFrameVegetable>(ClassKind::Clip),
          row<StageFrameGake>(ClassKind::Clip),
          row<StageFrameBrave>(ClassKind::Clip),
          row<StageFrameTaisofuku>(ClassKind::Clip),
          row<StageFrameGcake>(ClassKind::Clip),
          row<StageFrameKakigori>(ClassKind::Clip),
          row<StageFrameHip>(ClassKind::Clip),
          row<StageFrameCatcher>(ClassKind::Clip),
          row<StageFrameZipline>(ClassKind::Clip),
          row<StageFrameOnsen>(ClassKind::Clip),
          row<StageFrameImohori>(ClassKind::Clip),
          row<StageFrameFamires>(ClassKind::Clip),
          row<StageFrameMimic>(ClassKind::Clip),
          row<StageFrameStorm>(ClassKind::Clip),
          row<StageFrameZombie>(ClassKind::Clip),
          row<StageFrameKenta>(ClassKind::Clip),
          row<StageFramePrison>(ClassKind::Clip),
          row<StageFrameApple>(ClassKind::Clip),
          row<StageFrameOharai>(ClassKind::Clip),
          row<StageFrameHero>(ClassKind::Clip),
          row<StageFrameGhost>(ClassKind::Clip),
          row<StageFrameKawara>(ClassKind::Clip),
          row<StageFrameTreasure>(ClassKind::Clip),
          row<StageFrameTest>(ClassKind::Clip),
          row<StageFrameHansel>(ClassKind::Clip),
          row<StageFrameQuiz>(ClassKind::Clip),
          row<StageFrameSecret>(ClassKind::Clip),
          row<QuizChoicePanel>(ClassKind::Clip),
      } {}

// Builds the table on the first call and returns the same object from then on, so a row changed
// through add() is seen by every later caller. The language makes this first construction happen
// once even if threads race for it, but the lookups and add() take no lock of their own.
ClassCatalogue& ClassCatalogue::get() {
    static ClassCatalogue catalogue;
    return catalogue;
}

// Scans the table from the front and returns the first row whose name matches, or null when there
// is none, so callers must test the result before using it. The pointer refers to the row inside
// the table: add() may overwrite that row or grow the container, so look the name up again after
// an add() instead of keeping the pointer.
const CatalogueEntry* ClassCatalogue::find(const std::string& name) const {
    // The match is exact and case-sensitive: for a stage tagged RAIN the caller has to pass
    // "STAGE_RAIN", and "RAIN" or "stage_rain" gives null.
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const CatalogueEntry& e) { return e.name == name; });
    return it == entries_.end() ? nullptr : &*it;
}

// Collects the rows of one kind in table order, with an empty vector when the kind has no rows.
// The vector belongs to the caller but the rows stay in the catalogue, so the pointers carry the
// same limit as the one from find().
std::vector<const CatalogueEntry*> ClassCatalogue::ofKind(ClassKind kind) const {
    std::vector<const CatalogueEntry*> out;
    // The loop variable must stay a reference: with a copy, the address pushed below would be that
    // of a temporary row gone after each pass.
    for (const auto& e : entries_)
        if (e.kind == kind) out.push_back(&e);
    return out;
}

// Hands the library each clip's symbol with its maker, so that the library can pair the artwork
// symbol with the class written for it. Scenes, dialogs and stages are skipped.
void ClassCatalogue::registerClips(rt::AssetLibrary& assets) const {
    // The key passed on is the row's symbol, not the name that find() compares.
    for (const auto& e : entries_)
        if (e.kind == ClassKind::Clip) assets.registerClass(e.symbol, e.make);
}

// Keeps names unique for what it adds: with rows A, B, C, adding a new B leaves three rows with B
// still second, while adding D makes four with D last. The replacement overwrites the whole row,
// including its kind, so it can move a name from one ofKind() result to another.
void ClassCatalogue::add(CatalogueEntry entry) {
    // The search has to finish before the entry is moved from, because the lambda reads the name
    // through a reference to it.
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const CatalogueEntry& e) { return e.name == entry.name; });
    if (it != entries_.end()) *it = std::move(entry);
    else entries_.push_back(std::move(entry));
}
