#pragma once
// A shaded picture with a glow child (a SourceElement at z 1, tag 11) whose
// opacity follows the record's glow intensity. The mask strokes reach the
// glow too, so that a painted-out part of the fire does not shine.
#include "effects/SolidElement.h"
#include "effects/SourceElement.h"

class FireElement : public ElementKind<FireElement, SolidElement> {
public:
    static constexpr int kGlowTag = 11;

    void setCustomProperties() override;
    void setElementProperties(const TZElementProperties& p) override;

    void touchStart() override;
    void touchEnd() override;
    void hideMaskCursor() override;
    void setMaskPosition(Point point, float viewScale, int32_t maskMode, bool eraseMode, float brushSize,
                         float brushOpacity) override;
    void maskReset() override;
    void beginMaskBatch() override;
    void endMaskBatch() override;
    size_t maskBytes() const override;
    bool keepMask() override;
    bool hasKeptMask() const override;
    void restoreKeptMask() override;
    void dropKeptMask() override;

    // Null when the glow picture could not be loaded.
    const SourceElementPtr& fireGlow() const { return fireGlow_; }

protected:
    // Replaces the glow child by one of `file` covering twice the element's
    // size, centred, transparent.
    void replaceGlowCovering(const char* file);
    // Replaces the glow child by one of `file` 0.4 of the element's width
    // wide (1.2 times that high) at (0.2, 0.5) of its content, transparent.
    void replaceGlowThrust(const char* file);

private:
    void attachGlow(SourceElementPtr glow);

    SourceElementPtr fireGlow_;
};
