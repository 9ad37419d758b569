/*
 * A menu that lays out its items in a row or in columns and tells a tap from a drag. A touch on an
 * item selects it and starts tracking; moving too far drops it, and lifting the finger in time
 * activates it. stopTracking is the one way back to the waiting state, shared by move, end and
 * cancel. The layouts work on the children that are menu items, in child order, around the menu's
 * origin.
 */
#include "editor/ScrollMenu.h"

#include <cmath>
#include <limits>

#include "platform/engine/Director.h"
#include "platform/foundation/Log.h"

using namespace engine;

namespace {

// Toward zero, held to the type's range (not a number gives 0).
template <class Int>
Int truncated(double v) {
    // A NaN would pass through min and max, and converting it to an integer is undefined. The
    // limits must be exact as doubles, so Int may have at most 32 bits. -3.7 gives -3 as int and 0
    // as unsigned.
    if (std::isnan(v)) return 0;
    const double lo = double(std::numeric_limits<Int>::min()), hi = double(std::numeric_limits<Int>::max());
    return Int(std::trunc(std::min(std::max(v, lo), hi)));
}

template <class F>
void forEachItem(const std::vector<NodePtr>& children, F f) {
    for (const auto& c : children)
        if (auto* item = dynamic_cast<MenuItem*>(c.get())) f(*item);
}

} // namespace

std::shared_ptr<ScrollMenu> ScrollMenu::create(std::vector<MenuItemPtr> items) {
    auto menu = std::make_shared<ScrollMenu>();
    for (auto& i : items) menu->addChild(std::move(i));
    return menu;
}

// The false means claimed touches are not swallowed, so delegates behind the menu can follow the
// same finger.
void ScrollMenu::registerWithTouchDispatcher() { addSelfAsTargetedDelegate(kHandlerPriority, false); }

void ScrollMenu::alignItemsHorizontally(float padding) {
    paddingWidth_ = truncated<int32_t>(padding);
    // Starting one padding below zero leaves gaps only between items. Widths 40 and 60 with
    // padding 10 give -10 + 50 + 70 = 110, so x starts at -55 and the centres fall at -35 and 25.
    double width = -padding;
    forEachItem(children(), [&](MenuItem& i) { width += i.contentSize().width * i.scaleX() + padding; });
    double x = -width / 2;
    forEachItem(children(), [&](MenuItem& i) {
        const double w = i.contentSize().width * i.scaleX();
        i.setPosition({x + w / 2, 0});
        x += w + padding;
    });
    totalWidth_ = truncated<int32_t>(width);
}

// Each entry of columns is the number of rows in that column. A first pass measures and checks, a
// second places, so a refused layout leaves the items where they were.
bool ScrollMenu::alignItemsInColumnsWithArray(const std::vector<unsigned>& columns) {
    std::vector<MenuItem*> items;
    forEachItem(children(), [&](MenuItem& i) { items.push_back(&i); });

    const char* failure = nullptr;
    std::vector<unsigned> columnWidths;
    std::vector<double> columnHeights;
    size_t column = 0;
    unsigned rowsOccupied = 0;
    double width = -paddingWidth_, height = -paddingHeight_;
    unsigned widest = 0;
    for (MenuItem* item : items) {
        if (column >= columns.size()) {
            failure = "Too many menu items for the amount of rows/columns.";
            break;
        }
        if (columns[column] == 0) {
            failure = "Can't have zero rows on a column";
            break;
        }
        widest = std::max(widest, truncated<unsigned>(item->contentSize().width * item->scaleX()));
        height += item->contentSize().height * item->scaleY() + paddingHeight_;
        // The column is full: its size is recorded and the running values start again for the next
        // one.
        if (++rowsOccupied >= columns[column]) {
            columnWidths.push_back(widest);
            columnHeights.push_back(height);
            width += widest + paddingWidth_;
            rowsOccupied = 0;
            widest = 0;
            height = -paddingHeight_;
            ++column;
        }
    }
    // Rows still counted here mean that the last column was begun but not filled.
    if (!failure && rowsOccupied) failure = "Too many rows/columns for available menu items.";
    if (failure) {
        ORV_LOG("ScrollMenu.m: %s", failure);
        return false;
    }

    const double winHeight = Director::sharedDirector().winSize().height;
    int x = -(truncated<int>(width) / 2);
    size_t index = 0;
    // Runs over the measured columns, so surplus entries in the array are ignored. Each measured
    // column used up its full row count, which keeps index within items.
    for (size_t c = 0; c < columnWidths.size(); ++c) {
        double y = (columnHeights[c] + winHeight) / 2;
        for (unsigned row = 0; row < columns[c]; ++row) {
            MenuItem* item = items[index++];
            // The window height cancels out: the first item sits half the column's height above
            // the origin. Two items 20 high with padding 10 make a column of 50 and land at 25 and
            // -5.
            item->setPosition({double(x + int(columnWidths[c] / 2)), y - winHeight / 2});
            y -= item->contentSize().height * item->scaleY() + paddingHeight_;
        }
        x += int(columnWidths[c]) + paddingWidth_;
    }
    return true;
}

MenuItemPtr ScrollMenu::itemForTouch(Touch& touch) {
    const Point p = touch.location();
    for (const auto& c : children()) {
        auto item = std::dynamic_pointer_cast<MenuItem>(c);
        if (!item) continue;
        // Testing in the item's own space takes its scale and the menu's scrolling into account,
        // so the unscaled size is the right one. Where items overlap, the first child wins.
        const Point local = item->convertToNodeSpace(p);
        const Size s = item->contentSize();
        if (Rect(0, 0, s.width, s.height).contains(local)) return item;
    }
    return nullptr;
}

MenuItemPtr ScrollMenu::stopTracking() {
    state_ = State::Waiting;
    trackedTouch_.reset();
    // The item is held weakly, so one destroyed during the touch gives null here and nothing is
    // activated. The state is reset before unselected is called.
    auto item = selectedItem_.lock();
    selectedItem_.reset();
    if (item) item->unselected();
    return item;
}

bool ScrollMenu::touchBegan(Touch& touch) {
    if (state_ != State::Waiting) return false;
    prevTouch_ = touch.location();
    auto item = itemForTouch(touch);
    if (!item) return false;
    item->selected();
    selectedItem_ = item;
    state_ = State::TrackingTouch;
    trackedTouch_ = touch.id();
    return true;
}

void ScrollMenu::touchMoved(Touch& touch) {
    if (state_ != State::TrackingTouch || trackedTouch_ != touch.id()) return;
    const Point p = touch.location();
    // prevTouch_ stays at the starting point, so slow movement adds up. Once dropped, the item is
    // not picked up again by moving back; a new touch is needed.
    if (std::fabs(p.x - prevTouch_.x) > kTapSlopX || std::fabs(p.y - prevTouch_.y) > kTapSlopY) stopTracking();
}

void ScrollMenu::touchEnded(Touch& touch) {
    if (state_ != State::TrackingTouch || trackedTouch_ != touch.id()) return;
    // Held through the callback, which may close whatever owns the menu.
    if (auto item = stopTracking()) item->activate();
}

void ScrollMenu::touchCancelled(Touch& touch) {
    if (state_ != State::TrackingTouch || trackedTouch_ != touch.id()) return;
    stopTracking();
}
