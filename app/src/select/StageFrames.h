#pragma once
// The 30 ordinary stage tiles. Each only binds the tile logic to its own drawn symbol;
// the stage a tile shows comes from its page and slot, not from its class.
#include "src/select/StageFrameBase.h"

template <const char* Name>
class StageFrameOf : public StageFrameBase {
public:
    static constexpr const char* CLASS_NAME = Name;
    StageFrameOf() : StageFrameBase(Name) {}
};

#define ZV_STAGE_FRAME(Tag)                               \
    inline constexpr char kStageFrame##Tag[] = "StageFrame" #Tag; \
    using StageFrame##Tag = StageFrameOf<kStageFrame##Tag>;

ZV_STAGE_FRAME(Rain)
ZV_STAGE_FRAME(Fishing)
ZV_STAGE_FRAME(Hage)
ZV_STAGE_FRAME(Grimreaper)
ZV_STAGE_FRAME(Shoot)
ZV_STAGE_FRAME(Vegetable)
ZV_STAGE_FRAME(Gake)
ZV_STAGE_FRAME(Brave)
ZV_STAGE_FRAME(Taisofuku)
ZV_STAGE_FRAME(Gcake)
ZV_STAGE_FRAME(Kakigori)
ZV_STAGE_FRAME(Hip)
ZV_STAGE_FRAME(Catcher)
ZV_STAGE_FRAME(Zipline)
ZV_STAGE_FRAME(Onsen)
ZV_STAGE_FRAME(Imohori)
ZV_STAGE_FRAME(Famires)
ZV_STAGE_FRAME(Mimic)
ZV_STAGE_FRAME(Storm)
ZV_STAGE_FRAME(Zombie)
ZV_STAGE_FRAME(Kenta)
ZV_STAGE_FRAME(Prison)
ZV_STAGE_FRAME(Apple)
ZV_STAGE_FRAME(Oharai)
ZV_STAGE_FRAME(Hero)
ZV_STAGE_FRAME(Ghost)
ZV_STAGE_FRAME(Kawara)
ZV_STAGE_FRAME(Treasure)
ZV_STAGE_FRAME(Test)
ZV_STAGE_FRAME(Hansel)

#undef ZV_STAGE_FRAME
