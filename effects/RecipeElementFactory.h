#pragma once
// What a recipe asks of the layer it fills: make elements through the element
// factories, give them their initial values, add them, apply a support preset,
// record the effect id and place the elements. The recipe book talks to a
// layer only through this interface, so that tests can put a recording
// factory without GL in place of the real one.
#include <cstdint>
#include <string>

#include "platform/engine/Types.h"

// Element classes a recipe or a spread creates.
enum class ElementClass : std::uint8_t {
    Element,
    BlurElement,
    Bokeh,
    BrightnessElement,
    Caustic,
    CenterFlare,
    ChromaRing,
    Dash,
    EdgeFlare,
    FireElement,
    PlasmaElement,
    PolygonElement,
    RotateElement,
    RotateElementRandom,
    SolidElement,
    SourceElement,
    WhiteElement,
};

// The element factories, named by their argument lists after the scale. The
// kind receiving the message decides what the omitted arguments are (Dash's
// OffsetY form and PolygonElement's Base form randomise, for instance).
enum class FactoryForm : std::uint8_t {
    Base,                             // createWithFile:depth:brightness:scale:
    AspectRatio,                      // ...scale:aspectRatio:
    OffsetY,                          // ...scale:offsetY:
    OffsetYAspectRatio,               // ...scale:offsetY:aspectRatio:
    OffsetYTintAspectRatio,           // ...scale:offsetY:tint:aspectRatio:
    OffsetYTintRandomize,             // ...scale:offsetY:tint:randomize:
    OffsetYTintRandomizeAspectRatio,  // ...scale:offsetY:tint:randomize:aspectRatio:
    OffsetYTintAspectRatioRotation,   // ...scale:offsetY:tint:aspectRatio:rotation:
    OffsetYRandom,                    // Dash: ...scale:offsetY:random:
    OffsetYTintAspectRatioRGBSplit,   // Dash: ...scale:offsetY:tint:aspectRatio:RGBSplit:
    OffsetYRandomize,                 // PolygonElement: ...scale:offsetY:randomize:
};

// Support presets of the effect layer.
enum class SupportPreset : std::uint8_t {
    SolidObject,  // setSolidObjectSupport
    SkyObject,    // setSkyObjectSupport
    SmokeObject,  // setSmokeObjectSupport
    FireObject,   // setFireObjectSupport
    Object,       // setObjectSupport
    Element,      // setElementSupport
};

constexpr engine::Color4F kWhiteTint{1.0f, 1.0f, 1.0f, 1.0f};

// Arguments of a factory call. Those that the form passes are set; the others
// keep these values, which are the base factories' own defaults.
struct FactoryArgs {
    float depth = 1.0f;
    float brightness = 1.0f;
    float scale = 1.0f;
    float offsetY = 0.0f;
    engine::Color4F tint = kWhiteTint;
    bool randomize = false;  // "random" for Dash, "randomize" otherwise
    float aspectRatio = 1.0f;
    float rotation = 0.0f;
    float rgbSplit = 0.0f;

    constexpr bool operator==(const FactoryArgs& o) const {
        return depth == o.depth && brightness == o.brightness && scale == o.scale && offsetY == o.offsetY &&
               tint.r == o.tint.r && tint.g == o.tint.g && tint.b == o.tint.b && tint.a == o.tint.a &&
               randomize == o.randomize && aspectRatio == o.aspectRatio && rotation == o.rotation &&
               rgbSplit == o.rgbSplit;
    }
};

// An element made by a factory and not yet handed over; None when the factory
// made nothing (the image could not be loaded).
enum class ElementHandle : int { None = -1 };

class RecipeElementFactory {
public:
    virtual ~RecipeElementFactory() = default;

    // The target layer's record takes the effect id.
    virtual void setEffectID(float effectID) = 0;

    virtual ElementHandle create(ElementClass kind, FactoryForm form, const std::string& image,
                                 const FactoryArgs& args) = 0;

    // Initial setters: they write the element's recipe record.
    virtual void setInitialColor(ElementHandle element, engine::Color3B color) = 0;
    virtual void setInitialRotation(ElementHandle element, float degrees) = 0;
    virtual void setInitialScale(ElementHandle element, float scale) = 0;
    virtual void setInitialBrightness(ElementHandle element, float brightness) = 0;
    virtual void setInitialRGBSplit(ElementHandle element, float split) = 0;
    // Clears rotateToSource of the recipe record.
    virtual void clearRotateToSource(ElementHandle element) = 0;
    // CenterFlare's vertical flag.
    virtual void setVertical(ElementHandle element, bool vertical) = 0;

    // Sprite state set by the uncalled spreads: the engine sprite's colour,
    // an edge flare's inner trigger distance, the node rotation.
    virtual void setColor(ElementHandle element, engine::Color3B color) = 0;
    virtual void setTriggerIn(ElementHandle element, float distance) = 0;
    virtual void setRotation(ElementHandle element, float degrees) = 0;

    // Adds the element to the layer as its newest child.
    virtual void add(ElementHandle element) = 0;

    virtual void applyPreset(SupportPreset preset) = 0;
    // The layer places its elements (view size and light position).
    virtual void initElements() = 0;
};

// Names as the program spells them: class names, factory selectors and
// preset operations.
const char* elementClassName(ElementClass kind);
const char* factoryFormName(FactoryForm form);
const char* supportPresetName(SupportPreset preset);
