#pragma once
// The recipe table format: an effect's recipe is a constant array of steps,
// run in order. A step is an element row (kind, image, depth, brightness,
// scale, the factory's further arguments and the initial setters sent after
// creation), a spread row or a support preset.
//
//   constexpr RecipeStep k6001[] = {
//       element(WhiteElement, "coolWideGlow.png", 1.0, 1.0, 0.6),
//       element(SourceElement, "rainbowGlint.png", 1.0, 0.13, 0.35)
//           .offsetY(0.0).aspectRatio(2.0).initialColor(255, 10, 240),
//       dashSpread("Iris10blur.png", 0.4, 0.4, 0.08).offsetY(-12.0).count(8).spread(2.5),
//   };
//   constexpr Recipe kLensFlares[] = {{6001, k6001}};
//
// An element row's factory follows from the arguments it fills after the
// scale, in the order offsetY, tint, randomize/random, aspectRatio, rotation,
// rgbSplit; a row filling none uses createWithFile:depth:brightness:scale:.
// A filled argument may hold the default value: the row still takes the
// longer factory. Combinations no factory takes, and cells that do not belong
// to the row's kind of step, are refused; in a constexpr table that is a
// compile error.
#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>

#include "effects/RecipeElementFactory.h"

enum class StepType : std::uint8_t {
    Element,
    PolygonSpread,    // createPolySpread2
    RotateSpread,     // createRotateSpread
    DashSpread,       // createDashSpread
    WhiteDashSpread,  // createWhiteDashSpread
    PolygonArray,     // createPolygonArray
    Preset,
};

enum class SetterType : std::uint8_t {
    InitialColor,
    InitialRotation,
    InitialScale,
    InitialBrightness,
    InitialRGBSplit,
    ClearRotateToSource,  // e0.rotateToSource = false
    Vertical,             // CenterFlare setVertical:
};

struct InitialSetter {
    SetterType type = SetterType::InitialColor;
    float value = 0.0f;            // rotation, scale, brightness, split; 1 or 0 for Vertical
    engine::Color3B color{0, 0, 0};  // InitialColor

    constexpr bool operator==(const InitialSetter& o) const {
        return type == o.type && value == o.value && color == o.color;
    }
};

struct RecipeStep {
    static constexpr int kMaxSetters = 4;

    StepType type = StepType::Element;
    ElementClass kind = ElementClass::Element;      // element rows
    SupportPreset preset = SupportPreset::Object;  // preset rows
    const char* image = nullptr;
    // Element rows: the factory's arguments. Spread rows: depth is the start
    // depth; offsetY (dash spreads), tint, aspect ratio, rotation and RGB
    // split (polygon array) as the operation takes them.
    FactoryArgs args;

    // Which of the factory's further arguments the row fills.
    bool hasOffsetY = false;
    bool hasTint = false;
    bool hasRandomize = false;
    bool hasAspectRatio = false;
    bool hasRotation = false;
    bool hasRGBSplit = false;

    // Spread rows.
    std::int64_t elementCount = 0;
    float spreadRange = 0.0f;
    float colorVarianceValue = 0.0f;
    float scaleVarianceValue = 0.0f;
    bool hasCount = false;
    bool hasSpread = false;
    bool hasColorVariance = false;
    bool hasScaleVariance = false;

    std::array<InitialSetter, kMaxSetters> setters{};
    int setterCount = 0;

    // Cells of an element row (offsetY also of a dash spread; tint,
    // aspectRatio, rotation and rgbSplit also of a polygon array).
    constexpr RecipeStep offsetY(float y) const {
        RecipeStep s = *this;
        s.require(type == StepType::Element || type == StepType::DashSpread || type == StepType::WhiteDashSpread,
                  "offsetY belongs to element and dash spread rows");
        s.require(!hasOffsetY, "offsetY given twice");
        s.args.offsetY = y;
        s.hasOffsetY = true;
        return s;
    }
    constexpr RecipeStep tint(float r, float g, float b, float a) const {
        RecipeStep s = *this;
        s.require(type == StepType::Element || type == StepType::PolygonArray,
                  "tint belongs to element and polygon array rows");
        s.require(!hasTint, "tint given twice");
        s.args.tint = engine::Color4F{r, g, b, a};
        s.hasTint = true;
        return s;
    }
    constexpr RecipeStep randomize(bool flag) const {
        RecipeStep s = *this;
        s.require(type == StepType::Element, "randomize belongs to element rows");
        s.require(!hasRandomize, "randomize given twice");
        s.args.randomize = flag;
        s.hasRandomize = true;
        return s;
    }
    // Dash's name for the same argument.
    constexpr RecipeStep random(bool flag) const { return randomize(flag); }
    constexpr RecipeStep aspectRatio(float a) const {
        RecipeStep s = *this;
        s.require(type == StepType::Element || type == StepType::PolygonArray,
                  "aspectRatio belongs to element and polygon array rows");
        s.require(!hasAspectRatio, "aspectRatio given twice");
        s.args.aspectRatio = a;
        s.hasAspectRatio = true;
        return s;
    }
    constexpr RecipeStep rotation(float degrees) const {
        RecipeStep s = *this;
        s.require(type == StepType::Element || type == StepType::PolygonArray,
                  "rotation belongs to element and polygon array rows");
        s.require(!hasRotation, "rotation given twice");
        s.args.rotation = degrees;
        s.hasRotation = true;
        return s;
    }
    constexpr RecipeStep rgbSplit(float split) const {
        RecipeStep s = *this;
        s.require(type == StepType::Element || type == StepType::PolygonArray,
                  "rgbSplit belongs to element and polygon array rows");
        s.require(!hasRGBSplit, "rgbSplit given twice");
        s.args.rgbSplit = split;
        s.hasRGBSplit = true;
        return s;
    }

    // Cells of spread rows.
    constexpr RecipeStep count(std::int64_t n) const {
        RecipeStep s = *this;
        s.require(isSpread(), "count belongs to spread rows");
        s.require(!hasCount, "count given twice");
        s.elementCount = n;
        s.hasCount = true;
        return s;
    }
    constexpr RecipeStep spread(float range) const {
        RecipeStep s = *this;
        s.require(isSpread(), "spread belongs to spread rows");
        s.require(!hasSpread, "spread given twice");
        s.spreadRange = range;
        s.hasSpread = true;
        return s;
    }
    constexpr RecipeStep colorVariance(float v) const {
        RecipeStep s = *this;
        s.require(type == StepType::PolygonArray, "colorVariance belongs to polygon array rows");
        s.require(!hasColorVariance, "colorVariance given twice");
        s.colorVarianceValue = v;
        s.hasColorVariance = true;
        return s;
    }
    constexpr RecipeStep scaleVariance(float v) const {
        RecipeStep s = *this;
        s.require(type == StepType::PolygonArray, "scaleVariance belongs to polygon array rows");
        s.require(!hasScaleVariance, "scaleVariance given twice");
        s.scaleVarianceValue = v;
        s.hasScaleVariance = true;
        return s;
    }

    // Initial setters of element rows, sent in the order written.
    constexpr RecipeStep initialColor(int r, int g, int b) const {
        require(r >= 0 && r <= 255 && g >= 0 && g <= 255 && b >= 0 && b <= 255, "colour components are 0 to 255");
        InitialSetter setter{SetterType::InitialColor, 0.0f,
                             engine::Color3B{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                             static_cast<std::uint8_t>(b)}};
        return withSetter(setter);
    }
    constexpr RecipeStep initialRotation(float degrees) const {
        return withSetter({SetterType::InitialRotation, degrees, {0, 0, 0}});
    }
    constexpr RecipeStep initialScale(float scale) const {
        return withSetter({SetterType::InitialScale, scale, {0, 0, 0}});
    }
    constexpr RecipeStep initialBrightness(float brightness) const {
        return withSetter({SetterType::InitialBrightness, brightness, {0, 0, 0}});
    }
    constexpr RecipeStep initialRGBSplit(float split) const {
        return withSetter({SetterType::InitialRGBSplit, split, {0, 0, 0}});
    }
    constexpr RecipeStep clearRotateToSource() const {
        return withSetter({SetterType::ClearRotateToSource, 0.0f, {0, 0, 0}});
    }
    constexpr RecipeStep vertical(bool flag = true) const {
        require(kind == ElementClass::CenterFlare, "vertical belongs to CenterFlare rows");
        return withSetter({SetterType::Vertical, flag ? 1.0f : 0.0f, {0, 0, 0}});
    }

    constexpr bool isSpread() const {
        return type == StepType::PolygonSpread || type == StepType::RotateSpread || type == StepType::DashSpread ||
               type == StepType::WhiteDashSpread || type == StepType::PolygonArray;
    }

    // The factory of an element row, from the arguments it fills.
    constexpr FactoryForm form() const {
        require(type == StepType::Element, "only element rows have a factory");
        const bool dash = kind == ElementClass::Dash;
        const bool polygon = kind == ElementClass::PolygonElement || kind == ElementClass::RotateElement ||
                             kind == ElementClass::RotateElementRandom;
        const int cells = (hasOffsetY ? 1 : 0) | (hasTint ? 2 : 0) | (hasRandomize ? 4 : 0) |
                          (hasAspectRatio ? 8 : 0) | (hasRotation ? 16 : 0) | (hasRGBSplit ? 32 : 0);
        switch (cells) {
        case 0: return FactoryForm::Base;
        case 8: return FactoryForm::AspectRatio;
        case 1: return FactoryForm::OffsetY;
        case 1 | 8: return FactoryForm::OffsetYAspectRatio;
        case 1 | 2 | 8: return FactoryForm::OffsetYTintAspectRatio;
        case 1 | 2 | 4: return FactoryForm::OffsetYTintRandomize;
        case 1 | 2 | 4 | 8: return FactoryForm::OffsetYTintRandomizeAspectRatio;
        case 1 | 2 | 8 | 16: return FactoryForm::OffsetYTintAspectRatioRotation;
        case 1 | 4:
            if (dash) return FactoryForm::OffsetYRandom;
            if (polygon) return FactoryForm::OffsetYRandomize;
            fail("offsetY with a random flag is a factory of Dash and of the polygon kinds only");
            break;
        case 1 | 2 | 8 | 32:
            require(dash, "offsetY, tint, aspectRatio and rgbSplit is a factory of Dash only");
            return FactoryForm::OffsetYTintAspectRatioRGBSplit;
        default: fail("no factory takes this combination of arguments");
        }
        return FactoryForm::Base;
    }

    // Refuses a row that cannot be run (used on every row of a Recipe).
    constexpr void validate() const {
        require(type == StepType::Preset || image != nullptr, "the row names no image");
        switch (type) {
        case StepType::Element: (void)form(); break;
        case StepType::PolygonSpread:
        case StepType::RotateSpread:
            require(hasCount && hasSpread, "a spread row needs count and spread");
            break;
        case StepType::DashSpread:
        case StepType::WhiteDashSpread:
            require(hasCount && hasSpread && hasOffsetY, "a dash spread row needs offsetY, count and spread");
            break;
        case StepType::PolygonArray:
            require(hasTint && hasAspectRatio && hasCount && hasSpread && hasColorVariance && hasScaleVariance,
                    "a polygon array row needs tint, aspectRatio, count, spread, colorVariance and scaleVariance");
            break;
        case StepType::Preset: break;
        }
    }

private:
    static constexpr void fail(const char* why) {
        if (why != nullptr) throw std::logic_error(why);
    }
    static constexpr void require(bool ok, const char* why) {
        if (!ok) fail(why);
    }
    constexpr RecipeStep withSetter(const InitialSetter& setter) const {
        require(type == StepType::Element, "initial setters belong to element rows");
        require(setterCount < kMaxSetters, "too many initial setters in one row");
        RecipeStep s = *this;
        s.setters[static_cast<std::size_t>(s.setterCount++)] = setter;
        return s;
    }
};

// One effect's recipe: its id and its steps, checked when the recipe is made.
struct Recipe {
    int effectID = 0;
    std::span<const RecipeStep> steps;

    constexpr Recipe(int id, std::span<const RecipeStep> recipeSteps) : effectID(id), steps(recipeSteps) {
        for (const RecipeStep& step : steps) step.validate();
    }
};

// Row builders for recipe tables.
namespace recipe {

constexpr RecipeStep element(ElementClass kind, const char* image, float depth, float brightness, float scale) {
    RecipeStep s;
    s.type = StepType::Element;
    s.kind = kind;
    s.image = image;
    s.args.depth = depth;
    s.args.brightness = brightness;
    s.args.scale = scale;
    return s;
}

namespace detail {
constexpr RecipeStep spreadRow(StepType type, ElementClass kind, const char* image, float depth, float brightness,
                               float scale) {
    RecipeStep s = element(kind, image, depth, brightness, scale);
    s.type = type;
    return s;
}
} // namespace detail

// Spread rows: image, start depth, brightness, scale; then their cells.
constexpr RecipeStep polygonSpread(const char* image, float depth, float brightness, float scale) {
    return detail::spreadRow(StepType::PolygonSpread, ElementClass::PolygonElement, image, depth, brightness, scale);
}
constexpr RecipeStep rotateSpread(const char* image, float depth, float brightness, float scale) {
    return detail::spreadRow(StepType::RotateSpread, ElementClass::RotateElementRandom, image, depth, brightness,
                             scale);
}
constexpr RecipeStep dashSpread(const char* image, float depth, float brightness, float scale) {
    return detail::spreadRow(StepType::DashSpread, ElementClass::Dash, image, depth, brightness, scale);
}
constexpr RecipeStep whiteDashSpread(const char* image, float depth, float brightness, float scale) {
    return detail::spreadRow(StepType::WhiteDashSpread, ElementClass::Dash, image, depth, brightness, scale);
}
constexpr RecipeStep polygonArray(const char* image, float depth, float brightness, float scale) {
    return detail::spreadRow(StepType::PolygonArray, ElementClass::PolygonElement, image, depth, brightness, scale);
}

constexpr RecipeStep preset(SupportPreset which) {
    RecipeStep s;
    s.type = StepType::Preset;
    s.preset = which;
    return s;
}

} // namespace recipe
