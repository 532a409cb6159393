/*
 * Keeps a retained scene tree: it places objects, measures and hit-tests them, routes events
 * through them and draws shapes and bitmaps. Containers own their children through shared pointers
 * while parent_ points back without owning, so edits to a child list have to keep both sides in
 * step. Bounds, hits and pointer positions rest on chaining matrix() from an object up to its
 * topmost ancestor. Adding and removing run event handlers partway through, and those handlers may
 * edit the same tree, so list positions are looked up again afterwards. Drawing takes its target,
 * matrix, colour and clip from a RenderState, which drawInto builds for bitmaps.
 */
#include "rt/core/display.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "rt/core/render.h"
#include "rt/core/stage.h"
#include "rt/raster/bitmap_data.h"
#include "rt/raster/raster.h"
#include "rt/text/caption.h"

namespace rt {

DisplayObject::DisplayObject() = default;
DisplayObject::~DisplayObject() = default;

void DisplayObject::setRotation(double deg) {
    // Kept in (-180, 180] like the runtime the game was written for.
    double r = std::fmod(deg, 360.0);
    // fmod keeps the sign of deg, so r lies strictly between -360 and 360 and one turn is enough:
    // 270 becomes -90, and -180 becomes 180.
    if (r > 180) r -= 360;
    if (r <= -180) r += 360;
    rotation_ = r;
}

// Rebuilt from the stored fields on each call. Scale comes first, then rotation, then translation,
// so x_ and y_ stay in parent units whatever the scale or angle.
Matrix DisplayObject::matrix() const {
    Matrix m = Matrix::scaling(scaleX_, scaleY_);
    if (rotation_ != 0) m.rotate(rotation_ * std::numbers::pi / 180.0);
    m.translate(x_, y_);
    return m;
}

// Splits the matrix into the fields that matrix() recombines. Only position, scale and rotation
// are stored, so any skew in m is lost.
void DisplayObject::setMatrix(const Matrix& m) {
    x_ = m.tx;
    y_ = m.ty;
    scaleX_ = std::sqrt(m.a * m.a + m.b * m.b);
    scaleY_ = std::sqrt(m.c * m.c + m.d * m.d);
    // Lengths are never negative, so a mirror shows only in the determinant and is put on the y
    // axis. A horizontal flip (a = -1, d = 1) is stored as scaleX 1, scaleY -1 and rotation 180,
    // which gives the same matrix again.
    if (m.determinant() < 0) scaleY_ = -scaleY_;
    rotation_ = std::atan2(m.b, m.a) * 180.0 / std::numbers::pi;
}

Matrix DisplayObject::concatenatedMatrix() const {
    Matrix m = matrix();
    // Each parent's matrix is applied after the ones below it, so the order of the walk matters.
    for (const DisplayObject* p = parent_; p; p = p->parent_) m = m.then(p->matrix());
    return m;
}

Point DisplayObject::localToGlobal(Point p) const { return concatenatedMatrix().transformPoint(p); }
Point DisplayObject::globalToLocal(Point p) const { return concatenatedMatrix().inverted().transformPoint(p); }

Stage* DisplayObject::stage() const {
    DisplayObject* top = root();
    return top->kind() == DisplayKind::Stage ? static_cast<Stage*>(top) : nullptr;
}

DisplayObject* DisplayObject::root() const {
    const DisplayObject* o = this;
    while (o->parent_) o = o->parent_;
    return const_cast<DisplayObject*>(o);
}

void DisplayObject::setMask(DisplayObjectPtr m) {
    // The old mask's flag is cleared before the new one is set, so setting the same mask again
    // leaves it flagged.
    if (mask_) mask_->usedAsMask_ = false;
    mask_ = std::move(m);
    if (mask_) mask_->usedAsMask_ = true;
}

namespace {
// Bounds of `obj`'s subtree mapped through `toSpace` (obj space -> target space).
Rect subtreeBounds(const DisplayObject& obj, const Matrix& toSpace) {
    Rect r;
    Rect own = obj.contentBounds();
    // An empty box is not mapped, so a plain container's own empty content adds no point at its
    // origin to the result.
    if (!own.isEmpty()) r = toSpace.transformRect(own);
    if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&obj)) {
        for (auto& ch : c->children()) r = r.united(subtreeBounds(*ch, ch->matrix().then(toSpace)));
    }
    return r;
}
}  // namespace

Rect DisplayObject::getBounds(const DisplayObject* space) const {
    Matrix toSpace;  // own space
    // Goes up to the topmost ancestor and back down into `space`, so the result is meaningful only
    // when both objects share that ancestor.
    if (space && space != this) toSpace = concatenatedMatrix().then(space->concatenatedMatrix().inverted());
    return subtreeBounds(*this, toSpace);
}

double DisplayObject::width() const { return subtreeBounds(*this, matrix()).width; }
double DisplayObject::height() const { return subtreeBounds(*this, matrix()).height; }

void DisplayObject::setWidth(double w) {
    // Measured at scale 1 in the object's own space, so the current scale does not count: content
    // 50 wide set to 100 gives scaleX_ 2, whatever it was before. Rotation is not considered.
    Rect local = subtreeBounds(*this, Matrix::scaling(1, 1));
    // Without any extent no scale could reach the wanted size, and the division below would be by
    // zero; the scale stays as it was.
    if (local.width <= 0) return;
    scaleX_ = w / local.width;
}

void DisplayObject::setHeight(double h) {
    Rect local = subtreeBounds(*this, Matrix::scaling(1, 1));
    if (local.height <= 0) return;
    scaleY_ = h / local.height;
}

bool DisplayObject::hitTestPoint(double sx, double sy, bool shapeFlag) const {
    if (shapeFlag) return contentHit(sx, sy);
    return subtreeBounds(*this, concatenatedMatrix()).contains(sx, sy);
}

// Tests each object's content box in that object's own space, so a rotated box is hit only within
// its rotated outline, while the plain test in hitTestPoint uses one upright box around the whole
// subtree.
bool DisplayObject::contentHit(double sx, double sy) const {
    Point local = globalToLocal({sx, sy});
    if (contentBounds().contains(local.x, local.y)) return true;
    if (auto* c = dynamic_cast<const DisplayObjectContainer*>(this)) {
        for (auto& ch : c->children())
            if (ch->contentHit(sx, sy)) return true;
    }
    return false;
}

bool DisplayObject::dispatchEvent(Event& e) {
    // Without bubbling or without a parent there is only one receiver, and the base class handles
    // it.
    if (!e.bubbles || !parent_) return EventDispatcher::dispatchEvent(e);
    // Keep the whole chain alive while handlers run: one may remove or drop an ancestor.
    // (An object still under construction has no owner yet; it is simply not pinned.)
    std::vector<std::pair<DisplayObject*, std::shared_ptr<EventDispatcher>>> chain;
    // The route is fixed here: reparenting done by a handler does not change who hears the event
    // next.
    for (DisplayObject* o = this; o; o = o->parent_) chain.emplace_back(o, o->weak_from_this().lock());
    std::vector<std::weak_ptr<void>> alive;
    for (auto& [o, strong] : chain) alive.push_back(o->lifetime());
    e.target = this;
    for (size_t i = 0; i < chain.size(); ++i) {
        // An object that could not be pinned may have been destroyed by an earlier handler; its
        // raw pointer must not be touched then.
        if (alive[i].expired()) continue;
        DisplayObject* d = chain[i].first;
        if (auto* me = dynamic_cast<MouseEvent*>(&e)) {
            // Local coordinates are worked out anew for each receiver, while target stays the
            // object that dispatched.
            Point lp = d->globalToLocal({me->stageX, me->stageY});
            me->localX = lp.x;
            me->localY = lp.y;
        }
        d->invokeListeners(e);
        if (e.propagationStopped) break;
    }
    return !e.defaultPrevented;
}

void DisplayObject::notifyStageChange(bool added) {
    Event e(added ? ev::ADDED_TO_STAGE : ev::REMOVED_FROM_STAGE);
    // The qualified call bypasses the bubbling override, so ancestors do not hear about a
    // descendant's stage change. The object itself is told before its children.
    EventDispatcher::dispatchEvent(e);
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(this)) {
        auto kids = c->children();  // a handler may change the list
        for (auto& k : kids) k->notifyStageChange(added);
    }
}

// ---- containers -------------------------------------------------------------

DisplayObjectContainer::~DisplayObjectContainer() {
    // parent_ is a raw pointer and would dangle in children that someone else still holds.
    for (auto& c : children_)
        if (c->parent_ == this) c->parent_ = nullptr;
}

// A child that is already here moves to the end: [A, B, C] with A added again becomes [B, C, A].
DisplayObject* DisplayObjectContainer::addChild(DisplayObjectPtr child) {
    return addChildAt(std::move(child), numChildren() - (child && child->parent_ == this ? 1 : 0));
}

DisplayObject* DisplayObjectContainer::addChildAt(DisplayObjectPtr child, int index) {
    if (!child || child.get() == this) return nullptr;
    // Adding an ancestor below its own descendant would close a loop, and the walks along parent_
    // would never end.
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(child.get()); c && c->contains(this)) return nullptr;
    bool wasOnStage = child->stage() != nullptr;
    // A move within the same container only reorders the list and sends no events.
    if (child->parent_ == this) {
        setChildIndex(child.get(), index);
        return child.get();
    }
    if (child->parent_) child->parent_->removeChild(child.get());
    // Clamped only after the child has left its old parent, because handlers run by that removal
    // may have changed this list too.
    index = std::clamp(index, 0, numChildren());
    beforeChildrenChange();
    children_.insert(children_.begin() + index, child);
    // Must be set before ADDED is dispatched, or the event would have no parent to bubble to.
    child->parent_ = this;
    Event added(ev::ADDED, true);
    child->dispatchEvent(added);
    // Asked again because an ADDED handler may have taken the child off the tree.
    bool nowOnStage = child->stage() != nullptr;
    if (nowOnStage && !wasOnStage) child->notifyStageChange(true);
    return child.get();
}

DisplayObjectPtr DisplayObjectContainer::removeChild(DisplayObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    // Holds the child through the handlers and the erase, since the list may own the last
    // reference.
    DisplayObjectPtr keep = *it;
    bool wasOnStage = keep->stage() != nullptr;
    Event removed(ev::REMOVED, true);
    // Sent while the child is still linked, so the event bubbles through this container and its
    // ancestors.
    keep->dispatchEvent(removed);
    // A handler may have moved it already.
    it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == child; });
    if (it == children_.end()) return keep;
    if (wasOnStage) keep->notifyStageChange(false);
    // Stage handlers may have changed the list as well, which would leave the earlier iterator
    // invalid.
    it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == child; });
    if (it != children_.end()) {
        beforeChildrenChange();
        children_.erase(it);
    }
    keep->parent_ = nullptr;
    return keep;
}

DisplayObjectPtr DisplayObjectContainer::removeChildAt(int index) {
    if (index < 0 || index >= numChildren()) return nullptr;
    return removeChild(children_[size_t(index)].get());
}

// Goes through removeChild, so each child gets its events; children that handlers add meanwhile
// are removed too.
void DisplayObjectContainer::removeChildren() {
    while (!children_.empty()) removeChild(children_.back().get());
}

DisplayObjectPtr DisplayObjectContainer::getChildAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[size_t(index)];
}

DisplayObjectPtr DisplayObjectContainer::getChildByName(const std::string& name) const {
    for (auto& c : children_)
        if (c->name() == name) return c;
    return nullptr;
}

// Takes one name per round: for "a.b" it finds "a", continues at index 2 and returns that child's
// "b". An empty path looks for a child with an empty name.
DisplayObjectPtr DisplayObjectContainer::findByPath(const std::string& path) const {
    const DisplayObjectContainer* at = this;
    DisplayObjectPtr found;
    size_t start = 0;
    while (start <= path.size()) {
        size_t dot = path.find('.', start);
        std::string part = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (!at) return nullptr;
        found = at->getChildByName(part);
        if (!found) return nullptr;
        if (dot == std::string::npos) return found;
        // Becomes null when the object found has no children, and the next round then answers
        // nullptr.
        at = dynamic_cast<const DisplayObjectContainer*>(found.get());
        start = dot + 1;
    }
    return found;
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return int(i);
    return -1;
}

void DisplayObjectContainer::setChildIndex(DisplayObject* child, int index) {
    int from = getChildIndex(child);
    if (from < 0) return;
    // The index is the position after the child was taken out, so the last valid one is
    // numChildren() - 1. Moving A to 2 in [A, B, C] gives [B, C, A].
    index = std::clamp(index, 0, numChildren() - 1);
    DisplayObjectPtr keep = children_[size_t(from)];
    beforeChildrenChange();
    children_.erase(children_.begin() + from);
    children_.insert(children_.begin() + index, keep);
}

void DisplayObjectContainer::swapChildren(DisplayObject* a, DisplayObject* b) {
    int ia = getChildIndex(a), ib = getChildIndex(b);
    if (ia < 0 || ib < 0) return;
    beforeChildrenChange();
    std::swap(children_[size_t(ia)], children_[size_t(ib)]);
}

bool DisplayObjectContainer::contains(const DisplayObject* obj) const {
    // Climbs from obj instead of searching downwards, so the cost is the depth of obj and a null
    // obj gives false.
    for (const DisplayObject* o = obj; o; o = o->parent()) {
        if (o == this) return true;
    }
    return false;
}

// Starts at this container: visibility and scroll rectangles of its ancestors are not checked.
DisplayObject* DisplayObjectContainer::hitTarget(double sx, double sy) {
    return hitTargetLocal(concatenatedMatrix(), sx, sy);
}

namespace {
// Whether the visible drawn content of `obj`'s subtree covers the stage point.
bool visibleContentHit(const DisplayObject& obj, const Matrix& toStage, double sx, double sy) {
    if (!obj.visible()) return false;
    if (obj.scrollRect() && !toStage.transformRect(*obj.scrollRect()).contains(sx, sy)) return false;
    Point lp = toStage.inverted().transformPoint({sx, sy});
    if (obj.contentBounds().contains(lp.x, lp.y)) return true;
    if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&obj)) {
        for (auto& ch : c->children())
            if (visibleContentHit(*ch, ch->matrix().then(toStage), sx, sy)) return true;
    }
    return false;
}
}  // namespace

// An object with taps disabled is transparent: the search goes on below it.
DisplayObject* DisplayObjectContainer::hitTargetLocal(const Matrix& toStage, double sx, double sy) {
    if (!visible()) return nullptr;
    if (scrollRect() && !toStage.transformRect(*scrollRect()).contains(sx, sy)) return nullptr;
    if (!mouseChildren_) {
        // The whole subtree counts as this container's own content.
        return mouseEnabled() && visibleContentHit(*this, toStage, sx, sy) ? this : nullptr;
    }
    // Later children lie on top, so the search runs from the back of the list and the first taker
    // wins.
    for (int i = numChildren() - 1; i >= 0; --i) {
        DisplayObject* ch = children_[size_t(i)].get();
        if (!ch->visible()) continue;
        Matrix m = ch->matrix().then(toStage);
        if (auto* cc = dynamic_cast<DisplayObjectContainer*>(ch)) {
            if (DisplayObject* t = cc->hitTargetLocal(m, sx, sy)) return t;
            // A child container without a taker does not block the siblings beneath it.
            continue;
        }
        if (!visibleContentHit(*ch, m, sx, sy)) continue;
        if (ch->isInteractive()) {
            if (ch->mouseEnabled()) return ch;
            continue;
        }
        // A shape or bitmap is its container's content: the container takes the event.
        if (mouseEnabled()) return this;
    }
    // The container's own content is drawn beneath its children, so it is tried last.
    Point lp = toStage.inverted().transformPoint({sx, sy});
    if (mouseEnabled() && contentBounds().contains(lp.x, lp.y)) return this;
    return nullptr;
}

// ---- shapes and bitmaps -----------------------------------------------------

Graphics::Graphics() : version_(nextContentVersion()) {}

void Graphics::clear() {
    commands_.clear();
    version_ = nextContentVersion();
}

void Graphics::add(GraphicsCommand c) {
    commands_.push_back(std::move(c));
    version_ = nextContentVersion();
}

void Graphics::beginFill(uint32_t rgb, double alpha) {
    filling_ = true;
    // Packs alpha as the top byte, rounded to nearest: 0.5 gives 0.5 * 255 + 0.5 = 128, or 0x80.
    // Any upper byte in rgb is masked off.
    fillArgb_ = (uint32_t(std::clamp(alpha, 0.0, 1.0) * 255.0 + 0.5) << 24) | (rgb & 0xFFFFFF);
}

void Graphics::drawRect(double x, double y, double w, double h) {
    // A rectangle outside a fill is dropped. The colour is copied into the command, so a later
    // beginFill leaves earlier rectangles alone.
    if (!filling_) return;
    add({GraphicsCommand::Kind::FillRect, {x, y, w, h}, fillArgb_, 0, {}, 0});
}

void Graphics::lineStyle(double width, uint32_t rgb, double alpha) {
    lineWidth_ = width;
    lineArgb_ = (uint32_t(std::clamp(alpha, 0.0, 1.0) * 255.0 + 0.5) << 24) | (rgb & 0xFFFFFF);
}

void Graphics::drawOutline(double x, double y, double w, double h) {
    if (lineWidth_ <= 0) return;
    add({GraphicsCommand::Kind::Outline, {x, y, w, h}, lineArgb_, lineWidth_, {}, 0});
}

void Graphics::drawCaption(const Rect& box, const std::string& utf8, double size, uint32_t argb) {
    add({GraphicsCommand::Kind::Caption, box, argb, 0, utf8, size});
}

Rect Graphics::bounds() const {
    Rect r;
    for (auto& c : commands_) {
        if (c.kind == GraphicsCommand::Kind::Caption) continue;  // captions sit inside their box
        r = r.united(c.rect);
    }
    return r;
}

void Shape::render(RenderState& rs) const {
    // Commands run in the order they were added, so later ones paint over earlier ones.
    for (auto& c : graphics_.commands()) {
        switch (c.kind) {
            case GraphicsCommand::Kind::FillRect:
                rt::fillRect(rs.target, c.rect, c.argb, rs.matrix, rs.color, rs.clipPtr());
                break;
            case GraphicsCommand::Kind::Outline:
                rt::drawRectOutline(rs.target, c.rect, c.argb, rs.matrix, rs.color, rs.clipPtr(), c.lineWidth);
                break;
            case GraphicsCommand::Kind::Caption:
                text::drawCaption(rs.target, c.rect, c.text, c.textSize, c.argb, rs.matrix, rs.color, rs.clipPtr());
                break;
        }
    }
}

Bitmap::Bitmap(std::shared_ptr<BitmapData> data, bool smoothing) : data_(std::move(data)), smoothing_(smoothing) {}

void Bitmap::setBitmapSource(int width, int height, std::function<std::shared_ptr<BitmapData>()> make) {
    // Lets go of the old picture at once; from here a set make_ means that the picture is still to
    // be made.
    data_ = nullptr;
    make_ = std::move(make);
    madeWidth_ = width;
    madeHeight_ = height;
}

void Bitmap::makeNow() const {
    auto make = std::move(make_);
    // Cleared before the call, so a source that asks this bitmap for its picture gets null instead
    // of starting over. The explicit reset is needed because a moved-from function has no
    // guaranteed state.
    make_ = nullptr;
    data_ = make();
}

Rect Bitmap::contentBounds() const {
    // Answers from the announced size, so measuring or hit-testing does not cause the picture to
    // be made.
    if (make_) return {0, 0, double(madeWidth_), double(madeHeight_)};
    if (!data_) return {};
    return {0, 0, double(data_->width()), double(data_->height())};
}

void Bitmap::render(RenderState& rs) const {
    if (make_) makeNow();
    if (!data_ || data_->width() == 0) return;
    Matrix m = rs.matrix;
    // Snaps only when there is no scaling or rotation, where whole offsets line up with target
    // pixels: tx 10.6 becomes 11. The change is made on a copy, so rs.matrix keeps its fraction.
    if (pixelSnapping_ && m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1) {
        m.tx = std::round(m.tx);
        m.ty = std::round(m.ty);
    }
    rt::drawBitmap(rs.target, *data_, m, rs.color, rs.clipPtr(), smoothing_ || rs.smoothing);
}

void drawInto(BitmapData& target, const DisplayObject& obj, const Matrix& m, const ColorTransform& ct,
              const Rect* clip, bool smoothing) {
    // The starting matrix is m alone, without obj's own matrix(). A null clip becomes an empty
    // optional, meaning no clipping.
    RenderState rs{target, m, ct, clip ? std::optional<Rect>(*clip) : std::nullopt, smoothing};
    renderTree(obj, rs);
}

}  // namespace rt
