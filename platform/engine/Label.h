#pragma once
// A text label: a sprite whose texture is its string drawn in a named font.
// Sizes are points; the texture is drawn at font size (and dimensions) times
// the content scale, so the label's content size is the texture's size in
// points. A label made without dimensions draws with its kerning (letter
// spacing in texture pixels, 0 unless given); a label with dimensions uses
// the texture's standard letter spacing of 2 pixels. When the font does not
// resolve the label has no texture, a zero content size and draws nothing.
// Anchor (0.5, 0.5); colour and opacity as for sprites.
#include <memory>
#include <string>

#include "platform/engine/Sprite.h"
#include "platform/engine/TextRenderer.h"

namespace engine {

class Label : public Sprite {
public:
    Label();
    ~Label() override;

    static std::shared_ptr<Label> labelWithString(const std::string& string, const std::string& fontName,
                                                  float fontSize);
    static std::shared_ptr<Label> labelWithString(const std::string& string, const std::string& fontName,
                                                  float fontSize, double kerning);
    static std::shared_ptr<Label> labelWithString(const std::string& string, const std::string& fontName,
                                                  float fontSize, Size dimensions, TextAlignment hAlignment);
    static std::shared_ptr<Label> labelWithString(const std::string& string, const std::string& fontName,
                                                  float fontSize, Size dimensions, TextAlignment hAlignment,
                                                  VerticalTextAlignment vAlignment);
    static std::shared_ptr<Label> labelWithString(const std::string& string, const std::string& fontName,
                                                  float fontSize, Size dimensions, TextAlignment hAlignment,
                                                  VerticalTextAlignment vAlignment, LineBreakMode lineBreakMode);

    // As labelWithString without dimensions, its texture shared through the
    // texture cache with every such label of the same text, font and size.
    static std::shared_ptr<Label> cachedLabelWithString(const std::string& string, const std::string& fontName,
                                                        float fontSize);

    // For subclasses made with make_shared: false when the font does not
    // resolve (the label is still usable and draws nothing).
    bool initWithString(const std::string& string, const std::string& fontName, float fontSize,
                        double kerning = 0);
    bool initWithString(const std::string& string, const std::string& fontName, float fontSize, Size dimensions,
                        TextAlignment hAlignment, VerticalTextAlignment vAlignment, LineBreakMode lineBreakMode,
                        double kerning = 0);

    const std::string& string() const { return string_; }
    // Redraws the texture only when the text changes.
    void setString(const std::string& string);

    const std::string& fontName() const { return fontName_; }
    float fontSize() const { return fontSize_; }
    Size dimensions() const { return dimensions_; }
    TextAlignment horizontalAlignment() const { return hAlignment_; }
    VerticalTextAlignment verticalAlignment() const { return vAlignment_; }
    LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    double kerning() const { return kerning_; }

private:
    void updateTexture();

    std::string string_;
    std::string fontName_;
    float fontSize_ = 0;
    Size dimensions_;
    TextAlignment hAlignment_ = TextAlignment::Left;
    VerticalTextAlignment vAlignment_ = VerticalTextAlignment::Top;
    LineBreakMode lineBreakMode_ = LineBreakMode::WordWrap;
    double kerning_ = 0;
    bool sharedTexture_ = false;
};

using LabelPtr = std::shared_ptr<Label>;

} // namespace engine
