#pragma once
// The shared shape of the stages whose scene spans several tiles. A stage class on it
// holds only its own states, tables and reactions; the base gives it:
// - the frame of STAGE_BASE, with the fade states run here and, in STAT_RECEPTION,
//   the latched tap to `onTap` only when its camera guard holds;
// - tap areas from the stage's rules: one handler each that only stores the code (the
//   press-release areas two), each area and drop target required of the scene;
// - drops: refused outside STAT_RECEPTION, then `onDrop`; `isDropOn` tests a target's
//   guard and its rectangle on screen;
// - reactions: a clip started with the arrows hidden, and the arrows back;
// - label camera moves, the fade teleport, two-frame switches and role swaps.
// docs/stage-scenes.md, "Multi-screen stages", shows a stage written on it.
#include <string>
#include <vector>

#include "src/stage/base/STAGE_BASE.h"
#include "src/stage/base/StageSceneRules.h"

class MULTI_STAGE_BASE : public STAGE_BASE {
public:
    // Fills the stage from its symbol, requiring `requiredNames` and every tap area and
    // drop target of `rules`; sizes the item records for items 1..itemCount.
    MULTI_STAGE_BASE(const std::string& symbol, const std::vector<std::string>& requiredNames,
                     StageScene::Rules rules, int itemCount);

    // The frame (STAGE_BASE::runFrame, its tap on the tile its guard names); stages fill
    // the hooks instead.
    void playLoop() override;

    const StageScene::Rules& rules() const { return rules_; }

    // The names of `rules`' tap areas and drop targets after `names`, for requiredNames().
    static std::vector<std::string> withRuleNames(std::vector<std::string> names, const StageScene::Rules& rules);

protected:
    bool acceptsTap(int code) const override { return tapGuardHolds(code); }
    bool dropGuardHolds(const std::string& target) const override;
    // The drop test in the argument order of the kit's tests; stages call isDropOn.
    bool dropOn(const ItemMC& item, const std::string& target) const { return isDropOn(target, item); }

    // ---- set-up ----
    // `fadeMC` from "mc_fade", hidden; every drop target of the rules (and every other
    // top-level "hitArea_use" child) hidden and untappable; a handler on every tap area.
    void initScene();
    // The same, then the stage's own children bound (bindChildren).
    template <class S, size_t N>
    void initScene(const StageChild<S> (&children)[N]) {
        initScene();
        bindChildren(children);
    }

    // ---- tap point and camera guard ----
    // Where that tap was released (pressed, for a press code), in screen coordinates.
    rt::Point latchedTapPoint() const { return tapPoint_; }
    // The camera shows that tile (0: any column or row).
    bool onTile(int column, int row = 0) const;
    // The tap area of that code is on screen by its guard.
    bool tapGuardHolds(int code) const;

    // ---- reactions ----
    // Starts the clip, hides the arrows (when asked) and enters the state.
    void startReaction(const rt::MovieClipPtr& mc, int state, bool hideArrows = true);
    // The arrows again, and the state (STAT_RECEPTION unless chained).
    void endReaction(int next = STAT_RECEPTION);

    // ---- label camera move ----
    // A pan asked for by a clip's label: constant speed over `frames` (0 keeps the
    // easing), the arrows stay hidden at its end, and with `most` straight to the far tile.
    void labelCameraMove(int direction, int frames, bool most = false);
    // A reaction's undoing of the above before it shows the arrows again.
    void endLabelCameraMove();
    // Fade teleport at the dark moment: straight to column 1.
    void fadeTeleportLeft();

    // ---- pictures ----
    // The tap area of that code (nullptr when the rules have none), and its visibility.
    rt::DisplayObjectPtr tapAreaOf(int code) const;
    void showTapArea(int code, bool visible = true);
    // Two-frame switch: from frame `a` to `b` (sound `toB`) or back (sound `toA`);
    // the new frame.
    int toggleSwitch(const rt::MovieClipPtr& mc, int a, int b, const std::string& toB, const std::string& toA);
    // Hides the clip the role shows, then shows `to` in the role.
    static void swapRole(rt::MovieClipPtr& role, const rt::MovieClipPtr& to);

private:
    const StageScene::TapArea* tapArea(int code) const;

    StageScene::Rules rules_;
    rt::Point tapPoint_{0, 0}, pendingTapPoint_{0, 0};
};
