#include "rt/core/movie_clip.h"

#include <algorithm>

namespace rt {

namespace {
thread_local ClipRegistry* g_clips = nullptr;

double lerp(double a, double b, double t) { return a + (b - a) * t; }
}  // namespace

MovieClip::MovieClip() {
    // The first frame's scripts run at the next script pass, as for a new instance.
    pending_ = true;
    if (g_clips) g_clips->add(*this);
}

MovieClip::~MovieClip() = default;

std::string MovieClip::currentLabel() const {
    for (auto& l : labels_)
        if (l.frame == currentFrame_) return l.name;
    return {};
}

int MovieClip::frameOfLabel(const std::string& label) const {
    for (auto& l : labels_)
        if (l.name == label) return l.frame;
    return 0;
}

void MovieClip::gotoAndPlay(int frame) {
    playing_ = true;
    enterFrame(frame, true);
}

void MovieClip::gotoAndStop(int frame) {
    playing_ = false;
    enterFrame(frame, true);
}

void MovieClip::gotoAndPlay(const std::string& label) {
    if (int f = frameOfLabel(label)) gotoAndPlay(f);
}

void MovieClip::gotoAndStop(const std::string& label) {
    if (int f = frameOfLabel(label)) gotoAndStop(f);
}

void MovieClip::nextFrame() {
    playing_ = false;
    if (currentFrame_ < totalFrames_) enterFrame(currentFrame_ + 1, true);
}

void MovieClip::prevFrame() {
    playing_ = false;
    if (currentFrame_ > 1) enterFrame(currentFrame_ - 1, true);
}

void MovieClip::setFrameScript(int frame, std::function<void()> fn) {
    if (fn)
        codeScripts_[frame] = std::move(fn);
    else
        codeScripts_.erase(frame);
}

void MovieClip::setTotalFrames(int n) {
    totalFrames_ = std::max(1, n);
    currentFrame_ = std::min(currentFrame_, totalFrames_);
}

void MovieClip::addLabel(int frame, const std::string& name) { labels_.push_back({name, frame}); }

bool MovieClip::TimelineChild::present(int f) const {
    if (spans.empty()) return true;
    return std::any_of(spans.begin(), spans.end(), [&](const FrameSpan& s) { return s.contains(f); });
}

void MovieClip::addTimelineChild(DisplayObjectPtr child, std::vector<FrameSpan> spans, std::vector<ChildKey> keys) {
    std::sort(keys.begin(), keys.end(), [](const ChildKey& a, const ChildKey& b) { return a.frame < b.frame; });
    TimelineChild tc{std::move(child), std::move(spans), std::move(keys), int(timeline_.size())};
    if (tc.present(currentFrame_)) {
        applyKeys(tc, currentFrame_);
        addChild(tc.obj);
    }
    timeline_.push_back(std::move(tc));
}

void MovieClip::addDataScript(int frame, std::vector<ScriptAction> actions) {
    auto& list = dataScripts_[frame];
    list.insert(list.end(), actions.begin(), actions.end());
}

void MovieClip::advance() {
    // A clip created or entered during this tick shows its first frame until the next.
    if (fresh_) return;
    if (!playing_ || totalFrames_ <= 1) return;
    int next = currentFrame_ >= totalFrames_ ? 1 : currentFrame_ + 1;
    enterFrame(next, false);
}

void MovieClip::runPendingScripts() {
    if (!pending_) return;
    pending_ = false;
    runScripts(currentFrame_);
}

void MovieClip::enterFrame(int frame, bool runScriptsNow) {
    frame = std::clamp(frame, 1, totalFrames_);
    if (frame == currentFrame_ && runScriptsNow) return;
    int from = currentFrame_;
    currentFrame_ = frame;
    ++entries_;
    placeChildren(from, frame);
    if (!runScriptsNow) {
        pending_ = true;
        return;
    }
    pending_ = false;
    if (runningScripts_ > 0) {
        gotoWhileScripting_ = frame;  // runs once the current script returns
        return;
    }
    runScripts(frame);
}

void MovieClip::placeChildren(int from, int to) {
    // A child enters when its span begins on the new frame (or a goto lands inside
    // a span it was not in): it is added at its timeline depth and restarts like a
    // new instance. A child that code removed stays removed until its next entry.
    for (auto& tc : timeline_) {
        bool was = tc.present(from), now = tc.present(to);
        if (now && !was) {
            if (tc.obj->parent() != this) {
                // Depth: after the last present timeline child that comes before it.
                int index = 0;
                for (auto& other : timeline_) {
                    if (other.order >= tc.order) break;
                    if (other.obj->parent() == this) index = std::max(index, getChildIndex(other.obj.get()) + 1);
                }
                addChildAt(tc.obj, index);
            }
            if (auto* mc = dynamic_cast<MovieClip*>(tc.obj.get()); mc && mc->totalFrames() > 1) {
                mc->playing_ = true;
                mc->enterFrame(1, false);
                mc->fresh_ = true;
            }
        } else if (!now && was) {
            if (tc.obj->parent() == this) removeChild(tc.obj.get());
        }
        if (now) applyKeys(tc, to);
    }
}

void MovieClip::applyKeys(TimelineChild& tc, int frame) {
    if (tc.keys.empty()) return;
    const ChildKey* before = nullptr;
    const ChildKey* after = nullptr;
    for (auto& k : tc.keys) {
        if (k.frame <= frame) before = &k;
        if (k.frame >= frame && !after) after = &k;
    }
    if (!before) before = after;
    if (!after) after = before;
    double t = after->frame == before->frame ? 0.0 : double(frame - before->frame) / (after->frame - before->frame);
    auto val = [&](const std::optional<double> ChildKey::*field, double current) {
        const auto& a = before->*field;
        const auto& b = after->*field;
        if (a && b) return lerp(*a, *b, t);
        if (a) return *a;
        return current;
    };
    DisplayObject& o = *tc.obj;
    o.setX(val(&ChildKey::x, o.x()));
    o.setY(val(&ChildKey::y, o.y()));
    o.setScaleX(val(&ChildKey::scaleX, o.scaleX()));
    o.setScaleY(val(&ChildKey::scaleY, o.scaleY()));
    o.setRotation(val(&ChildKey::rotation, o.rotation()));
    o.setAlpha(val(&ChildKey::alpha, o.alpha()));
    if (before->visible) o.setVisible(*before->visible);
}

void MovieClip::runScripts(int frame) {
    auto alive = lifetime();
    // Bounded: a script that keeps jumping between frames cannot hang the loop.
    for (int guard = 0; guard < 64; ++guard) {
        ++runningScripts_;
        if (auto it = dataScripts_.find(frame); it != dataScripts_.end()) {
            auto actions = it->second;
            for (auto& a : actions) {
                runDataAction(a);
                if (alive.expired()) return;
            }
        }
        if (auto it = codeScripts_.find(frame); it != codeScripts_.end()) {
            auto fn = it->second;
            fn();
            if (alive.expired()) return;
        }
        --runningScripts_;
        if (!gotoWhileScripting_) return;
        frame = *gotoWhileScripting_;
        gotoWhileScripting_.reset();
    }
}

void MovieClip::runDataAction(const ScriptAction& a) {
    auto target = [&]() -> MovieClip* {
        if (a.child.empty()) return this;
        return dynamic_cast<MovieClip*>(findByPath(a.child).get());
    };
    switch (a.kind) {
        case ScriptAction::Kind::Stop: stop(); break;
        case ScriptAction::Kind::Play: play(); break;
        case ScriptAction::Kind::GotoAndPlay:
            if (a.frame) gotoAndPlay(a.frame); else gotoAndPlay(a.label);
            break;
        case ScriptAction::Kind::GotoAndStop:
            if (a.frame) gotoAndStop(a.frame); else gotoAndStop(a.label);
            break;
        case ScriptAction::Kind::PlayChild:
            if (auto* mc = target()) mc->play();
            break;
        case ScriptAction::Kind::StopChild:
            if (auto* mc = target()) mc->stop();
            break;
        case ScriptAction::Kind::HideChild:
        case ScriptAction::Kind::ShowChild:
            if (auto c = findByPath(a.child)) c->setVisible(a.kind == ScriptAction::Kind::ShowChild);
            break;
    }
}

// ---- registry ---------------------------------------------------------------

ClipRegistry::ClipRegistry() : previous_(g_clips) { g_clips = this; }

ClipRegistry::~ClipRegistry() {
    if (g_clips == this) g_clips = previous_;
}

ClipRegistry* ClipRegistry::current() { return g_clips; }

void ClipRegistry::add(MovieClip& mc) {
    (inPass_ ? added_ : clips_).push_back({mc.lifetime(), &mc});
}

void ClipRegistry::compact() {
    clips_.erase(std::remove_if(clips_.begin(), clips_.end(), [](const Entry& e) { return e.alive.expired(); }),
                 clips_.end());
}

// Clips on the tree go first, then clips off the tree in creation order. Playheads
// advance parents first, so a child that its parent places during the pass is
// reached after it (and skipped as fresh). Scripts run children first, so a parent's
// script sees its children's first-frame scripts done.
template <class Fn>
void ClipRegistry::pass(DisplayObject* treeRoot, bool childrenFirst, Fn&& fn) {
    compact();
    inPass_ = true;
    ++passId_;
    // Each container's children are walked as they stood when it was reached: a
    // callback that adds or removes children changes the next pass, not this one, and a
    // child removed and dropped meanwhile stays alive until it is walked. The walk reads
    // the live list and the container keeps the old one only if it changes meanwhile
    // (beforeChildrenChange), so a frame copies and allocates nothing for it. A
    // container walked again from inside its own walk (a nested pass) gets a copy on
    // walkStack_; indices, not references, as the stack may grow.
    auto walk = [&](auto&& self, DisplayObject& o) -> void {
        const DisplayKind kind = o.kind();
        auto* mc = kind == DisplayKind::Clip ? static_cast<MovieClip*>(&o) : nullptr;
        if (mc) {
            if (mc->passMark_ == passId_) return;
            mc->passMark_ = passId_;
            if (!childrenFirst) fn(*mc);
        }
        if (kind == DisplayKind::Clip || kind == DisplayKind::Container || kind == DisplayKind::Stage) {
            auto* c = static_cast<DisplayObjectContainer*>(&o);
            if (c->walking_) {
                const size_t base = walkStack_.size();
                const auto& kids = c->children();
                walkStack_.insert(walkStack_.end(), kids.begin(), kids.end());
                const size_t end = walkStack_.size();
                for (size_t i = base; i < end; ++i) self(self, *walkStack_[i]);
                walkStack_.resize(base);
            } else {
                struct Walking {
                    DisplayObjectContainer& c;
                    Walking(DisplayObjectContainer& c) : c(c) { c.walking_ = true; }
                    ~Walking() {
                        c.walking_ = false;
                        if (c.walkCopied_) {
                            c.walkCopied_ = false;
                            std::vector<DisplayObjectPtr>().swap(c.walkedChildren_);
                        }
                    }
                } walking{*c};
                for (size_t i = 0;; ++i) {
                    const auto& kids = c->walkCopied_ ? c->walkedChildren_ : c->children_;
                    if (i >= kids.size()) break;
                    self(self, *kids[i]);
                }
            }
        }
        if (mc && childrenFirst) fn(*mc);
    };
    if (treeRoot) {
        auto keepRoot = treeRoot->weak_from_this().lock();
        // A callback that throws leaves no child held on the stack.
        struct Unwind {
            std::vector<DisplayObjectPtr>& stack;
            size_t base;
            ~Unwind() { stack.resize(base); }
        } unwind{walkStack_, walkStack_.size()};
        walk(walk, *treeRoot);
    }
    for (size_t i = 0; i < clips_.size(); ++i) {
        // Most clips were reached on the tree: a look at the mark, without taking hold.
        if (clips_[i].alive.expired()) continue;
        MovieClip* mc = clips_[i].clip;
        if (mc->passMark_ == passId_) continue;
        auto alive = clips_[i].alive.lock();
        if (!alive) continue;
        auto strong = mc->weak_from_this().lock();
        mc->passMark_ = passId_;
        fn(*mc);
    }
    inPass_ = false;
    clips_.insert(clips_.end(), added_.begin(), added_.end());
    added_.clear();
}

void ClipRegistry::advanceAll(DisplayObject* treeRoot) {
    pass(treeRoot, false, [](MovieClip& mc) { mc.advance(); });
    for (auto& e : clips_)
        if (!e.alive.expired()) e.clip->fresh_ = false;
}

void ClipRegistry::runPendingScripts(DisplayObject* treeRoot) {
    pass(treeRoot, true, [](MovieClip& mc) {
        if (mc.hasPendingScripts()) mc.runPendingScripts();
    });
}

}  // namespace rt
