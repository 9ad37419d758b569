#pragma once
// The light-position rules the flare kinds share, all in single precision.
// v is a point in the effect layer's space (origin at the view centre);
// view is the layer's view size W x H.
//   length |v|, radius R = max(W/2, H/2), ratio r = |v| / R,
//   half diagonal hd = |(W/2, H/2)|, spread k = 1 - (hd - 2.5|v|) / hd,
//   fade-in Tq = (r / 0.35)^2 below r 0.35, else 1,
//   direction θ = atan2(vy, vx) and the sprite rotation θ x -57.29578.
// Also the uniform draw of the random() stream and the three parts of the
// record push (scale, offset, tint) that several kinds repeat.
#include "effects/TZElementProperties.h"
#include "platform/foundation/Geometry.h"

class Element;

class FlareRules {
public:
    static constexpr float kDegreesPerRadian = 57.29578f;

    static float length(Point v);
    static float radius(Size view);
    static float ratio(Point v, Size view);
    static float halfDiagonal(Size view);
    static float spread(Point v, Size view);
    static float fadeIn(Point v, Size view);
    static float direction(Point v);
    // θ(v) x -57.29578: the counter-clockwise angle as a clockwise rotation.
    static float rotationTowards(Point v);

    // u = random() x 2^-31 in single precision.
    static float uniformDraw();

    // The trigger opacity: e0.brightness x e.brightness x T x e.artifactBrightness
    // x 255, truncated, at most 255.
    static void applyTriggerOpacity(Element& element);
    // scaleX = p.scaleXY x e0.scaleXY x e0.aspectRatio x e.aspectRatio,
    // scaleY = p.scaleXY x e0.scaleXY.
    static void applyRecordScale(Element& element, const TZElementProperties& p);
    // e.offsetY = p.scaleXY x e0.offsetY; the sprite moves up by the change.
    static void applyOffset(Element& element, const TZElementProperties& p);
    // e tint = each channel's distance below p's strongest (at least -1).
    static void takeTintOffsets(Element& element, const TZElementProperties& p);
    // takeTintOffsets, then colour = trunc(clamp(255 e0 + 255 e, 0, 255)).
    static void applyTint(Element& element, const TZElementProperties& p);

    // A dash's placement: at (Lx x depth + e0.offsetX, Ly + e0.offsetY),
    // faded in, turned to the light's side and shortened near the centre by
    // the recipe's trigger scales. A mirrored dash turns on the other side.
    static void placeDash(Element& dash, Point light, bool mirrored);
};
