#pragma once
// A picture element drawn with its own shader program (blur, saturation,
// gamma) and a mask the user paints: the mask's red channel hides the image
// (0 shown, 1 hidden). Base of the blur, source and fire kinds.
#include <cstdint>
#include <functional>
#include <vector>

#include "effects/Element.h"
#include "platform/engine/GLProgram.h"
#include "platform/engine/ProgramVariants.h"
#include "platform/engine/RenderTexture.h"
#include "platform/engine/Sprite.h"
#include "platform/gl/GL.h"

class SolidElement : public ElementKind<SolidElement> {
public:
    SolidElement();
    ~SolidElement() override;

    void initShader() override;
    void setCustomProperties() override;
    void updateSourcePosition(Point light) override;
    void setElementProperties(const TZElementProperties& p) override;
    void draw() override;

    void touchStart() override;
    void touchEnd() override;
    void hideMaskCursor() override;
    // One brush event: `point` in the layer's coordinates, the canvas zoom,
    // mode 0 soft / 1 hard / 2 square (others hard), erase hides and restore
    // brings back, size and opacity 0-1.
    void setMaskPosition(Point point, float viewScale, int32_t maskMode, bool eraseMode, float brushSize,
                         float brushOpacity) override;
    void maskReset() override;
    void beginMaskBatch() override;
    void endMaskBatch() override;
    size_t maskBytes() const override;
    bool keepMask() override;
    bool hasKeptMask() const override { return hasKept_; }
    void restoreKeptMask() override;
    void dropKeptMask() override;

    // Made when first asked for (until then the mask is clear and costs
    // nothing); null when the content is smaller than one point or the
    // driver refused.
    const engine::RenderTexturePtr& mask() const;
    // The last brush point in mask coordinates; (-1, -1) before a stroke's
    // first point.
    Point lastTouch() const { return lastTouch_; }

    const engine::SpritePtr& softEraseBrush() const { return softEraseBrush_; }
    const engine::SpritePtr& hardEraseBrush() const { return hardEraseBrush_; }
    const engine::SpritePtr& squareEraseBrush() const { return squareEraseBrush_; }
    const engine::SpritePtr& softBrushOutline() const { return softBrushOutline_; }
    const engine::SpritePtr& hardBrushOutline() const { return hardBrushOutline_; }
    const engine::SpritePtr& squareBrushOutline() const { return squareBrushOutline_; }
    // The brush and cursor of the last brush event's mode (null before).
    engine::Sprite* currentBrush() const { return currentBrush_; }
    engine::Sprite* currentCursor() const { return currentCursor_; }

    GLint maskLocation() const { return maskLocation_; }

protected:
    // Blend (one, one minus source alpha) with alpha support, the mask, the
    // brushes and the hidden outlines.
    void setUpShading();
    void setKind(float code, const char* name);
    // Blend (source alpha, one), blend mode 0 in both records, no alpha support.
    void makeAdditive();
    // The fields every shaded kind takes from p: brightness, aspect ratio,
    // source brightness, flips, gamma, fog and saturation.
    void takeShadedFields(const TZElementProperties& p);
    // The push after the kind took its fields from p: opacity from the
    // source brightness, scale, offset, rotation, blur, tint and flips.
    void applyShadedEdits(const TZElementProperties& p);
    // Mode 1 draws normally with premultiplied colour; every other mode adds.
    void applyShadedBlend(const TZElementProperties& p);

private:
    // The brush point in the element's unscaled content, origin at the top
    // left, y downwards; false when the element's scale leaves no content.
    bool maskPoint(Point point, Point& m) const;
    void placeStamp(Point m, double contentHeight);
    // Draws the batch's stamps into the mask.
    void drawStamps();

    // A brush stamp held back by a batch: the brush's state when it was placed.
    struct Stamp {
        engine::Sprite* brush;
        Point position;
        float scale;
        uint8_t opacity;
        engine::BlendFunc blend;
    };
    bool batching_ = false;
    std::vector<Stamp> stamps_;

    mutable engine::RenderTexturePtr mask_;
    // The kept copy, made tile by tile: before a stamp first draws into a
    // tile of the mask, the tile is copied into kept_ (or noted as clear);
    // the other tiles the mask still shares with the copy. Null with hasKept_
    // when there is no mask to copy. paintedTiles_ marks the tiles of the
    // mask that may hold paint, tilesGeneration_ the mask's generation after
    // the element's own last write.
    static constexpr int kKeptTilePixels = 128;
    engine::RenderTexturePtr kept_;
    bool hasKept_ = false;
    bool keptClear_ = false;
    int tilesWide_ = 0, tilesHigh_ = 0;
    std::vector<uint8_t> paintedTiles_, paintedWhenKept_, keptTiles_;
    uint64_t tilesGeneration_ = 0;
    // Brings the tile marks up to date with the mask before a write.
    void noteTiles();
    void tilesWritten();
    // Keeps the tiles the stamps will draw into that are not kept yet.
    void keepTilesUnder(const std::vector<Stamp>& stamps);
    // f(x, y, w, h) for each run of marked tiles along a row, in pixels.
    void tileRuns(const std::vector<uint8_t>& tiles, int w, int h,
                  const std::function<void(int, int, int, int)>& f) const;
    // Copies the marked tiles from one texture's framebuffer into the other.
    void copyTiles(const std::vector<uint8_t>& tiles, engine::RenderTexture& from, engine::RenderTexture& to) const;
    void clearTiles(const std::vector<uint8_t>& tiles, engine::RenderTexture& target) const;
    Point lastTouch_{-1, -1};
    engine::SpritePtr softEraseBrush_, hardEraseBrush_, squareEraseBrush_;
    engine::SpritePtr softBrushOutline_, hardBrushOutline_, squareBrushOutline_;
    engine::Sprite* currentBrush_ = nullptr;
    engine::Sprite* currentCursor_ = nullptr;
    GLint maskLocation_ = -1;
    engine::GLProgramPtr objectProgram_;  // null when it did not build
    // The object program's variants by stages, and the stages of the one in use.
    engine::ProgramVariants objectVariants_;
    unsigned stages_ = 0;
    mutable uint64_t clearMaskGeneration_ = 0;
    void noteClearMask() const;
    bool maskIsClear() const;
    void useObjectProgram(unsigned stages);
};
