/*
 * Keeps one list of field rows from which the record's members, defaults, copy and archive
 * handling are expanded, so these cannot drift apart. A record begins either with the defaults,
 * through the public constructor, or with zeros, through the private tagged one that the archive
 * reader builds on. Five rows have no coder and therefore no key in the archive; their decode
 * column decides what they hold after a read. Adding or removing a row also means changing the
 * counts asserted in the .cpp, 29 fields with 24 of them archived.
 */
#pragma once
// The photo's adjustment record: gamma, saturation, exposure, tint overlay,
// vignette, top gradient and the colour-filter preset, plus distortion and
// glow settings that are only stored.
#include <cstdint>
#include <memory>

#include "effects/RecordFieldTable.h"
#include "platform/foundation/Geometry.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

// Every field, once, in declaration order (columns as in RecordFieldTable.h):
//   X(type, name, coder, archive position, default, init, copy, decode, decoded value)
// init:    initProperties and resetProperties alike
// decode:  Read = the archived key; Fixed = initWithCoder sets the decoded
//          value column; Zero = stays zero
#define TZ_IMAGE_PROPERTIES_FIELDS(X)                                                                         \
    X(Float, customGamma, FOrOne, 1, 1.0f, Init, Copy, Read, 0)                                               \
    X(Float, customSaturation, F, 2, 1.0f, Init, Copy, Read, 0)                                               \
    X(Float, customExposure, F, 4, 1.0f, Init, Copy, Read, 0)                                                 \
    X(Float, customBlur, F, 3, 0.0f, Init, Copy, Read, 0)                                                     \
    X(PointValue, customMotionBlur, None, 0, (Point(0, 0)), Init, Copy, Fixed, (Point(0, 0)))                 \
    X(Color, customTintOverlay, None, 0, (Color{0.5f, 0.5f, 0.5f, 1.0f}), Init, Copy, Fixed,                  \
      (Color{0.5f, 0.5f, 0.5f, 1.0f}))                                                                        \
    X(Float, customRGBSplit, F, 5, 0.0f, Init, Copy, Read, 0)                                                 \
    X(Flag, customHasAlpha, None, 0, false, Keep, Keep, Zero, 0)                                              \
    X(PointValue, customGlow, None, 0, (Point(0, 0)), Init, Copy, Fixed, (Point(0, 0)))                       \
    X(Float, customGlowIntensity, F, 7, 0.0f, Init, Copy, Read, 0)                                            \
    X(Color, customGlowColor, None, 0, (Color{1.0f, 0.3f, 0.0f, 1.0f}), Init, Copy, Fixed,                    \
      (Color{0.0f, 0.5f, 0.8f, 1.0f}))                                                                        \
    X(Float, customAspectRatio, F, 6, 1.0f, Init, Copy, Read, 0)                                              \
    X(Float, filterIntensity, F, 8, 1.0f, Init, Copy, Read, 0)                                                \
    X(Integer, lensFilterTypeID, FI, 9, 0, Init, Copy, Read, 0)                                               \
    X(Float, customVignette, F, 10, 0.0f, Init, Copy, Read, 0)                                                \
    X(Float, customTopGradient, F, 11, 0.0f, Init, Copy, Read, 0)                                             \
    X(Float, customPolarScale, F, 12, 6.0f, Init, Copy, Read, 0)                                              \
    X(Float, customPlanetScale, F, 13, 1.0f, Init, Copy, Read, 0)                                             \
    X(Float, customRepeats, F, 14, 1.0f, Init, Copy, Read, 0)                                                 \
    X(Float, customBlockOffset, F, 15, 0.0f, Init, Copy, Read, 0)                                             \
    X(Float, customRotate, F, 16, 0.0f, Init, Copy, Read, 0)                                                  \
    X(Flag, customInvert, B, 17, false, Init, Copy, Read, 0)                                                  \
    X(Float, customInversionX, F, 18, 0.0f, Init, Copy, Read, 0)                                              \
    X(Float, customInversionY, F, 19, 0.0f, Init, Copy, Read, 0)                                              \
    X(Float, customMelt, F, 20, 0.0f, Init, Copy, Read, 0)                                                    \
    X(Float, customTiltShift, F, 21, 0.0f, Init, Copy, Read, 0)                                               \
    X(Float, customExpand, F, 22, 1.0f, Init, Copy, Read, 0)                                                  \
    X(Float, customSpiral, F, 23, 0.0f, Init, Copy, Read, 0)                                                  \
    X(Float, customTunnel, F, 24, 0.0f, Init, Copy, Read, 0)

class TZImageProperties : public foundation::Archivable {
public:
    static constexpr const char* kArchiveClassName = "TZImageProperties";
    // Archive positions run from 1 to this count and need not follow the declaration order:
    // customExposure is declared before customBlur but has position 4 against 3, and
    // customGlowIntensity has 7 while the later customAspectRatio has 6. Moving a row is therefore
    // harmless to the archive as long as its position number moves with it.
    static constexpr int kArchivedKeyCount = 24;

    struct Color {
        float r = 0, g = 0, b = 0, a = 0;
        // Compares the four channels exactly, without tolerance, so colours that differ only by
        // float rounding count as different.
        bool operator==(const Color&) const = default;
    };
    using Float = float;
    using Integer = int64_t;
    using Flag = bool;
    using PointValue = Point;

    // Declares one member per row. The aliases above must come first, because the rows name their
    // types as Float, Integer, Flag, PointValue and Color.
    TZ_IMAGE_PROPERTIES_FIELDS(RECORD_DECLARE_FIELD)

    // A record with the defaults (`init`).
    TZImageProperties();
    // Every field zero or false: the base the archive reader fills.
    static std::shared_ptr<TZImageProperties> zeroed();

    // Puts back the default column in place, so holders of the shared record see the change.
    // customHasAlpha is marked Keep and is left as it was.
    void initProperties();
    // The same as initProperties.
    void resetProperties();
    // Gives a separate record, so later edits to either one do not reach the other.
    std::shared_ptr<TZImageProperties> getCopy() const;

    const char* archiveClassName() const override { return kArchiveClassName; }
    void encodeWithCoder(foundation::KeyedArchiver& coder) const override;
    // Fields without a key get the decoded value column, or stay zero as customHasAlpha does.
    static std::shared_ptr<TZImageProperties> initWithCoder(foundation::KeyedUnarchiver& coder);

private:
    struct ZeroTag {};
    // Does not call initProperties, so members stay at their declared initial values; zeroed()
    // depends on those being zero or false.
    explicit TZImageProperties(ZeroTag) {}
};
