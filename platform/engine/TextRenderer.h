#pragma once
// Text drawn into grey-and-alpha bitmaps for text textures: Pango over cairo
// at 1 point = 1 pixel, white, with a letter spacing in pixels. Sizes here
// are pixels; labels multiply their point sizes by the content scale.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Geometry.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };
enum class VerticalTextAlignment { Top, Center, Bottom };
enum class LineBreakMode { WordWrap, CharacterWrap, Clip, HeadTruncation, TailTruncation, MiddleTruncation };

// Letter spacing of the texture forms that take none.
constexpr double kDefaultTextLetterSpacing = 2.0;

struct TextBitmap {
    int pixelsWide = 0, pixelsHigh = 0;  // powers of two
    Size contentSize;                    // the used part, in pixels (top left)
    // Two bytes a pixel, top row first: grey 255, alpha = coverage.
    std::vector<uint8_t> pixels;

    uint8_t alphaAt(int x, int y) const { return pixels[(static_cast<size_t>(y) * pixelsWide + x) * 2 + 1]; }
    // Sum of alpha over the whole bitmap.
    uint64_t coverage() const;
};

class TextRenderer {
public:
    // The size the text takes at `fontSize` pixels with `letterSpacing`,
    // each side rounded up (an empty string measures 0 x 0). `wrapWidth` > 0
    // wraps at word boundaries (long words break between characters). None
    // when the font does not resolve or the size is not usable.
    static std::optional<Size> measure(const std::string& text, const std::string& fontName, float fontSize,
                                       double letterSpacing, double wrapWidth = 0);

    // Without dimensions: the measured size, each side at least 1, drawn
    // as with dimensions (top aligned).
    static std::optional<TextBitmap> render(const std::string& text, const std::string& fontName, float fontSize,
                                            double letterSpacing);

    // With dimensions: a zeroed bitmap of the next powers of two of the
    // dimensions; the text is wrapped at the dimensions' width and drawn left
    // aligned into a rectangle of its measured height at the top, centre or
    // bottom of the dimensions. The horizontal alignment and the line-break
    // mode are accepted but not applied. Content size = dimensions.
    static std::optional<TextBitmap> render(const std::string& text, Size dimensions, TextAlignment hAlignment,
                                            VerticalTextAlignment vAlignment, LineBreakMode lineBreakMode,
                                            const std::string& fontName, float fontSize, double letterSpacing);

    // Largest bitmap side drawn; larger requests are refused (logged).
    static constexpr int kMaxSide = 16384;
};

} // namespace engine
