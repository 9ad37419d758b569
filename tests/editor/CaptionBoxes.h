/*
 * Takes each icon's label, together with the labels that are its children, to window space, joins
 * their corners into one rectangle, and then tests the rectangles pair by pair. The measuring step
 * returns plain values that hold no nodes, so a test can keep one layout and compare it with a
 * later one. The checking step reads just those values and uses non-fatal expectations, so a
 * single run names every clash.
 */
#pragma once
// The caption of each strip icon as a box in window points (every line of
// it), and a check that no two of them overlap and none is set below the
// readable floor in the strip's points.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/LensIcon.h"
#include "platform/engine/Label.h"

struct CaptionBox {
    std::string text;
    Rect box;
    double smallestSize = 0;  // in the strip's points
};

template <class IconPtr>
std::vector<CaptionBox> captionBoxes(const std::vector<IconPtr>& icons) {
    std::vector<CaptionBox> out;
    for (const auto& icon : icons) {
        const engine::LabelPtr& first = icon->textLabel();
        // An icon without a label is left out, so the result can be shorter than the list of
        // icons; callers that pair the two by index must check the size first.
        if (!first) continue;
        CaptionBox caption{icon->text(), {}, 1e9};
        double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
        const engine::Node* strip = icon->parent();
        // The window length of one unit along the strip's x axis. Dividing by it removes the
        // strip's own scale: font size 10 at window scale 0.4 in a strip scaled 0.5 counts as 8.
        const double stripScale = strip ? strip->convertToWorldSpace({1, 0}).x - strip->convertToWorldSpace({0, 0}).x : 1;
        std::vector<engine::Label*> lines{first.get()};
        for (const auto& child : first->children())
            if (auto* line = dynamic_cast<engine::Label*>(child.get())) lines.push_back(line);
        for (engine::Label* line : lines) {
            const Point lo = line->convertToWorldSpace({0, 0});
            const Size s = line->contentSize();
            const Point hi = line->convertToWorldSpace({s.width, s.height});
            minX = std::min(minX, lo.x), minY = std::min(minY, lo.y);
            maxX = std::max(maxX, hi.x), maxY = std::max(maxY, hi.y);
            const double scale = (hi.x - lo.x) / s.width;
            caption.smallestSize = std::min(caption.smallestSize, line->fontSize() * scale / stripScale);
        }
        caption.box = Rect(minX, minY, maxX - minX, maxY - minY);
        out.push_back(caption);
    }
    return out;
}

inline void expectCaptionsApart(const std::vector<CaptionBox>& captions) {
    for (size_t i = 0; i < captions.size(); ++i) {
        const CaptionBox& a = captions[i];
        EXPECT_GE(a.smallestSize, LensIcon::kCaptionFloor - 1e-3) << a.text;
        for (size_t j = i + 1; j < captions.size(); ++j) {
            const CaptionBox& b = captions[j];
            // Boxes that merely share an edge count as apart.
            const bool apart = a.box.maxX() <= b.box.minX() || b.box.maxX() <= a.box.minX() ||
                               a.box.maxY() <= b.box.minY() || b.box.maxY() <= a.box.minY();
            EXPECT_TRUE(apart) << '"' << a.text << "\" overlaps \"" << b.text << '"';
        }
    }
}
