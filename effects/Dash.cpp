/*
 * Builds dashes and prepares their values in e0_: the size is halved, and with randomize set,
 * size, brightness and colour are drawn at random. The shortest factory asks for this, the tinted
 * one does not, and the third leaves it to the caller. Placement on a light move is left to
 * FlareRules::placeDash.
 */
#include "effects/Dash.h"

#include <cstdint>

#include "effects/FlareRules.h"
#include "platform/foundation/RandomSource.h"

Dash::Ptr Dash::createWithFile(const std::string& file, float depth, float brightness, float scale, float offsetY) {
    return createKind<Dash>(file, depth, brightness, scale, offsetY, kWhite, true, 1.0f, 0.0f);
}

Dash::Ptr Dash::createWithFile(const std::string& file, float depth, float brightness, float scale, float offsetY,
                               bool random) {
    return createKind<Dash>(file, depth, brightness, scale, offsetY, kWhite, random, 1.0f, 0.0f);
}

Dash::Ptr Dash::createWithFileDepthBrightnessScaleOffsetYTintAspectRatioRGBSplit(
    const std::string& file, float depth, float brightness, float scale, float offsetY, engine::Color4F tint,
    float aspectRatio, float RGBSplit) {
    Ptr dash = createKind<Dash>(file, depth, brightness, scale, offsetY, tint, false, aspectRatio, 0.0f);
    // A failed creation is passed on as null, so the caller has to check the result.
    if (dash) dash->setInitialRGBSplit(RGBSplit);
    return dash;
}

void Dash::setCustomProperties() {
    TZElementProperties& r = *e0_;
    // The halved size is written back to the record, so setup must run once per dash.
    r.scaleXY *= 0.5f;
    setScaleX(r.scaleXY * r.aspectRatio);
    setScaleY(r.scaleXY);
    r.triggerScaleX = 0.4f;
    if (r.randomize) {
        // Multiplies the size already halved, so the sprite's scale is set again below: a scale of
        // 1 with a draw of 0.5 ends at 0.5 * 0.85 = 0.425.
        r.scaleXY *= FlareRules::uniformDraw() * 0.5f + 0.6f;
        setScaleX(r.scaleXY * r.aspectRatio);
        setScaleY(r.scaleXY);
        r.brightness *= FlareRules::uniformDraw() * 0.3f + 0.3f;
        setOpacity(toByte(r.brightness * 255.0f, ByteRule::Clamp));
        // Red, green, blue: each byte 51-250.
        uint8_t bytes[3];
        for (uint8_t& byte : bytes) {
            uint32_t a = foundation::RandomSource::shared().arc4random();
            // The remainder is 0 to 199, which gives the range; a draw of 1234 leaves 34 and the
            // byte is 216.
            byte = static_cast<uint8_t>(250u - a % 200u);
        }
        // The same bytes go to the record and to the sprite, so both hold one colour.
        r.colorTintR = bytes[0] / 255.0f;
        r.colorTintG = bytes[1] / 255.0f;
        r.colorTintB = bytes[2] / 255.0f;
        setColor({bytes[0], bytes[1], bytes[2]});
    }
    r.elementType = 7;
    r.elementName = "Dash";
}

void Dash::updateSourcePosition(Point light) { FlareRules::placeDash(*this, light, false); }
