/*
 * Builds Color values from components or fixed names, with unit() bringing the numbers passed to
 * the component functions into range.
 */
#pragma once
// Colours the way the platform names them: by white level or by red,
// green, blue and alpha (each 0..1, clamped; NaN counts as 0).
#include <algorithm>
#include <cmath>

#include "platform/ui/View.h"

namespace ui {

struct UIColor {
    // NaN needs its own test because it fails both comparisons in std::clamp and would come out
    // unchanged.
    static double unit(double v) { return std::isnan(v) ? 0 : std::clamp(v, 0.0, 1.0); }
    static Color colorWithWhite(double white, double alpha) {
        double w = unit(white);
        return {w, w, w, unit(alpha)};
    }
    static Color colorWithRed(double r, double g, double b, double a) { return {unit(r), unit(g), unit(b), unit(a)}; }
    static Color clearColor() { return {0, 0, 0, 0}; }
    static Color blackColor() { return {0, 0, 0, 1}; }
    static Color whiteColor() { return {1, 1, 1, 1}; }
    static Color grayColor() { return colorWithWhite(0.5, 1); }
    static Color lightGrayColor() { return colorWithWhite(2.0 / 3, 1); }
    static Color darkGrayColor() { return colorWithWhite(1.0 / 3, 1); }
    static Color redColor() { return {1, 0, 0, 1}; }
    static Color greenColor() { return {0, 1, 0, 1}; }
    static Color blueColor() { return {0, 0, 1, 1}; }
    static Color yellowColor() { return {1, 1, 0, 1}; }
    static Color orangeColor() { return {1, 0.5, 0, 1}; }
    // Clamps the new alpha alone; red, green and blue are copied from c as they are, even outside
    // 0..1.
    static Color colorWithAlphaComponent(const Color& c, double alpha) { return {c.r, c.g, c.b, unit(alpha)}; }
};

} // namespace ui
