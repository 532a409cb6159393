#pragma once
// The retained display tree. Objects are shared-owned: game code keeps references to
// children it removed and adds them again later, so removal never stops, resets or
// destroys anything. A child's parent link is non-owning and cleared on removal.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rt/geom.h"
#include "rt/sys/event.h"

namespace rt {

class BitmapData;
class DisplayObject;
class DisplayObjectContainer;
class Stage;
struct RenderState;

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

enum class DisplayKind { Object, Container, Clip, Shape, Bitmap, Text, Stage };

class DisplayObject : public EventDispatcher {
public:
    DisplayObject();
    ~DisplayObject() override;

    virtual DisplayKind kind() const { return DisplayKind::Object; }
    // True for objects that can be the target of pointer events (containers, clips,
    // text fields). Shapes and bitmaps are hit, but the event goes to their parent.
    virtual bool isInteractive() const { return false; }

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    double x() const { return x_; }
    double y() const { return y_; }
    void setX(double v) { x_ = v; }
    void setY(double v) { y_ = v; }
    void setPosition(double px, double py) { x_ = px; y_ = py; }
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    void setScaleX(double v) { scaleX_ = v; }
    void setScaleY(double v) { scaleY_ = v; }
    void setScale(double v) { scaleX_ = scaleY_ = v; }
    double rotation() const { return rotation_; }  // degrees
    void setRotation(double deg);
    double alpha() const { return alpha_; }
    void setAlpha(double v) { alpha_ = v; }
    bool visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }

    // Size of the bounds as the parent sees them; setting one rescales the object.
    // Virtual: a text field's width and height are its box, not a scale.
    virtual double width() const;
    virtual double height() const;
    virtual void setWidth(double w);
    virtual void setHeight(double h);

    // Pointer participation: mouseEnabled for this object itself.
    bool mouseEnabled() const { return mouseEnabled_; }
    void setMouseEnabled(bool v) { mouseEnabled_ = v; }

    const ColorTransform& colorTransform() const { return colorTransform_; }
    void setColorTransform(const ColorTransform& ct) { colorTransform_ = ct; }

    // A mask clips this object to the mask's bounds on the stage (rectangular masks).
    void setMask(DisplayObjectPtr m);
    const DisplayObjectPtr& mask() const { return mask_; }
    bool isMask() const { return usedAsMask_; }
    // A clip rectangle in local coordinates, the cheap form of a rectangular mask.
    void setScrollRect(std::optional<Rect> r) { scrollRect_ = r; }
    const std::optional<Rect>& scrollRect() const { return scrollRect_; }

    DisplayObjectContainer* parent() const { return parent_; }
    // The stage this object is on, or nullptr when it is off the tree.
    Stage* stage() const;
    DisplayObject* root() const;  // the topmost ancestor (itself when it has no parent)
    DisplayObjectPtr self() { return std::static_pointer_cast<DisplayObject>(shared_from_this()); }
    template <class T>
    std::shared_ptr<T> selfAs() { return std::dynamic_pointer_cast<T>(shared_from_this()); }

    // The transform from this object's space to its parent's.
    Matrix matrix() const;
    void setMatrix(const Matrix& m);
    // The transform from this object's space to the stage (or its topmost ancestor).
    Matrix concatenatedMatrix() const;
    Point localToGlobal(Point p) const;
    Point globalToLocal(Point p) const;

    // The object's own content, in its own space (no children).
    virtual Rect contentBounds() const { return {}; }
    // Bounds of the object and its subtree in the space of `space` (nullptr = its own).
    // Invisible children are included, as a drawn scene measures them.
    Rect getBounds(const DisplayObject* space) const;
    // Point test on the global bounding rectangle; ignores visibility. With shapeFlag,
    // tests the drawn content of each object in the subtree instead of the whole box.
    bool hitTestPoint(double stageX, double stageY, bool shapeFlag = false) const;

    // Dispatch with bubbling through the parent chain for events that bubble.
    bool dispatchEvent(Event& e) override;

    // Drawing: the object's own content. Containers draw children after this. Only
    // shapes, bitmaps and text fields draw anything: the window's redraw of changed
    // areas (StageFrame) knows what each of them draws and when that changes.
    virtual void render(RenderState& rs) const {}

protected:
    friend class DisplayObjectContainer;
    void notifyStageChange(bool added);

private:
    bool contentHit(double stageX, double stageY) const;

    std::string name_;
    double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0, alpha_ = 1;
    bool visible_ = true;
    bool mouseEnabled_ = true;
    ColorTransform colorTransform_;
    DisplayObjectPtr mask_;
    bool usedAsMask_ = false;
    std::optional<Rect> scrollRect_;
    DisplayObjectContainer* parent_ = nullptr;
};

class DisplayObjectContainer : public DisplayObject {
public:
    // Children that outlive their container (someone still holds them) lose their parent link.
    ~DisplayObjectContainer() override;
    DisplayKind kind() const override { return DisplayKind::Container; }
    bool isInteractive() const override { return true; }

    // Adding a child that has a parent moves it (it keeps its own x and y).
    DisplayObject* addChild(DisplayObjectPtr child);
    DisplayObject* addChildAt(DisplayObjectPtr child, int index);
    // Returns the removed child, or nullptr when it is not a child of this container.
    DisplayObjectPtr removeChild(DisplayObject* child);
    DisplayObjectPtr removeChild(const DisplayObjectPtr& child) { return removeChild(child.get()); }
    DisplayObjectPtr removeChildAt(int index);
    void removeChildren();
    int numChildren() const { return int(children_.size()); }
    DisplayObjectPtr getChildAt(int index) const;
    DisplayObjectPtr getChildByName(const std::string& name) const;
    template <class T>
    std::shared_ptr<T> child(const std::string& name) const {
        return std::dynamic_pointer_cast<T>(getChildByName(name));
    }
    // Looks up a dotted path of names ("mc_dialog.button_yes").
    DisplayObjectPtr findByPath(const std::string& path) const;
    int getChildIndex(const DisplayObject* child) const;
    void setChildIndex(DisplayObject* child, int index);
    void swapChildren(DisplayObject* a, DisplayObject* b);
    // True for the container itself and any descendant.
    bool contains(const DisplayObject* obj) const;
    const std::vector<DisplayObjectPtr>& children() const { return children_; }

    bool mouseChildren() const { return mouseChildren_; }
    void setMouseChildren(bool v) { mouseChildren_ = v; }

    // The topmost object that takes a pointer event at a stage point: invisible
    // objects and objects with taps disabled are skipped; a shape or bitmap hit
    // makes its nearest interactive ancestor the target. nullptr when nothing is hit.
    DisplayObject* hitTarget(double stageX, double stageY);

protected:
    DisplayObject* hitTargetLocal(const Matrix& toStage, double stageX, double stageY);

private:
    // The clip registry's walk reads children_ in place. A change made while it walks
    // this container first keeps the list as it stood (walkedChildren_), which the walk
    // then finishes on, exactly as if it had walked a copy from the start.
    friend class ClipRegistry;
    void beforeChildrenChange() {
        if (walking_ && !walkCopied_) {
            walkedChildren_ = children_;
            walkCopied_ = true;
        }
    }

    std::vector<DisplayObjectPtr> children_;
    std::vector<DisplayObjectPtr> walkedChildren_;
    bool walking_ = false;
    bool walkCopied_ = false;
    bool mouseChildren_ = true;
};

// A plain container (the runtime's sprite).
class Sprite : public DisplayObjectContainer {};

// Vector content of a shape: the placeholder art needs filled rectangles,
// outlines, ellipses approximated by their box, and a centred caption.
struct GraphicsCommand {
    enum class Kind { FillRect, Outline, Caption } kind;
    Rect rect;
    uint32_t argb = 0;
    double lineWidth = 1;
    std::string text;
    double textSize = 20;
};

// Every change of the commands gives a new version() (see nextContentVersion).
class Graphics {
public:
    Graphics();
    void clear();
    void beginFill(uint32_t rgb, double alpha = 1.0);
    void endFill() { filling_ = false; }
    void drawRect(double x, double y, double w, double h);
    void lineStyle(double width, uint32_t rgb, double alpha = 1.0);
    void drawOutline(double x, double y, double w, double h);
    // A text drawn centred in the rectangle (what a placeholder picture shows).
    void drawCaption(const Rect& box, const std::string& utf8, double size, uint32_t argb);
    const std::vector<GraphicsCommand>& commands() const { return commands_; }
    Rect bounds() const;
    uint64_t version() const { return version_; }

private:
    void add(GraphicsCommand c);

    std::vector<GraphicsCommand> commands_;
    uint64_t version_;
    bool filling_ = false;
    uint32_t fillArgb_ = 0;
    double lineWidth_ = 0;
    uint32_t lineArgb_ = 0;
};

class Shape : public DisplayObject {
public:
    DisplayKind kind() const override { return DisplayKind::Shape; }
    Graphics& graphics() { return graphics_; }
    const Graphics& graphics() const { return graphics_; }
    Rect contentBounds() const override { return graphics_.bounds(); }
    void render(RenderState& rs) const override;

private:
    Graphics graphics_;
};

// A view over shared pixel data.
class Bitmap : public DisplayObject {
public:
    explicit Bitmap(std::shared_ptr<BitmapData> data = nullptr, bool smoothing = false);
    DisplayKind kind() const override { return DisplayKind::Bitmap; }
    const std::shared_ptr<BitmapData>& bitmapData() const {
        if (make_) makeNow();
        return data_;
    }
    void setBitmapData(std::shared_ptr<BitmapData> d) {
        make_ = nullptr;
        data_ = std::move(d);
    }
    // A picture made when it is first drawn or asked for, `width` x `height` (its
    // bounds until then), so that pictures of what is never shown are never made.
    // `make` must answer a picture of that size.
    void setBitmapSource(int width, int height, std::function<std::shared_ptr<BitmapData>()> make);
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool v) { smoothing_ = v; }
    bool pixelSnapping() const { return pixelSnapping_; }
    void setPixelSnapping(bool v) { pixelSnapping_ = v; }
    Rect contentBounds() const override;
    void render(RenderState& rs) const override;

private:
    void makeNow() const;

    mutable std::shared_ptr<BitmapData> data_;
    mutable std::function<std::shared_ptr<BitmapData>()> make_;
    int madeWidth_ = 0, madeHeight_ = 0;  // of the picture make_ will answer
    bool smoothing_ = false;
    bool pixelSnapping_ = true;
};

// Draws a subtree into a bitmap (the in-game photo, card pictures, snapshots).
// The object's own transform and visibility are ignored; `m` places it; hidden
// descendants are skipped; pixels are drawn over what the bitmap holds.
void drawInto(BitmapData& target, const DisplayObject& obj, const Matrix& m = {},
              const ColorTransform& ct = {}, const Rect* clip = nullptr, bool smoothing = false);

}  // namespace rt
