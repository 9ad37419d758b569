/*
 * Arranges items in a column or row and turns a single touch into highlighting and activation. The
 * touch handlers form a two-state machine over state_ and the weak selectedItem_: touchBegan
 * starts tracking, touchMoved shifts the highlight, and an end, a cancel or leaving the scene
 * returns to Waiting.
 */
#include "platform/engine/Menu.h"

#include "platform/engine/Director.h"

namespace engine {

Menu::Menu() {
    // Only sets the flag here; registration waits for onEnter, when a shared_ptr can hold the
    // menu.
    setTouchEnabled(true);
    Size s = Director::sharedDirector().winSize();
    setPosition({s.width / 2, s.height / 2});
}

std::shared_ptr<Menu> Menu::create() { return std::make_shared<Menu>(); }

std::shared_ptr<Menu> Menu::create(std::vector<MenuItemPtr> items) {
    auto m = std::make_shared<Menu>();
    for (auto& i : items) m->addChild(std::move(i));
    return m;
}

void Menu::registerWithTouchDispatcher() { addSelfAsTargetedDelegate(kHandlerPriority, true); }

namespace {
template <class F>
void forEachItem(const std::vector<NodePtr>& children, F f) {
    for (const auto& c : children)
        if (auto* item = dynamic_cast<MenuItem*>(c.get())) f(*item);
}
} // namespace

void Menu::alignItemsVertically(float padding) {
    // Starting at -padding cancels the surplus gap: two items 40 high with padding 5 give -5 + 45
    // + 45 = 85. The first centre is then 42.5 - 20 = 22.5, the second -22.5.
    double height = -padding;
    forEachItem(children(), [&](MenuItem& i) { height += i.contentSize().height * i.scaleY() + padding; });
    double y = height / 2.0;
    forEachItem(children(), [&](MenuItem& i) {
        double h = i.contentSize().height * i.scaleY();
        i.setPosition({0, y - h / 2.0});
        y -= h + padding;
    });
}

void Menu::alignItemsHorizontally(float padding) {
    double width = -padding;
    forEachItem(children(), [&](MenuItem& i) { width += i.contentSize().width * i.scaleX() + padding; });
    // Widths 100 and 60 with padding 10 total 170, so x starts at -85 and the centres land at -35
    // and 55.
    double x = -width / 2.0;
    forEachItem(children(), [&](MenuItem& i) {
        double w = i.contentSize().width * i.scaleX();
        i.setPosition({x + w / 2.0, 0});
        x += w + padding;
    });
}

bool Menu::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent())
        if (!n->visible()) return false;
    return true;
}

MenuItemPtr Menu::itemForTouch(Touch& touch) {
    Point p = touch.location();
    for (const auto& c : children()) {
        auto item = std::dynamic_pointer_cast<MenuItem>(c);
        if (!item || !item->visible() || !item->isEnabled()) continue;
        Point local = item->convertToNodeSpace(p);
        Size s = item->contentSize();
        if (Rect(0, 0, s.width, s.height).contains(local)) return item;
    }
    return nullptr;
}

bool Menu::touchBegan(Touch& touch) {
    // A second touch during tracking is declined, so it cannot disturb the first.
    if (state_ != State::Waiting || !isVisibleInTree()) return false;
    auto item = itemForTouch(touch);
    if (!item) return false;
    selectedItem_ = item;
    state_ = State::TrackingTouch;
    item->selected();
    return true;
}

void Menu::touchMoved(Touch& touch) {
    if (state_ != State::TrackingTouch) return;
    auto current = itemForTouch(touch);
    auto previous = selectedItem_.lock();
    if (current == previous) return;
    if (previous) previous->unselected();
    // May become empty when the touch is off the items; tracking goes on, so sliding back
    // highlights an item again.
    selectedItem_ = current;
    if (current) current->selected();
}

void Menu::touchEnded(Touch&) {
    if (state_ != State::TrackingTouch) return;
    // Reset before the callback runs, so that an onExit it triggers finds no tracked touch to
    // undo.
    state_ = State::Waiting;
    // Held through the callback, which may close whatever owns the menu.
    auto item = selectedItem_.lock();
    selectedItem_.reset();
    if (item) {
        // Comes before activate because a toggle changes its current sub-item there, and the
        // highlight must leave the old one.
        item->unselected();
        item->activate();
    }
}

void Menu::touchCancelled(Touch&) {
    if (state_ != State::TrackingTouch) return;
    state_ = State::Waiting;
    auto item = selectedItem_.lock();
    selectedItem_.reset();
    if (item) item->unselected();
}

void Menu::onExit() {
    // The layer is about to leave the dispatcher, so no later touch event could remove the
    // highlight.
    if (state_ == State::TrackingTouch) {
        if (auto item = selectedItem_.lock()) item->unselected();
        selectedItem_.reset();
        state_ = State::Waiting;
    }
    Layer::onExit();
}

} // namespace engine
