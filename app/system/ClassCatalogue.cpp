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
#include "src/pop/InfoPop.h"
#include "src/scene/GameScene.h"
#include "src/scene/StickerScene.h"
#include "src/scene/TitleSelectScene.h"
#include "tessary/pop/ConnectingPop.h"
#include "tessary/pop/DefaultVideoLoading.h"
#include "tessary/pop/ErrorPop.h"

ClassCatalogue::ClassCatalogue()
    : entries_{
          // Scenes the scene controller switches between.
          row<TitleSelectScene>(ClassKind::Scene),
          row<GameScene>(ClassKind::Scene),
          row<StickerScene>(ClassKind::Scene),
          // Dialogs.
          row<InfoPop>(ClassKind::Pop),
          row<ErrorPop>(ClassKind::Pop),
          row<ConnectingPop>(ClassKind::Pop),
          row<DefaultVideoLoading>(ClassKind::Pop),
          row<DataIkouPopMc>(ClassKind::Pop),
          // Stages the game scene plays, found by "STAGE_" and the stage's tag.
          // Clips with code of their own.
          row<Loading>(ClassKind::Clip),
          row<EffectMC>(ClassKind::Clip),
          row<CopiedNoticeClip>(ClassKind::Clip),
          // The static interstitial overlay and the house advertisements.
          row<InterAdMC>(ClassKind::Clip),
          row<Zengamen>(ClassKind::Clip),
          row<Appjisha>(ClassKind::Clip),
      } {}

ClassCatalogue& ClassCatalogue::get() {
    static ClassCatalogue catalogue;
    return catalogue;
}

const CatalogueEntry* ClassCatalogue::find(const std::string& name) const {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const CatalogueEntry& e) { return e.name == name; });
    return it == entries_.end() ? nullptr : &*it;
}

std::vector<const CatalogueEntry*> ClassCatalogue::ofKind(ClassKind kind) const {
    std::vector<const CatalogueEntry*> out;
    for (const auto& e : entries_)
        if (e.kind == kind) out.push_back(&e);
    return out;
}

void ClassCatalogue::registerClips(rt::AssetLibrary& assets) const {
    for (const auto& e : entries_)
        if (e.kind == ClassKind::Clip) assets.registerClass(e.symbol, e.make);
}

void ClassCatalogue::add(CatalogueEntry entry) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const CatalogueEntry& e) { return e.name == entry.name; });
    if (it != entries_.end()) *it = std::move(entry);
    else entries_.push_back(std::move(entry));
}
