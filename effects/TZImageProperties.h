#pragma once
// The photo's adjustment record: gamma, saturation, exposure, tint overlay,
// vignette, top gradient and the colour-filter preset, plus distortion and
// glow settings that are only stored.
#include <cstdint>
#include <memory>

#include "platform/foundation/Geometry.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

// Every field, once, in declaration order:
//   X(type, name, default, init, copy, coder, archive position, decode, decoded value)
// init:    Init = initProperties / resetProperties set the default; Keep = untouched
// copy:    Copy = getCopy copies it; Keep = the copy keeps its fresh value
// coder:   F float, B bool, FI an integer stored as a float, None = not archived
// decode:  Read = the archived key; ReadOrOne = the key when present, else 1.0;
//          Fixed = the decoded value column; Zero = stays zero
#define TZ_IMAGE_PROPERTIES_FIELDS(X)                                                                        \
    X(Float, customGamma, 1.0f, Init, Copy, F, 1, ReadOrOne, 0)                                              \
    X(Float, customSaturation, 1.0f, Init, Copy, F, 2, Read, 0)                                              \
    X(Float, customExposure, 1.0f, Init, Copy, F, 4, Read, 0)                                                \
    X(Float, customBlur, 0.0f, Init, Copy, F, 3, Read, 0)                                                    \
    X(PointValue, customMotionBlur, (Point(0, 0)), Init, Copy, None, 0, Fixed, (Point(0, 0)))                \
    X(Color, customTintOverlay, (Color{0.5f, 0.5f, 0.5f, 1.0f}), Init, Copy, None, 0, Fixed,                 \
      (Color{0.5f, 0.5f, 0.5f, 1.0f}))                                                                       \
    X(Float, customRGBSplit, 0.0f, Init, Copy, F, 5, Read, 0)                                                \
    X(Flag, customHasAlpha, false, Keep, Keep, None, 0, Zero, 0)                                             \
    X(PointValue, customGlow, (Point(0, 0)), Init, Copy, None, 0, Fixed, (Point(0, 0)))                      \
    X(Float, customGlowIntensity, 0.0f, Init, Copy, F, 7, Read, 0)                                           \
    X(Color, customGlowColor, (Color{1.0f, 0.3f, 0.0f, 1.0f}), Init, Copy, None, 0, Fixed,                   \
      (Color{0.0f, 0.5f, 0.8f, 1.0f}))                                                                       \
    X(Float, customAspectRatio, 1.0f, Init, Copy, F, 6, Read, 0)                                             \
    X(Float, filterIntensity, 1.0f, Init, Copy, F, 8, Read, 0)                                               \
    X(Integer, lensFilterTypeID, 0, Init, Copy, FI, 9, Read, 0)                                              \
    X(Float, customVignette, 0.0f, Init, Copy, F, 10, Read, 0)                                               \
    X(Float, customTopGradient, 0.0f, Init, Copy, F, 11, Read, 0)                                            \
    X(Float, customPolarScale, 6.0f, Init, Copy, F, 12, Read, 0)                                             \
    X(Float, customPlanetScale, 1.0f, Init, Copy, F, 13, Read, 0)                                            \
    X(Float, customRepeats, 1.0f, Init, Copy, F, 14, Read, 0)                                                \
    X(Float, customBlockOffset, 0.0f, Init, Copy, F, 15, Read, 0)                                            \
    X(Float, customRotate, 0.0f, Init, Copy, F, 16, Read, 0)                                                 \
    X(Flag, customInvert, false, Init, Copy, B, 17, Read, 0)                                                 \
    X(Float, customInversionX, 0.0f, Init, Copy, F, 18, Read, 0)                                             \
    X(Float, customInversionY, 0.0f, Init, Copy, F, 19, Read, 0)                                             \
    X(Float, customMelt, 0.0f, Init, Copy, F, 20, Read, 0)                                                   \
    X(Float, customTiltShift, 0.0f, Init, Copy, F, 21, Read, 0)                                              \
    X(Float, customExpand, 1.0f, Init, Copy, F, 22, Read, 0)                                                 \
    X(Float, customSpiral, 0.0f, Init, Copy, F, 23, Read, 0)                                                 \
    X(Float, customTunnel, 0.0f, Init, Copy, F, 24, Read, 0)

class TZImageProperties : public foundation::Archivable {
public:
    static constexpr const char* kArchiveClassName = "TZImageProperties";
    static constexpr int kArchivedKeyCount = 24;

    struct Color {
        float r = 0, g = 0, b = 0, a = 0;
        bool operator==(const Color&) const = default;
    };
    using Float = float;
    using Integer = int64_t;
    using Flag = bool;
    using PointValue = Point;

#define TZ_IMAGE_PROPERTIES_DECLARE(type, name, ...) type name{};
    TZ_IMAGE_PROPERTIES_FIELDS(TZ_IMAGE_PROPERTIES_DECLARE)
#undef TZ_IMAGE_PROPERTIES_DECLARE

    // A record with the defaults (`init`).
    TZImageProperties();
    // Every field zero or false: the base the archive reader fills.
    static std::shared_ptr<TZImageProperties> zeroed();

    void initProperties();
    // The same as initProperties.
    void resetProperties();
    std::shared_ptr<TZImageProperties> getCopy() const;

    const char* archiveClassName() const override { return kArchiveClassName; }
    void encodeWithCoder(foundation::KeyedArchiver& coder) const override;
    static std::shared_ptr<TZImageProperties> initWithCoder(foundation::KeyedUnarchiver& coder);

private:
    struct ZeroTag {};
    explicit TZImageProperties(ZeroTag) {}
};
