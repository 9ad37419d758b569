#pragma once
// The parameter record of an effect layer and of each of its elements.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

// Every field, once, in declaration order:
//   X(type, name, default, init, reset, copy, coder, archive position, xml)
// type:    Float (float), Integer (int64_t), Flag (bool), Text (optional string)
// init:    Init = initProperties sets the default; Keep = left untouched
// reset:   Reset = resetProperties puts the default back; Keep = left alone
//          (the light position has its own rule, see resetProperties)
// copy:    Copy = getCopy copies it; Keep = the copy keeps its fresh value
// coder:   F float, I integer, B bool, O object, None = not archived; the
//          archive writes its keys by position, 1 to 65
// xml:     XmlFloat / XmlText / XmlFlag = read from the child element;
//          XmlDefault = parseXML sets the default; XmlKeep = left alone
#define TZ_ELEMENT_PROPERTIES_FIELDS(X)                                                        \
    X(Float, effectID, -1.0f, Init, Keep, Copy, F, 1, XmlFloat)                                \
    X(Float, elementType, 0.0f, Init, Keep, Copy, F, 3, XmlFloat)                              \
    X(Text, elementName, std::string("Element"), Init, Keep, Copy, None, 0, XmlText)           \
    X(Text, imageName, std::nullopt, Init, Keep, Copy, None, 0, XmlText)                       \
    X(Float, depth, 1.0f, Init, Keep, Copy, F, 4, XmlFloat)                                    \
    X(Float, brightness, 1.0f, Init, Reset, Copy, F, 5, XmlFloat)                              \
    X(Float, angle, 0.0f, Init, Reset, Copy, F, 6, XmlFloat)                                   \
    X(Float, scaleXY, 1.0f, Init, Reset, Copy, F, 7, XmlFloat)                                 \
    X(Float, aspectRatio, 1.0f, Init, Reset, Copy, F, 9, XmlFloat)                             \
    X(Float, offsetX, 0.0f, Init, Keep, Copy, F, 10, XmlFloat)                                 \
    X(Float, offsetY, 0.0f, Init, Keep, Copy, F, 11, XmlFloat)                                 \
    X(Integer, blendMode, 0, Init, Keep, Copy, I, 12, XmlDefault)                              \
    X(Flag, rotateToSource, false, Init, Keep, Copy, B, 13, XmlFlag)                           \
    X(Flag, randomize, false, Init, Keep, Copy, B, 14, XmlFlag)                                \
    X(Float, gamma, 1.0f, Init, Reset, Copy, F, 15, XmlFloat)                                  \
    X(Float, saturation, 1.0f, Init, Reset, Copy, F, 16, XmlFloat)                             \
    X(Float, exposure, 1.0f, Init, Reset, Copy, F, 17, XmlFloat)                               \
    X(Float, blurSize, 0.0f, Init, Reset, Copy, F, 18, XmlFloat)                               \
    X(Float, motionBlurSizeX, 0.0f, Init, Reset, Copy, F, 19, XmlFloat)                        \
    X(Float, motionBlurSizeY, 0.0f, Init, Reset, Copy, F, 20, XmlFloat)                        \
    X(Float, colorTintR, 1.0f, Init, Reset, Copy, F, 21, XmlFloat)                             \
    X(Float, colorTintG, 1.0f, Init, Reset, Copy, F, 22, XmlFloat)                             \
    X(Float, colorTintB, 1.0f, Init, Reset, Copy, F, 23, XmlFloat)                             \
    X(Float, colorTintOverlayR, 0.5f, Init, Reset, Copy, F, 24, XmlFloat)                      \
    X(Float, colorTintOverlayG, 0.5f, Init, Reset, Copy, F, 25, XmlFloat)                      \
    X(Float, colorTintOverlayB, 0.5f, Init, Reset, Copy, F, 26, XmlFloat)                      \
    X(Float, rgbSplit, 0.0f, Init, Reset, Copy, F, 27, XmlFloat)                               \
    X(Float, glowSizeX, 0.0f, Init, Reset, Copy, F, 28, XmlFloat)                              \
    X(Float, glowSizeY, 0.0f, Init, Reset, Copy, F, 29, XmlFloat)                              \
    X(Float, glowIntensity, 0.0f, Init, Reset, Copy, F, 30, XmlFloat)                          \
    X(Float, glowColorR, 1.0f, Init, Reset, Copy, F, 31, XmlFloat)                             \
    X(Float, glowColorG, 1.0f, Init, Reset, Copy, F, 32, XmlFloat)                             \
    X(Float, glowColorB, 1.0f, Init, Reset, Copy, F, 33, XmlFloat)                             \
    X(Float, arrayCount, 0.0f, Init, Keep, Copy, F, 34, XmlFloat)                              \
    X(Float, arraySpread, 0.0f, Init, Keep, Copy, F, 35, XmlFloat)                             \
    X(Float, arrayColorVariance, 0.3f, Init, Keep, Copy, F, 36, XmlFloat)                      \
    X(Float, arrayScaleVariance, 0.7f, Init, Keep, Copy, F, 37, XmlFloat)                      \
    X(Float, arrayType, 0.0f, Init, Keep, Copy, F, 38, XmlFloat)                               \
    X(Float, triggerScaleX, 0.0f, Init, Keep, Copy, F, 39, XmlKeep)                            \
    X(Float, triggerScaleY, 0.0f, Init, Keep, Copy, F, 40, XmlKeep)                            \
    X(Float, lightPositionX, 0.0f, Init, Keep, Copy, F, 41, XmlDefault)                        \
    X(Float, lightPositionY, 0.0f, Init, Keep, Copy, F, 42, XmlDefault)                        \
    X(Float, sourceBrightness, 1.0f, Init, Reset, Copy, F, 43, XmlDefault)                     \
    X(Float, artifactBrightness, 1.0f, Init, Reset, Copy, F, 44, XmlDefault)                   \
    X(Float, edgeGlare, 1.0f, Init, Reset, Copy, F, 45, XmlDefault)                            \
    X(Text, name, std::nullopt, Init, Keep, Copy, O, 2, XmlDefault)                            \
    X(Flag, flipX, false, Init, Reset, Copy, B, 46, XmlKeep)                                   \
    X(Flag, flipY, false, Init, Reset, Copy, B, 47, XmlKeep)                                   \
    X(Flag, visible, true, Init, Reset, Copy, B, 48, XmlKeep)                                  \
    X(Float, fog, 0.0f, Init, Reset, Copy, F, 49, XmlKeep)                                     \
    X(Flag, centerObject, false, Init, Keep, Copy, None, 0, XmlKeep)                           \
    X(Flag, alphaSupport, false, Init, Keep, Copy, B, 50, XmlDefault)                          \
    X(Flag, flipSupport, false, Init, Keep, Copy, B, 51, XmlKeep)                              \
    X(Flag, blurSupport, false, Init, Keep, Copy, B, 52, XmlKeep)                              \
    X(Flag, maskSupport, false, Init, Keep, Copy, B, 53, XmlKeep)                              \
    X(Flag, elementSupport, false, Init, Keep, Copy, B, 54, XmlKeep)                           \
    X(Flag, opacitySupport, false, Keep, Keep, Keep, None, 0, XmlKeep)                         \
    X(Flag, fogSupport, false, Init, Keep, Copy, B, 61, XmlKeep)                               \
    X(Flag, glowSupport, false, Init, Keep, Copy, B, 55, XmlKeep)                              \
    X(Flag, skySupport, false, Init, Keep, Copy, B, 56, XmlKeep)                               \
    X(Flag, blendSupport, false, Init, Keep, Copy, B, 57, XmlKeep)                             \
    X(Flag, dragSupport, false, Init, Keep, Copy, B, 58, XmlKeep)                              \
    X(Flag, bokehSupport, false, Init, Keep, Copy, B, 59, XmlKeep)                             \
    X(Flag, overlaySupport, false, Keep, Keep, Keep, None, 0, XmlKeep)                         \
    X(Flag, skyOverlaySupport, false, Init, Keep, Copy, B, 60, XmlKeep)                        \
    X(Flag, tempSupport, false, Init, Keep, Copy, B, 62, XmlKeep)                              \
    X(Float, skyScaleY, 1.0f, Init, Reset, Copy, F, 8, XmlKeep)                                \
    X(Float, tempurature, 0.5f, Init, Reset, Copy, F, 63, XmlKeep)                             \
    X(Float, verticalFade, 0.35f, Init, Reset, Copy, F, 64, XmlKeep)                           \
    X(Integer, filterID, 0, Init, Reset, Copy, I, 65, XmlKeep)

class TZElementProperties : public foundation::Archivable {
public:
    static constexpr const char* kArchiveClassName = "TZElementProperties";
    static constexpr int kArchivedKeyCount = 65;

    using Float = float;
    using Integer = int64_t;
    using Flag = bool;
    using Text = std::optional<std::string>;

#define TZ_ELEMENT_PROPERTIES_DECLARE(type, name, ...) type name{};
    TZ_ELEMENT_PROPERTIES_FIELDS(TZ_ELEMENT_PROPERTIES_DECLARE)
#undef TZ_ELEMENT_PROPERTIES_DECLARE

    // A record with the defaults (`init`).
    TZElementProperties();
    // Every field zero, false or none: the base the archive reader fills.
    static std::shared_ptr<TZElementProperties> zeroed();

    void initProperties();
    void resetProperties();
    std::shared_ptr<TZElementProperties> getCopy() const;

    const char* archiveClassName() const override { return kArchiveClassName; }
    void encodeWithCoder(foundation::KeyedArchiver& coder) const override;
    static std::shared_ptr<TZElementProperties> initWithCoder(foundation::KeyedUnarchiver& coder);

    // Fills the record from the children of a "TZElementProperties" root
    // element. Unreadable text or another root logs a line, changes nothing
    // and returns false.
    bool parseXML(const std::string& text);

private:
    struct ZeroTag {};
    explicit TZElementProperties(ZeroTag) {}
};
