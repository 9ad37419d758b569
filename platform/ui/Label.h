#pragma once
// A label: text in a font (the program's font names through the font
// aliases), colour, alignment, lines, letter spacing; Pango over the view's
// drawing context. Vertically centred in the bounds, as the platform does.
#include <string>

#include "platform/ui/View.h"

namespace ui {

struct Font {
    std::string name = "HelveticaNeue";
    double pointSize = 17;
    static Font fontWithName(std::string name, double size) { return {std::move(name), size}; }
    static Font systemFontOfSize(double size) { return {"HelveticaNeue", size}; }
    static Font boldSystemFontOfSize(double size) { return {"HelveticaNeue-Bold", size}; }
};

enum class TextAlignment { Left, Center, Right };
enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

class Label : public View {
public:
    static std::shared_ptr<Label> create(const Rect& frame = {});
    explicit Label(const Rect& frame = {});

    const std::string& text() const { return text_; }
    void setText(std::string t);
    const Font& font() const { return font_; }
    void setFont(Font f);
    Color textColor() const { return textColor_; }
    void setTextColor(const Color& c);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment a);
    // 0: as many as the text needs.
    int numberOfLines() const { return lines_; }
    void setNumberOfLines(int n);
    LineBreakMode lineBreakMode() const { return lineBreak_; }
    void setLineBreakMode(LineBreakMode m);
    // Extra space between letters, in points (attributed text's kerning).
    double kerning() const { return kerning_; }
    void setKerning(double k);

    Size sizeThatFits(Size size) const override;
    // Where a caret before the byte `index` of the text stands across the
    // bounds, as the text is drawn (the alignment's edge for no text).
    double caretPosition(size_t index) const;
    void drawRect(gfx::DrawingContext& context, const Rect& rect) override;

private:
    std::string text_;
    Font font_;
    Color textColor_{0, 0, 0, 1};
    TextAlignment alignment_ = TextAlignment::Left;
    int lines_ = 1;
    LineBreakMode lineBreak_ = LineBreakMode::TruncateTail;
    double kerning_ = 0;
};

} // namespace ui
