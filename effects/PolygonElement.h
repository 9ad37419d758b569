#pragma once
// An aperture-shaped ghost strung along the flare axis, fading in as the
// light leaves the centre. Randomised polygons get a random size, brightness
// and tint at creation.
#include <memory>
#include <string>

#include "effects/Element.h"

// The polygon factories, building Kind (PolygonElement and its subclasses).
template <class Kind, class Base>
class PolygonKind : public ElementKind<Kind, Base> {
public:
    using Ptr = std::shared_ptr<Kind>;
    using ElementKind<Kind, Base>::createWithFile;

    // Randomised, white, no offset.
    static Ptr createWithFile(const std::string& file, float depth, float brightness, float scale) {
        return createWithFile(file, depth, brightness, scale, 0.0f, true);
    }
    static Ptr createWithFile(const std::string& file, float depth, float brightness, float scale, float offsetY,
                              bool randomize) {
        Ptr element = Element::createKind<Kind>(file, depth, brightness, scale, offsetY, Element::kWhite, randomize,
                                                1.0f, 0.0f);
        if (element) element->e0()->randomize = randomize;
        return element;
    }
};

class PolygonElement : public PolygonKind<PolygonElement, Element> {
public:
    void setCustomProperties() override;
    void updateSourcePosition(Point light) override;

protected:
    // The random look of e0 when e0.randomize: scale, brightness, then the
    // red, green and blue tint (five draws).
    void drawRandomLook();
    // Placement at the light times depth plus the recipe's offsets, turned
    // to face the light, faded in.
    void placeFacingSource(Point light);
};
