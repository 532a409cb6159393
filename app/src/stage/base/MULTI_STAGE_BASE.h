#pragma once
// The shared shape of the stages whose scene spans several tiles. A stage class on it
// holds only its own states, tables and reactions; the base gives it:
// - the frame: resume, tap latch, stage-wide work, the state switch (result and pan
//   states return, fade states run here, every other state goes to `stateStep`), and
//   in STAT_RECEPTION the latched tap, if its camera guard holds, to `onTap`;
// - tap areas from the stage's rules: one handler each that only stores the code (the
//   press-release areas two), each area and drop target required of the scene;
// - drops: refused outside STAT_RECEPTION, then `onDrop`; `dropOn` tests a target's
//   guard and its rectangle on screen;
// - reactions and endings: label sound, cue labels, last-frame test, waits;
// - label camera moves, the fade states with the stage's dark-time steps, the fade
//   teleport, two-frame switches and role swaps.
// docs/stage-scenes.md, "Multi-screen stages", shows a stage written on it.
#include <initializer_list>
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

    // The frame; stages fill the hooks below instead.
    void playLoop() override;
    // Refuses every drop outside STAT_RECEPTION, else asks `onDrop`.
    bool hitCheck(ItemMC& item) override;
    void remove() override;

    const StageScene::Rules& rules() const { return rules_; }

    // The names of `rules`' tap areas and drop targets after `names`, for requiredNames().
    static std::vector<std::string> withRuleNames(std::vector<std::string> names, const StageScene::Rules& rules);

protected:
    // ---- hooks of the frame ----
    // Work of every state, after the tap latch (a television picture, sliding panels).
    virtual void everyFrame() {}
    // Work while a pan runs (a wipe shadow).
    virtual void duringPan() {}
    // One frame of a reaction or ending state (any state but reception, result, pan and fade).
    virtual void stateStep(int) {}
    // A tap latched in STAT_RECEPTION whose area's guard holds.
    virtual void onTap(int) {}
    // A drop in STAT_RECEPTION; true uses the item.
    virtual bool onDrop(ItemMC&) { return false; }

    // ---- fade: hooks named by the state that asked for the fade (`oldAnimStat`) ----
    // At the dark moment, after every clip of the stage has stopped: a stage's dark-time
    // step; true holds the dark another second (STAT_FADE_DELAY) before the fade clears.
    virtual bool onFadeDark(int) { return false; }
    // At the end of that second of darkness.
    virtual void onFadeDelayEnd(int) {}
    // The overlay has cleared and is hidden again: the next state (without one, the
    // stage goes back to the state that asked for the fade).
    virtual void onFadeCleared(int) {}

    // ---- set-up ----
    // `fadeMC` from "mc_fade", hidden; every drop target of the rules (and every other
    // top-level "hitArea_use" child) hidden and untappable; a handler on every tap area.
    void initScene();
    // Taps off, together with their children (the pictures).
    void stillPictures(std::initializer_list<const char*> names);
    void hideChildren(std::initializer_list<const char*> names);
    void startAnims(std::initializer_list<const char*> names);  // shown and playing
    void stopAnims(std::initializer_list<const char*> names);   // hidden and stopped

    // ---- tap latch and camera guard ----
    // The latched tap code; 0 when none. Valid for the frame in which `playLoop` runs.
    int latchedTap() const { return tap_; }
    // Where that tap was released (pressed, for a press code), in screen coordinates.
    rt::Point latchedTapPoint() const { return tapPoint_; }
    // The camera shows that tile (0: any column or row).
    bool onTile(int column, int row = 0) const;
    // The tap area of that code is on screen by its guard.
    bool tapGuardHolds(int code) const;

    // ---- reactions and endings ----
    // The label the clip has just arrived at (once), played as a sound when it is one.
    std::string labelSound(const rt::MovieClipPtr& mc);
    // The clip stands on its last frame.
    static bool atLastFrame(const rt::MovieClipPtr& mc);
    // Counts this frame in the current state; true from the int(fps * seconds)-th on.
    bool waited(double seconds);
    // Starts the clip, hides the arrows (when asked) and enters the state.
    void startReaction(const rt::MovieClipPtr& mc, int state, bool hideArrows = true);
    // The arrows again, and the state (STAT_RECEPTION unless chained).
    void endReaction(int next = STAT_RECEPTION);
    // Ending start: the clip, the bar down, the card, the state; `resultNo` > 0 is kept
    // in `resultType`.
    void startEnding(const rt::MovieClipPtr& mc, int card, int state, int resultNo = 0);
    // Ends the stage with `kind` and `resultNo` once the clip stands on its last frame.
    bool endAtLastFrame(const rt::MovieClipPtr& mc, const std::string& kind, int resultNo);

    // ---- label camera move ----
    // A pan asked for by a clip's label: constant speed over `frames` (0 keeps the
    // easing), the arrows stay hidden at its end, and with `most` straight to the far tile.
    void labelCameraMove(int direction, int frames, bool most = false);
    // A reaction's undoing of the above before it shows the arrows again.
    void endLabelCameraMove();
    // Fade teleport at the dark moment: straight to column 1.
    void fadeTeleportLeft();

    // ---- drops ----
    // The item's drop point lies on the target's rectangle on screen (visible or not)
    // and the target's guard holds.
    bool dropOn(const ItemMC& item, const std::string& target) const;

    // ---- pictures ----
    // Shows or hides the child of that path (a picture, a tap area); an absent one is ignored.
    void showChild(const std::string& path, bool visible = true);
    // A pick-up of an item lying in the scene: asks for it with the item dialog and, when
    // the bar has room, hides its picture and its tap area; false leaves both where they are.
    bool pickUpItem(int itemNo, const std::string& picture, const std::string& area);
    // Two-frame switch: from frame `a` to `b` (sound `toB`) or back (sound `toA`);
    // the new frame.
    int toggleSwitch(const rt::MovieClipPtr& mc, int a, int b, const std::string& toB, const std::string& toA);
    // Hides the clip the role shows, then shows `to` in the role.
    static void swapRole(rt::MovieClipPtr& role, const rt::MovieClipPtr& to);

private:
    void fadeStep();
    const StageScene::TapArea* tapArea(int code) const;

    StageScene::Rules rules_;
    int tap_ = 0;
    rt::Point tapPoint_{0, 0}, pendingTapPoint_{0, 0};
    bool fadeHeld_ = false;
};
