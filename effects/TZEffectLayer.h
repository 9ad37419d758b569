#pragma once
// One placed effect: a layer holding the elements of one effect, the
// effect's layer record and its recorded mask strokes. It builds the effect
// through the catalogue, moves the light source, pushes every edit of its
// record down to its elements, turns and scales the effect, marks which edit
// controls apply, and on screen clips its drawing to the photo rectangle.
//
// The elements are the children that are Elements; every fan-out visits the
// children in child order and skips the rest.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "effects/BrushData.h"
#include "effects/Element.h"
#include "effects/TZEffectCatalogue.h"
#include "effects/TZElementProperties.h"
#include "platform/engine/AdditiveLayerCache.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Types.h"
#include "platform/foundation/Geometry.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

// What an effect layer reads of the editing canvas at every frame to clip to
// the photo rectangle (the main layer implements it).
class TZEffectLayerHost {
public:
    virtual ~TZEffectLayerHost() = default;
    virtual float viewScale() const = 0;
    // The view shift in points, turned to the device orientation.
    virtual Point getTransformedViewShift() const = 0;
    // 1 portrait, 2 upside down, 3 and 4 the landscapes.
    virtual int getCurrentDeviceOrientation() const = 0;
    // Where the layers' drawing is retained between frames, if anywhere.
    virtual engine::AdditiveLayerCache* effectLayerCache() { return nullptr; }
};

class TZEffectLayer : public engine::Layer, public foundation::Archivable {
public:
    static constexpr const char* kArchiveClassName = "TZEffectLayer";

    TZEffectLayer();
    ~TZEffectLayer() override;

    static std::shared_ptr<TZEffectLayer> create(Size size);
    virtual bool initSize(Size size);

    // The catalogue every layer builds its effects through (none until the
    // application or a test installs one).
    static void setEffectCatalogue(std::shared_ptr<TZEffectCatalogue> catalogue);
    static const std::shared_ptr<TZEffectCatalogue>& effectCatalogue();

    // Content
    // Builds the effect through the catalogue; false when that added nothing
    // to the layer, with creationProblem() saying why.
    bool createEffect(int effectID);
    // Why the last createEffect added nothing ("it has no recipe", ...);
    // empty when it added something.
    const std::string& creationProblem() const { return creationProblem_; }
    // An element of the effect whose picture could not be loaded.
    void noteMissingPicture(const std::string& name);
    void updateSize(Size size);
    void initElements();
    void updateElements();
    void removeElements();

    // Light position
    void setEffectPosition(Point position);
    void setEffectDragPosition(Point delta);
    Point getEffectPosition() const;

    // Edits
    // The layer record becomes p itself (held, not copied); null is ignored.
    void setEffectProperties(std::shared_ptr<TZElementProperties> p);
    void setCustomRotation(float degrees);
    float getCustomRotation() const;
    void setCustomScale(float scale);
    float getCustomScale() const;
    void setCustomColor(engine::Color4F color);
    void setSaturation(float saturation);
    // Colour-filter preset 0-16 (other ids act as 0): the record's filterID
    // and overlay tint, and every element's recipe overlay tint. The preset's
    // saturation multiplies the record's own on the elements; the record
    // keeps the user's value.
    void setEffectLayerFilter(int64_t filterID);
    // The saturation factor of the record's filter preset.
    float filterSaturation() const;

    // Support presets: which edit controls apply.
    void setObjectSupport();
    void setBlendAddSupport();
    void setBlendCompSupport();
    void setSolidObjectSupport();
    void setSkyObjectSupport();
    void setSmokeObjectSupport();
    void setFireObjectSupport();
    void setOverlaySupport();
    void setElementSupport();
    void setBokehSupport();
    void setCenterObject(bool centerObject);

    // Drawing: clipped to the photo rectangle unless in render mode or
    // without a host; the scissor state found is restored afterwards.
    void visit() override;
    void visitiPhone();
    void visitiPad();
    void saveVisit();
    bool renderMode() const { return renderMode_; }
    void setRenderMode(bool renderMode) { renderMode_ = renderMode; }

    // Inert operations.
    void setClippingRegion(Rect region) { (void)region; }
    Rect clippingRegion() const { return {}; }
    void setScale(float s) override;
    void deviceOrientationChanged();

    // Fields
    const std::shared_ptr<TZElementProperties>& elementProperties() const { return elementProperties_; }
    // The layer record itself (held, not copied; nothing is pushed to the
    // elements). A null record is refused.
    void setElementProperties(std::shared_ptr<TZElementProperties> p) {
        if (p) elementProperties_ = std::move(p);
    }
    std::shared_ptr<TZEffectLayerHost> mainLayer() const { return mainLayer_.lock(); }
    void setMainLayer(std::weak_ptr<TZEffectLayerHost> mainLayer) { mainLayer_ = std::move(mainLayer); }
    std::shared_ptr<engine::Sprite> mainImage() const { return mainImage_.lock(); }
    void setMainImage(std::weak_ptr<engine::Sprite> image) { mainImage_ = std::move(image); }
    Size viewSize() const { return viewSize_; }
    void setViewSize(Size size) { viewSize_ = size; }
    bool linkMode() const { return linkMode_; }
    void setLinkMode(bool v) { linkMode_ = v; }

    // Mask brush settings and strokes.
    int32_t maskMode() const { return maskMode_; }
    void setMaskMode(int32_t mode) { maskMode_ = mode; }
    bool eraseMode() const { return eraseMode_; }
    void setEraseMode(bool v) { eraseMode_ = v; }
    float maskBrushSize() const { return maskBrushSize_; }
    void setMaskBrushSize(float v) { maskBrushSize_ = v; }
    float maskBrushOpacity() const { return maskBrushOpacity_; }
    void setMaskBrushOpacity(float v) { maskBrushOpacity_ = v; }
    using BrushList = std::vector<std::shared_ptr<BrushData>>;
    const BrushList& brushDataArray() const { return brushDataArray_; }
    const BrushList& brushDataUndoArray() const { return brushDataUndoArray_; }
    const std::shared_ptr<BrushData>& brushStroke() const { return brushStroke_; }

    // Mask painting: `point` in the layer's coordinates, `viewScale` the
    // canvas zoom. A stroke records its first point, every later dab and the
    // settings and placement in force when it began.
    void touchStart();
    void maskStart(Point point, float viewScale);
    void maskSet(Point point, float viewScale);
    // Commits the stroke being recorded, then every element's touchEnd.
    void touchEnd();
    void maskEnd();
    void setMaskPosition(Point point, float viewScale, int32_t maskMode, bool eraseMode, float brushSize,
                         float brushOpacity, float brushRotation);
    void hideMaskCursor();

    // Undo, redo and reset. A stroke still being painted is left out of the
    // lists while they change and painted again on top of the rebuilt mask.
    // The mask as it was before the last stroke is kept (for one layer at a
    // time, up to kKeptMaskBytes), so that undoing that stroke puts the copy
    // back instead of replaying every stroke; its redo replays that stroke.
    void undoMask();
    void redoMask();
    bool canUndo();
    bool canRedo();
    // Clears the mask and forgets every stroke.
    void maskReset();
    // Clears the painted mask, keeping the strokes.
    void maskResetImage();
    void clearBrushData();
    // Rebuilds the mask from the stroke list, each stroke under the
    // placement it was painted with.
    void drawMask();
    void restoreMask(const BrushList& strokes);
    static constexpr size_t kKeptMaskBytes = size_t(128) << 20;
    // Lets the elements' kept copies go.
    void dropKeptMask();
    // Whether the elements hold a kept copy.
    bool hasKeptMask() const { return kept_.has_value(); }

    // Archive: the record under "elementProperties", the strokes under
    // "brushDataArray". A decoded layer only carries the two.
    const char* archiveClassName() const override { return kArchiveClassName; }
    void encodeWithCoder(foundation::KeyedArchiver& coder) const override;
    static std::shared_ptr<TZEffectLayer> initWithCoder(foundation::KeyedUnarchiver& coder);
    // A layer carrying only a record and strokes, as a decoded one does.
    static std::shared_ptr<TZEffectLayer> stored(std::shared_ptr<TZElementProperties> record, BrushList strokes);

    // Applies f to every element child, in child order.
    template <class F>
    void forEachElement(F&& f) const;

protected:
    // The scissor box of the photo rectangle for this frame, or false when
    // the orientation gives none.
    bool photoBox(bool tablet, const TZEffectLayerHost& host, int box[4]) const;
    void visitClipped(bool tablet);
    // The stroke's dabs sent to every element (no touchEnd).
    void replayStroke(const BrushData& stroke);
    // Light position, scale and rotation of the effect.
    struct Placement {
        Point light;
        float scale = 1.0f;
        float rotation = 0.0f;
        bool operator==(const Placement&) const = default;
    };
    Placement placement() const;
    void applyPlacement(const Placement& placement);

    // Where an element stood when a stroke was drawn into its mask.
    struct Pose {
        std::weak_ptr<engine::Node> element;
        const engine::Node* node;
        Point position;
        float scaleX, scaleY, rotation;
        Size size;
        bool operator==(const Pose& o) const;
    };
    using Poses = std::vector<Pose>;
    Poses poses() const;
    static Pose poseOf(const std::shared_ptr<engine::Node>& child);
    // Whether the elements stand as they stood in `poses`.
    bool posesAre(const Poses& poses) const;
    // What the masks hold: the strokes drawn into them, oldest first, each
    // with the elements' poses it was drawn under (the same strokes drawn
    // under the same poses give the same pixels).
    struct MaskContent {
        BrushList strokes;
        std::vector<Poses> poses;
        bool operator==(const MaskContent&) const = default;
    };
    // Copies the masks into the elements' kept copies; false when they take
    // more than kKeptMaskBytes or could not be had.
    bool keepMaskCopy(const MaskContent& content);
    // Clears every element's mask, keeping the strokes.
    void clearMasks();

    // The masks' content (none when something not recorded was drawn), and
    // that of the kept copies.
    std::optional<MaskContent> shown_ = MaskContent{};
    std::optional<MaskContent> kept_;
    // The stroke under way has drawn what it records, under livePoses_.
    bool liveRecorded_ = false;
    Poses livePoses_;
    bool replaying_ = false;
    bool recordedDab_ = false;

    std::shared_ptr<TZElementProperties> elementProperties_;
    std::weak_ptr<TZEffectLayerHost> mainLayer_;
    std::weak_ptr<engine::Sprite> mainImage_;
    Size viewSize_;
    bool renderMode_ = false;
    bool linkMode_ = false;
    int32_t maskMode_ = 0;
    bool eraseMode_ = true;
    float maskBrushSize_ = 1.0f;
    float maskBrushOpacity_ = 1.0f;
    BrushList brushDataArray_;
    BrushList brushDataUndoArray_;
    std::shared_ptr<BrushData> brushStroke_;
    bool canUndo_ = false;
    bool canRedo_ = false;
    std::string creationProblem_;
    std::vector<std::string> missingPictures_;
};

using TZEffectLayerPtr = std::shared_ptr<TZEffectLayer>;

template <class F>
void TZEffectLayer::forEachElement(F&& f) const {
    // By index, holding each element, so that a change to the child list
    // during a call cannot invalidate the walk.
    for (size_t i = 0; i < children_.size(); ++i) {
        std::shared_ptr<engine::Node> child = children_[i];
        if (auto* element = dynamic_cast<Element*>(child.get())) f(*element);
    }
}
