#pragma once
// Timeline clips. A clip has numbered frames (from 1), labels on some frames,
// children present on given frame spans (with optional key positions), and frame
// scripts: simple data actions carried by the asset, and functions set by code.
//
// Frame rules (see docs/runtime.md):
// - A playing clip advances one frame per tick, wrapping from its last frame to 1.
// - The scripts of frames entered by the tick run after the frame listeners.
// - A goto moves the playhead at once, places the children of the new frame and runs
//   its scripts at once; a goto issued from inside a script of the same clip runs the
//   destination's scripts after that script returns. Going to the current frame does
//   nothing.
// - currentLabel() is the label of exactly the current frame, empty on other frames.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "rt/core/display.h"

namespace rt {

struct FrameLabel {
    std::string name;
    int frame;
};

// Properties a child takes from a key frame on; values between two keys are linear.
struct ChildKey {
    int frame = 1;
    std::optional<double> x, y, scaleX, scaleY, rotation, alpha;
    std::optional<bool> visible;
};

struct FrameSpan {
    int first;
    int last;  // inclusive
    bool contains(int f) const { return f >= first && f <= last; }
};

// One action of a data frame script.
struct ScriptAction {
    enum class Kind { Stop, Play, GotoAndPlay, GotoAndStop, PlayChild, StopChild, HideChild, ShowChild } kind;
    std::string child;  // for child actions: a name or dotted path
    int frame = 0;      // for gotos (0 = use label)
    std::string label;  // for gotos by label
};

class MovieClip : public DisplayObjectContainer {
public:
    MovieClip();
    ~MovieClip() override;
    DisplayKind kind() const override { return DisplayKind::Clip; }

    int totalFrames() const { return totalFrames_; }
    int currentFrame() const { return currentFrame_; }
    bool isPlaying() const { return playing_; }
    // The label on exactly the current frame, or empty.
    std::string currentLabel() const;
    const std::vector<FrameLabel>& currentLabels() const { return labels_; }
    // The frame a label names, or 0.
    int frameOfLabel(const std::string& label) const;
    // How many times the playhead has entered a frame (a tick, a goto, a restart);
    // resting on a frame does not count, so callers can tell an arrival from a stay.
    uint64_t frameEntries() const { return entries_; }

    void play() { playing_ = true; }
    void stop() { playing_ = false; }
    void gotoAndPlay(int frame);
    void gotoAndPlay(const std::string& label);
    void gotoAndStop(int frame);
    void gotoAndStop(const std::string& label);
    void nextFrame();
    void prevFrame();

    // Code frame script (replaces any earlier code script on that frame; nullptr removes).
    void setFrameScript(int frame, std::function<void()> fn);

    // ---- building the timeline (used by the asset loader and by tests) ----
    void setTotalFrames(int n);
    void addLabel(int frame, const std::string& name);
    // Adds a timeline child present on the given spans (empty = every frame).
    void addTimelineChild(DisplayObjectPtr child, std::vector<FrameSpan> spans = {}, std::vector<ChildKey> keys = {});
    void addDataScript(int frame, std::vector<ScriptAction> actions);

    // ---- driven by the runtime loop ----
    // Advances a playing clip by one frame and places its children; the scripts of
    // the entered frame are left pending for runPendingScripts().
    void advance();
    void runPendingScripts();
    bool hasPendingScripts() const { return pending_; }

private:
    struct TimelineChild {
        DisplayObjectPtr obj;
        std::vector<FrameSpan> spans;
        std::vector<ChildKey> keys;
        int order;  // depth among timeline children
        bool present(int f) const;
    };
    void enterFrame(int frame, bool runScriptsNow);
    void placeChildren(int from, int to);
    void applyKeys(TimelineChild& tc, int frame);
    void runScripts(int frame);
    void runDataAction(const ScriptAction& a);

    friend class ClipRegistry;
    int totalFrames_ = 1;
    int currentFrame_ = 1;
    uint64_t entries_ = 0;
    bool fresh_ = true;
    uint64_t passMark_ = 0;
    bool playing_ = true;
    bool pending_ = false;
    int runningScripts_ = 0;
    std::optional<int> gotoWhileScripting_;
    std::vector<FrameLabel> labels_;
    std::vector<TimelineChild> timeline_;
    std::map<int, std::vector<ScriptAction>> dataScripts_;
    std::map<int, std::function<void()>> codeScripts_;
};

using MovieClipPtr = std::shared_ptr<MovieClip>;

// Every live clip, in creation order, so the loop can advance clips on and off
// the display tree. Entries expire with their clip.
class ClipRegistry {
public:
    void add(MovieClip& mc);
    // `treeRoot` (the stage) decides the order; either pass may be given nullptr.
    void advanceAll(DisplayObject* treeRoot);
    void runPendingScripts(DisplayObject* treeRoot);
    size_t size() const { return clips_.size(); }
    static ClipRegistry* current();

    // Installs this registry as the thread's current one for its lifetime.
    ClipRegistry();
    ~ClipRegistry();
    ClipRegistry(const ClipRegistry&) = delete;
    ClipRegistry& operator=(const ClipRegistry&) = delete;

private:
    struct Entry {
        std::weak_ptr<void> alive;
        MovieClip* clip;
    };
    void compact();
    template <class Fn>
    void pass(DisplayObject* treeRoot, bool childrenFirst, Fn&& fn);
    std::vector<Entry> clips_;
    uint64_t passId_ = 0;
    std::vector<Entry> added_;  // clips created during a pass join after it
    std::vector<DisplayObjectPtr> walkStack_;  // children of the containers being walked
    bool inPass_ = false;
    ClipRegistry* previous_;
};

}  // namespace rt
