/*
 * Turns strings into textures and shows them through the sprite base. The factories allocate a
 * label and pass their arguments to the long initWithString, some by way of the short one, which
 * stores them and calls updateTexture. That method is the one place a texture is made; it works
 * from the stored fields alone, so they must be set before it runs. setString enters the same path
 * later and keeps the font, dimensions and kerning it finds.
 */
#include "platform/engine/Label.h"

#include "platform/engine/Director.h"
#include "platform/engine/TextureCache.h"

namespace engine {

Label::Label() = default;
Label::~Label() = default;

std::shared_ptr<Label> Label::labelWithString(const std::string& string, const std::string& fontName,
                                              float fontSize) {
    return labelWithString(string, fontName, fontSize, 0.0);
}

std::shared_ptr<Label> Label::labelWithString(const std::string& string, const std::string& fontName,
                                              float fontSize, double kerning) {
    auto label = std::make_shared<Label>();
    // The result is dropped on purpose of the contract: the caller gets a non-null label even when
    // no texture could be made.
    label->initWithString(string, fontName, fontSize, kerning);
    return label;
}

std::shared_ptr<Label> Label::cachedLabelWithString(const std::string& string, const std::string& fontName,
                                                    float fontSize) {
    auto label = std::make_shared<Label>();
    // Must precede initWithString, whose updateTexture call reads the flag; set afterwards, the
    // first texture would bypass the cache.
    label->sharedTexture_ = true;
    label->initWithString(string, fontName, fontSize);
    return label;
}

std::shared_ptr<Label> Label::labelWithString(const std::string& string, const std::string& fontName,
                                              float fontSize, Size dimensions, TextAlignment hAlignment) {
    return labelWithString(string, fontName, fontSize, dimensions, hAlignment, VerticalTextAlignment::Top,
                           LineBreakMode::WordWrap);
}

std::shared_ptr<Label> Label::labelWithString(const std::string& string, const std::string& fontName,
                                              float fontSize, Size dimensions, TextAlignment hAlignment,
                                              VerticalTextAlignment vAlignment) {
    return labelWithString(string, fontName, fontSize, dimensions, hAlignment, vAlignment, LineBreakMode::WordWrap);
}

std::shared_ptr<Label> Label::labelWithString(const std::string& string, const std::string& fontName,
                                              float fontSize, Size dimensions, TextAlignment hAlignment,
                                              VerticalTextAlignment vAlignment, LineBreakMode lineBreakMode) {
    auto label = std::make_shared<Label>();
    label->initWithString(string, fontName, fontSize, dimensions, hAlignment, vAlignment, lineBreakMode, 0.0);
    return label;
}

bool Label::initWithString(const std::string& string, const std::string& fontName, float fontSize,
                           double kerning) {
    // The empty Size selects the text-sized path in updateTexture, where the alignments and the
    // line break mode are stored but not used.
    return initWithString(string, fontName, fontSize, Size{}, TextAlignment::Left, VerticalTextAlignment::Top,
                          LineBreakMode::WordWrap, kerning);
}

bool Label::initWithString(const std::string& string, const std::string& fontName, float fontSize,
                           Size dimensions, TextAlignment hAlignment, VerticalTextAlignment vAlignment,
                           LineBreakMode lineBreakMode, double kerning) {
    string_ = string;
    fontName_ = fontName;
    fontSize_ = fontSize;
    dimensions_ = dimensions;
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    lineBreakMode_ = lineBreakMode;
    kerning_ = kerning;
    updateTexture();
    return texture_ != nullptr;
}

void Label::setString(const std::string& string) {
    // Compares the text only, so repeating a string does not retry a drawing that failed.
    if (string == string_) return;
    string_ = string;
    updateTexture();
}

void Label::updateTexture() {
    float scale = Director::sharedDirector().contentScaleFactor();
    TexturePtr texture;
    // One side that is not above zero is enough to size the texture by its text, so 200 x 0 counts
    // as no dimensions. The negated test also catches NaN.
    if (!(dimensions_.width > 0) || !(dimensions_.height > 0)) {
        // The font size is scaled but the kerning is not: 24 points at scale 2 are drawn at 48,
        // with kerning_ passed as it stands.
        texture = sharedTexture_
                      ? TextureCache::sharedTextureCache().addString(string_, fontName_, fontSize_ * scale, kerning_)
                      : Texture2D::createWithString(string_, fontName_, fontSize_ * scale, kerning_);
    } else {
        // A 100 x 40 point box at scale 2 becomes a 200 x 80 pixel texture. This path does not
        // pass kerning_ on and does not use the cache.
        Size pixels{dimensions_.width * scale, dimensions_.height * scale};
        texture = Texture2D::createWithString(string_, pixels, hAlignment_, vAlignment_, lineBreakMode_, fontName_,
                                              fontSize_ * scale);
    }
    if (!texture) {
        // Both are cleared so that neither the picture nor the size of the previous string
        // survives a failure.
        texture_.reset();
        setTextureRect(Rect{});
        return;
    }
    // Read before the move below, after which the local pointer may be empty.
    Size size = texture->contentSize();
    setTexture(std::move(texture));
    setTextureRect(Rect{Point{}, size});
}

} // namespace engine
