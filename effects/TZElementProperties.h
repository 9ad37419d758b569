/*
 * A single field table drives a plain parameter record: each row gives a field's type, default,
 * archive position and its rules for init, copy, reset and XML. The class expands that table once
 * to declare its members, and the source file expands it again for each operation, so a new row
 * takes part in all of them. Construction runs the init rules, while reading an archive starts
 * from a record of zeros and fills in the decoded keys. Columns are matched by position, so a row
 * with its columns swapped can compile and still mean something else.
 */
#pragma once
// The parameter record of an effect layer and of each of its elements.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "effects/RecordFieldTable.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

// Every field, once, in declaration order (columns as in RecordFieldTable.h):
//   X(type, name, coder, archive position, default, init, copy, reset, xml)
// type:    Float (float), Integer (int64_t), Flag (bool), Text (optional string)
// coder:   F, I, B or O; the archive writes its 65 keys by position
// reset:   Reset = resetProperties puts the default back; Keep = left alone
//          (the light position has its own rule, see resetProperties)
// xml:     XmlFloat / XmlText / XmlFlag = read from the child element;
//          XmlDefault = parseXML sets the default; XmlKeep = left alone
#define TZ_ELEMENT_PROPERTIES_FIELDS(X)                                                         \
    X(Float, effectID, F, 1, -1.0f, Init, Copy, Keep, XmlFloat)                                 \
    X(Float, elementType, F, 3, 0.0f, Init, Copy, Keep, XmlFloat)                               \
    X(Text, elementName, None, 0, std::string("Element"), Init, Copy, Keep, XmlText)            \
    X(Text, imageName, None, 0, std::nullopt, Init, Copy, Keep, XmlText)                        \
    X(Float, depth, F, 4, 1.0f, Init, Copy, Keep, XmlFloat)                                     \
    X(Float, brightness, F, 5, 1.0f, Init, Copy, Reset, XmlFloat)                               \
    X(Float, angle, F, 6, 0.0f, Init, Copy, Reset, XmlFloat)                                    \
    X(Float, scaleXY, F, 7, 1.0f, Init, Copy, Reset, XmlFloat)                                  \
    X(Float, aspectRatio, F, 9, 1.0f, Init, Copy, Reset, XmlFloat)                              \
    X(Float, offsetX, F, 10, 0.0f, Init, Copy, Keep, XmlFloat)                                  \
    X(Float, offsetY, F, 11, 0.0f, Init, Copy, Keep, XmlFloat)                                  \
    X(Integer, blendMode, I, 12, 0, Init, Copy, Keep, XmlDefault)                               \
    X(Flag, rotateToSource, B, 13, false, Init, Copy, Keep, XmlFlag)                            \
    X(Flag, randomize, B, 14, false, Init, Copy, Keep, XmlFlag)                                 \
    X(Float, gamma, F, 15, 1.0f, Init, Copy, Reset, XmlFloat)                                   \
    X(Float, saturation, F, 16, 1.0f, Init, Copy, Reset, XmlFloat)                              \
    X(Float, exposure, F, 17, 1.0f, Init, Copy, Reset, XmlFloat)                                \
    X(Float, blurSize, F, 18, 0.0f, Init, Copy, Reset, XmlFloat)                                \
    X(Float, motionBlurSizeX, F, 19, 0.0f, Init, Copy, Reset, XmlFloat)                         \
    X(Float, motionBlurSizeY, F, 20, 0.0f, Init, Copy, Reset, XmlFloat)                         \
    X(Float, colorTintR, F, 21, 1.0f, Init, Copy, Reset, XmlFloat)                              \
    X(Float, colorTintG, F, 22, 1.0f, Init, Copy, Reset, XmlFloat)                              \
    X(Float, colorTintB, F, 23, 1.0f, Init, Copy, Reset, XmlFloat)                              \
    X(Float, colorTintOverlayR, F, 24, 0.5f, Init, Copy, Reset, XmlFloat)                       \
    X(Float, colorTintOverlayG, F, 25, 0.5f, Init, Copy, Reset, XmlFloat)                       \
    X(Float, colorTintOverlayB, F, 26, 0.5f, Init, Copy, Reset, XmlFloat)                       \
    X(Float, rgbSplit, F, 27, 0.0f, Init, Copy, Reset, XmlFloat)                                \
    X(Float, glowSizeX, F, 28, 0.0f, Init, Copy, Reset, XmlFloat)                               \
    X(Float, glowSizeY, F, 29, 0.0f, Init, Copy, Reset, XmlFloat)                               \
    X(Float, glowIntensity, F, 30, 0.0f, Init, Copy, Reset, XmlFloat)                           \
    X(Float, glowColorR, F, 31, 1.0f, Init, Copy, Reset, XmlFloat)                              \
    X(Float, glowColorG, F, 32, 1.0f, Init, Copy, Reset, XmlFloat)                              \
    X(Float, glowColorB, F, 33, 1.0f, Init, Copy, Reset, XmlFloat)                              \
    X(Float, arrayCount, F, 34, 0.0f, Init, Copy, Keep, XmlFloat)                               \
    X(Float, arraySpread, F, 35, 0.0f, Init, Copy, Keep, XmlFloat)                              \
    X(Float, arrayColorVariance, F, 36, 0.3f, Init, Copy, Keep, XmlFloat)                       \
    X(Float, arrayScaleVariance, F, 37, 0.7f, Init, Copy, Keep, XmlFloat)                       \
    X(Float, arrayType, F, 38, 0.0f, Init, Copy, Keep, XmlFloat)                                \
    X(Float, triggerScaleX, F, 39, 0.0f, Init, Copy, Keep, XmlKeep)                             \
    X(Float, triggerScaleY, F, 40, 0.0f, Init, Copy, Keep, XmlKeep)                             \
    X(Float, lightPositionX, F, 41, 0.0f, Init, Copy, Keep, XmlDefault)                         \
    X(Float, lightPositionY, F, 42, 0.0f, Init, Copy, Keep, XmlDefault)                         \
    X(Float, sourceBrightness, F, 43, 1.0f, Init, Copy, Reset, XmlDefault)                      \
    X(Float, artifactBrightness, F, 44, 1.0f, Init, Copy, Reset, XmlDefault)                    \
    X(Float, edgeGlare, F, 45, 1.0f, Init, Copy, Reset, XmlDefault)                             \
    X(Text, name, O, 2, std::nullopt, Init, Copy, Keep, XmlDefault)                             \
    X(Flag, flipX, B, 46, false, Init, Copy, Reset, XmlKeep)                                    \
    X(Flag, flipY, B, 47, false, Init, Copy, Reset, XmlKeep)                                    \
    X(Flag, visible, B, 48, true, Init, Copy, Reset, XmlKeep)                                   \
    X(Float, fog, F, 49, 0.0f, Init, Copy, Reset, XmlKeep)                                      \
    X(Flag, centerObject, None, 0, false, Init, Copy, Keep, XmlKeep)                            \
    X(Flag, alphaSupport, B, 50, false, Init, Copy, Keep, XmlDefault)                           \
    X(Flag, flipSupport, B, 51, false, Init, Copy, Keep, XmlKeep)                               \
    X(Flag, blurSupport, B, 52, false, Init, Copy, Keep, XmlKeep)                               \
    X(Flag, maskSupport, B, 53, false, Init, Copy, Keep, XmlKeep)                               \
    X(Flag, elementSupport, B, 54, false, Init, Copy, Keep, XmlKeep)                            \
    X(Flag, opacitySupport, None, 0, false, Keep, Keep, Keep, XmlKeep)                          \
    X(Flag, fogSupport, B, 61, false, Init, Copy, Keep, XmlKeep)                                \
    X(Flag, glowSupport, B, 55, false, Init, Copy, Keep, XmlKeep)                               \
    X(Flag, skySupport, B, 56, false, Init, Copy, Keep, XmlKeep)                                \
    X(Flag, blendSupport, B, 57, false, Init, Copy, Keep, XmlKeep)                              \
    X(Flag, dragSupport, B, 58, false, Init, Copy, Keep, XmlKeep)                               \
    X(Flag, bokehSupport, B, 59, false, Init, Copy, Keep, XmlKeep)                              \
    X(Flag, overlaySupport, None, 0, false, Keep, Keep, Keep, XmlKeep)                          \
    X(Flag, skyOverlaySupport, B, 60, false, Init, Copy, Keep, XmlKeep)                         \
    X(Flag, tempSupport, B, 62, false, Init, Copy, Keep, XmlKeep)                               \
    X(Float, skyScaleY, F, 8, 1.0f, Init, Copy, Reset, XmlKeep)                                 \
    X(Float, tempurature, F, 63, 0.5f, Init, Copy, Reset, XmlKeep)                              \
    X(Float, verticalFade, F, 64, 0.35f, Init, Copy, Reset, XmlKeep)                            \
    X(Integer, filterID, I, 65, 0, Init, Copy, Reset, XmlKeep)

// The fields are public members without setters, so a write takes effect at once and nothing is
// checked or announced. Two starting states exist: the public constructor gives the table's
// defaults (scaleXY 1, visible true), and zeroed() gives zeros (scaleXY 0, visible false).
class TZElementProperties : public foundation::Archivable {
public:
    // The same text as the root element that parseXML looks for, but parseXML spells its own
    // literal, so changing one leaves the other as it was.
    static constexpr const char* kArchiveClassName = "TZElementProperties";
    // The table has 70 rows, and five of them have the coder None (elementName, imageName,
    // centerObject, opacitySupport, overlaySupport), which leaves 65. A static_assert in the
    // source file compares this number with the built table, so an added archived field needs both
    // a new position and a new count here.
    static constexpr int kArchivedKeyCount = 65;

    using Float = float;
    using Integer = int64_t;
    using Flag = bool;
    using Text = std::optional<std::string>;

    // The type words in the rows resolve through the aliases above, which therefore have to stay
    // ahead of this expansion.
    TZ_ELEMENT_PROPERTIES_FIELDS(RECORD_DECLARE_FIELD)

    // A record with the defaults (`init`).
    TZElementProperties();
    // Every field zero, false or none: the base the archive reader fills.
    static std::shared_ptr<TZElementProperties> zeroed();

    // Runs the init column of the table. The public constructor calls it and the ZeroTag one does
    // not, which is the whole difference between a default record and a zeroed one.
    void initProperties();
    // Puts back the default in the rows marked Reset, so brightness returns to 1 and blurSize to 0
    // while effectID, the offsets, the array values and the support flags stay. The light position
    // is then zeroed if dragSupport or centerObject is set; both flags are Keep rows, so the reset
    // has not altered them before they are tested. With both false, a light position of (120, 40)
    // survives.
    void resetProperties();
    // Builds a default record first and then applies the copy column to it, so the result is a
    // separate object and later changes to either one do not reach the other.
    std::shared_ptr<TZElementProperties> getCopy() const;

    // Lets code that holds only an Archivable ask which class it has.
    const char* archiveClassName() const override { return kArchiveClassName; }
    // Goes by the archive position and not by the row order: name is declared after edgeGlare but
    // has position 2, and skyScaleY near the end has position 8. Moving a row is therefore
    // harmless to the archive, while renumbering one changes it. Rows with the coder None are not
    // written.
    void encodeWithCoder(foundation::KeyedArchiver& coder) const override;
    // Decodes into a zeroed record, not a default one, so a field that decoding does not set stays
    // 0, false or none. That covers the rows without a key: elementName comes back as none and not
    // as "Element". The result is a new record, never null.
    static std::shared_ptr<TZElementProperties> initWithCoder(foundation::KeyedUnarchiver& coder);

    // Fills the record from the children of a "TZElementProperties" root
    // element. Unreadable text or another root logs a line, changes nothing
    // and returns false.
    bool parseXML(const std::string& text);

private:
    // Empty type whose one use is to select the constructor below; being private, it keeps that
    // constructor out of reach of other code.
    struct ZeroTag {};
    // Skips initProperties, so the members keep the values of their declarations. Since it is
    // private, zeroed() has to call new itself: std::make_shared could not reach it.
    explicit TZElementProperties(ZeroTag) {}
};
