/*
 * Turns the enums of the recipe interface into text: class names, factory selectors and preset
 * operations. Each function is a single switch without state, and none of them makes an element or
 * chooses a factory. The results are string literals, so a caller may keep the pointer and must
 * not free it.
 */
#include "effects/RecipeElementFactory.h"

// The switch has no default label, so a compiler that warns about unhandled enumerators can point
// out a new class without a name here.
const char* elementClassName(ElementClass kind) {
    switch (kind) {
    case ElementClass::Element: return "Element";
    case ElementClass::BlurElement: return "BlurElement";
    case ElementClass::Bokeh: return "Bokeh";
    case ElementClass::BrightnessElement: return "BrightnessElement";
    case ElementClass::Caustic: return "Caustic";
    case ElementClass::CenterFlare: return "CenterFlare";
    case ElementClass::ChromaRing: return "ChromaRing";
    case ElementClass::Dash: return "Dash";
    case ElementClass::EdgeFlare: return "EdgeFlare";
    case ElementClass::FireElement: return "FireElement";
    case ElementClass::PlasmaElement: return "PlasmaElement";
    case ElementClass::PolygonElement: return "PolygonElement";
    case ElementClass::RotateElement: return "RotateElement";
    case ElementClass::RotateElementRandom: return "RotateElementRandom";
    case ElementClass::SolidElement: return "SolidElement";
    case ElementClass::SourceElement: return "SourceElement";
    case ElementClass::WhiteElement: return "WhiteElement";
    }
    // Reached only by a value outside the enumerators, such as 17 cast to ElementClass, whose last
    // one is 16.
    return "?";
}

// A selector has one label with a colon for each argument, in the order they are passed:
// OffsetYTintRandomize has seven, from the file to randomize.
const char* factoryFormName(FactoryForm form) {
    switch (form) {
    case FactoryForm::Base: return "createWithFile:depth:brightness:scale:";
    case FactoryForm::AspectRatio: return "createWithFile:depth:brightness:scale:aspectRatio:";
    case FactoryForm::OffsetY: return "createWithFile:depth:brightness:scale:offsetY:";
    case FactoryForm::OffsetYAspectRatio: return "createWithFile:depth:brightness:scale:offsetY:aspectRatio:";
    case FactoryForm::OffsetYTintAspectRatio:
        return "createWithFile:depth:brightness:scale:offsetY:tint:aspectRatio:";
    case FactoryForm::OffsetYTintRandomize: return "createWithFile:depth:brightness:scale:offsetY:tint:randomize:";
    case FactoryForm::OffsetYTintRandomizeAspectRatio:
        return "createWithFile:depth:brightness:scale:offsetY:tint:randomize:aspectRatio:";
    case FactoryForm::OffsetYTintAspectRatioRotation:
        return "createWithFile:depth:brightness:scale:offsetY:tint:aspectRatio:rotation:";
    // Differs from OffsetYRandomize only in the last label. RecipeStep::form reaches both from the
    // same filled cells and picks this one when the kind is Dash.
    case FactoryForm::OffsetYRandom: return "createWithFile:depth:brightness:scale:offsetY:random:";
    case FactoryForm::OffsetYTintAspectRatioRGBSplit:
        return "createWithFile:depth:brightness:scale:offsetY:tint:aspectRatio:RGBSplit:";
    case FactoryForm::OffsetYRandomize: return "createWithFile:depth:brightness:scale:offsetY:randomize:";
    }
    return "?";
}

const char* supportPresetName(SupportPreset preset) {
    switch (preset) {
    case SupportPreset::SolidObject: return "setSolidObjectSupport";
    case SupportPreset::SkyObject: return "setSkyObjectSupport";
    case SupportPreset::SmokeObject: return "setSmokeObjectSupport";
    case SupportPreset::FireObject: return "setFireObjectSupport";
    case SupportPreset::Object: return "setObjectSupport";
    case SupportPreset::Element: return "setElementSupport";
    }
    return "?";
}
