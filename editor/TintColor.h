#pragma once
// The effect editor's tint: colours of full value by hue (degrees,
// counter-clockwise from red) and saturation (0 to 1), as the colour wheel
// shows them, and back.
struct HueSaturation {
    float hue = 0;         // degrees, 0 <= hue < 360
    float saturation = 0;  // 0 to 1
};

struct TintRGB {
    float r = 1, g = 1, b = 1;
};

class TintColor {
public:
    // Value 1. Saturation 0 (or less) is white; hues wrap, so 360 is red.
    static TintRGB fromHueSaturation(float hue, float saturation);
    // The standard RGB-to-HSV hue and saturation. Grey and black have
    // saturation 0 and hue 0.
    static HueSaturation toHueSaturation(float r, float g, float b);
};
