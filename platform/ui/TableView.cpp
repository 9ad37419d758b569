/*
 * Keeps a scrolling list of sectioned rows in step with its data source. reloadData() copies the
 * row counts into counts_, computeLayout() turns them into the rectangles in rows_, and
 * layoutCells() matches visible_ against the bounds, returning cells to the pool and asking the
 * data source for new ones. Insertions and deletions renumber visible_, selected_ and counts_,
 * then run the same two layout steps, so the data source must already hold the new rows when they
 * are called. Taps and swipes arrive through two gesture recognizers and lead to selection or to a
 * Delete button.
 */
#include "platform/ui/TableView.h"

#include <algorithm>

#include "platform/foundation/Log.h"

namespace ui {

namespace {
constexpr double kSwipeStart = 10;
constexpr double kDeleteWidth = 82;
constexpr double kCellInset = 15;
const Color kDeleteRed{1, 0.23, 0.19, 1};
} // namespace

// Recognised by a touch that moves left before it moves as far up or down.
class TableView::SwipeRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    // Where the finger came down; swiped() uses it to choose the row.
    Point start;

protected:
    void began(const engine::TouchSet&) override {
        if (touches().size() > 1) setState(GestureState::Failed);
        else start = centroid();
    }
    void moved(const engine::TouchSet&) override {
        if (state() != GestureState::Possible) return;
        Point d = centroid() - start;
        // A tie counts as vertical, leaving the touch to scrolling: a move of (-12, 12) fails,
        // while (-12, 5) ends as a swipe. A move to the right settles nothing and fails when the
        // finger lifts.
        if (std::abs(d.y) >= kSwipeStart && std::abs(d.y) >= std::abs(d.x)) setState(GestureState::Failed);
        else if (d.x <= -kSwipeStart) setState(GestureState::Ended);
    }
    void ended(const engine::TouchSet&) override {
        if (state() == GestureState::Possible) setState(GestureState::Failed);
    }
};

TableViewCell::TableViewCell(TableViewCellStyle style, const Rect& frame) : ReusableCell(frame), style_(style) {
    setBackgroundColor(Color{1, 1, 1, 1});
    image_ = std::make_shared<ImageView>();
    text_ = Label::create();
    contentView()->addSubview(image_);
    contentView()->addSubview(text_);
    // Only this style has a detail label; in the default style detailTextLabel() is null.
    if (style == TableViewCellStyle::Subtitle) {
        detail_ = Label::create();
        detail_->setFont(Font::systemFontOfSize(12));
        detail_->setTextColor(Color{0.5, 0.5, 0.5, 1});
        contentView()->addSubview(detail_);
    }
}

void TableViewCell::layoutSubviews() {
    ReusableCell::layoutSubviews();
    Size s = bounds().size;
    double x = kCellInset;
    image_->setHidden(!image_->image());
    if (image_->image()) {
        // The image is a square as tall as the cell. In a 320 by 44 cell the text then starts at
        // 44 + 15 = 59 and is 320 - 59 - 15 = 246 wide.
        double side = s.height;
        image_->setFrame({0, 0, side, side});
        x = side + kCellInset;
    }
    double w = std::max(0.0, s.width - x - kCellInset);
    // The labels split the height at 55%, with 4 points free above and below: at height 44 the
    // title spans 4 to 24.2 and the detail 24.2 to 40.
    if (detail_) {
        text_->setFrame({x, 4, w, s.height * 0.55 - 4});
        detail_->setFrame({x, s.height * 0.55, w, s.height * 0.45 - 4});
    } else {
        text_->setFrame({x, 0, w, s.height});
    }
    if (delete_) delete_->setFrame({s.width - kDeleteWidth, 0, kDeleteWidth, s.height});
}

// Removes the Delete button so that a recycled cell does not show it on another row. Texts and
// image are left as they were, so the data source has to set them again for each row.
void TableViewCell::prepareForReuse() {
    if (delete_) {
        delete_->removeFromSuperview();
        delete_.reset();
    }
}

std::shared_ptr<TableView> TableView::create(const Rect& frame) { return std::make_shared<TableView>(frame); }

TableView::TableView(const Rect& frame) : CellScrollView(frame) {
    setAlwaysBounceVertical(true);
    // The handlers capture a plain this because the table itself owns both recognizers; a shared
    // pointer to the table would form a cycle and keep it alive.
    auto tap = std::make_shared<TapGestureRecognizer>([this](GestureRecognizer& g) {
        if (g.state() == GestureState::Ended) tapped(g.locationInView(this));
    });
    // Touches must still reach the views below the tap, such as the Delete button, which acts on
    // its own touch-up event.
    tap->setCancelsTouchesInView(false);
    tap_ = tap;
    addGestureRecognizer(tap_);
    swipe_ = std::make_shared<SwipeRecognizer>([this](GestureRecognizer& g) {
        if (g.state() == GestureState::Ended) swiped(static_cast<SwipeRecognizer&>(g).start);
    });
    addGestureRecognizer(swipe_);
}

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> d) {
    dataSource_ = std::move(d);
    // Nothing is asked of the new source yet. Until reloadData() runs, layoutCells() does nothing,
    // and an insertion, deletion or row reload becomes a full reload.
    loaded_ = false;
    setNeedsLayout();
}

void TableView::setTableDelegate(std::weak_ptr<TableViewDelegate> d) {
    delegate_ = d;
    // The scroll view base gets the same object for its scrolling callbacks. The reload follows
    // because the new delegate may give other row heights.
    setDelegate(std::weak_ptr<ScrollViewDelegate>(d.lock()));
    if (loaded_) reloadData();
}

void TableView::setRowHeight(double h) {
    // Written as a negated comparison so that NaN is refused along with negative heights.
    if (!(h >= 0) || !std::isfinite(h)) return;
    rowHeight_ = h;
    if (loaded_) {
        computeLayout();
        layoutCells();
    }
}

void TableView::registerCell(const std::string& id, CellFactory factory) { pool_.registerFactory(id, std::move(factory)); }

TableViewCellPtr TableView::dequeueReusableCellWithIdentifier(const std::string& id) {
    if (auto c = pool_.dequeue(id)) return c;
    ORV_LOG("TableView: no cell registered for the reuse identifier \"%s\"", id.c_str());
    // The caller gets a usable cell even for an unknown identifier, never null.
    auto c = std::make_shared<TableViewCell>();
    c->setReuseIdentifier(id);
    return c;
}

// Answers from the counts taken at the last load or update, not from the data source. An unknown
// section has 0 rows, so exists() needs no section check of its own.
int TableView::numberOfRowsInSection(int section) const {
    return section >= 0 && section < int(counts_.size()) ? counts_[size_t(section)] : 0;
}

bool TableView::exists(const IndexPath& p) const { return p.item >= 0 && p.item < numberOfRowsInSection(p.section); }

void TableView::dropCells() {
    for (auto& [path, cell] : visible_) pool_.enqueue(cell);
    visible_.clear();
}

// The order matters: the counts come first because the selection is checked against them, and the
// old cells are dropped before layoutCells() so that every row on screen is asked for afresh. The
// selection is kept by position, not by content. Without a data source the table becomes empty.
void TableView::reloadData() {
    loaded_ = true;
    counts_.clear();
    if (auto ds = dataSource()) {
        int sections = std::max(0, ds->numberOfSectionsInTableView(*this));
        for (int s = 0; s < sections; ++s) counts_.push_back(std::max(0, ds->numberOfRowsInSection(*this, s)));
    }
    if (selected_ && !exists(*selected_)) selected_.reset();
    confirming_.reset();
    dropCells();
    computeLayout();
    layoutCells();
}

// Stacks the rows of all sections from y = 0 without gaps: three rows of 44 start at 0, 44 and 88
// and give a content height of 132. The delegate is asked for every row's height, on screen or
// not, and a negative, NaN or infinite answer falls back to rowHeight_.
void TableView::computeLayout() {
    laidOutWidth_ = bounds().size.width;
    rows_.assign(counts_.size(), {});
    auto d = tableDelegate();
    double y = 0, w = bounds().size.width;
    for (size_t s = 0; s < counts_.size(); ++s)
        for (int r = 0; r < counts_[s]; ++r) {
            double h = d ? d->heightForRowAtIndexPath(*this, {int(s), r}) : -1;
            if (!(h >= 0) || !std::isfinite(h)) h = rowHeight_;
            rows_[s].push_back({0, y, w, h});
            y += h;
        }
    setContentSize({w, y});
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& p) const {
    if (p.section < 0 || p.section >= int(rows_.size()) || p.item < 0 || p.item >= int(rows_[size_t(p.section)].size()))
        return {};
    return rows_[size_t(p.section)][size_t(p.item)];
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p) const {
    for (size_t s = 0; s < rows_.size(); ++s)
        for (size_t r = 0; r < rows_[s].size(); ++r) {
            const Rect& f = rows_[s][r];
            // The far edges are excluded so that a shared border belongs to one row: with rows of
            // 44, y = 44 is in the second.
            if (p.x >= f.minX() && p.x < f.maxX() && p.y >= f.minY() && p.y < f.maxY()) return IndexPath{int(s), int(r)};
        }
    return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const {
    for (auto& [path, c] : visible_)
        if (c.get() == cell) return path;
    return std::nullopt;
}

TableViewCell* TableView::cellForRowAtIndexPath(const IndexPath& p) const {
    for (auto& [path, c] : visible_)
        if (path == p) return c.get();
    return nullptr;
}

// visible_ is in the order in which cells were added, which depends on scrolling, so the cells are
// sorted by path here.
std::vector<TableViewCell*> TableView::visibleCells() const {
    std::vector<std::pair<IndexPath, TableViewCell*>> v;
    for (auto& [path, c] : visible_) v.push_back({path, c.get()});
    std::sort(v.begin(), v.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<TableViewCell*> r;
    for (auto& x : v) r.push_back(x.second);
    return r;
}

// Works in two passes: cells that left the screen go back to the pool first, so that the second
// pass can use them again for rows coming in. Rows that stay keep their cell and only get a new
// frame.
void TableView::layoutCells() {
    if (!loaded_) return;
    Rect vis = bounds();
    // A row that merely touches an edge is off screen, and a row of height 0 never gets a cell.
    auto onScreen = [&](const Rect& f) { return f.maxY() > vis.minY() && f.minY() < vis.maxY() && f.size.height > 0; };
    std::vector<std::pair<IndexPath, TableViewCellPtr>> keep;
    for (auto& [path, cell] : visible_) {
        if (exists(path) && onScreen(rectForRowAtIndexPath(path))) keep.push_back({path, cell});
        else pool_.enqueue(cell);
    }
    visible_ = std::move(keep);
    auto ds = dataSource();
    if (!ds) return;
    for (size_t s = 0; s < rows_.size(); ++s)
        for (size_t r = 0; r < rows_[s].size(); ++r) {
            IndexPath p{int(s), int(r)};
            const Rect& f = rows_[s][r];
            if (!onScreen(f)) continue;
            auto it = std::find_if(visible_.begin(), visible_.end(), [&](auto& v) { return v.first == p; });
            TableViewCellPtr cell = it != visible_.end() ? it->second : nullptr;
            if (!cell) {
                cell = ds->cellForRowAtIndexPath(*this, p);
                if (!cell) {
                    ORV_LOG("TableView: the data source gave no cell for row %d of section %d", p.item, p.section);
                    continue;
                }
                // Set for both outcomes, because a recycled cell may still look selected from its
                // former row.
                cell->setSelected(selected_ == p);
                visible_.push_back({p, cell});
            }
            cell->setFrame(f);
            // Index 0 puts row cells beneath the table's other subviews.
            if (cell->superview() != this) insertSubview(cell, 0);
        }
}

// Asks the data source for its counts again and compares them with what the update should give. On
// a mismatch the full reload has already been done here, so callers must simply return.
bool TableView::countsAgree(const std::vector<int>& expected) {
    auto ds = dataSource();
    std::vector<int> now;
    if (ds) {
        int sections = std::max(0, ds->numberOfSectionsInTableView(*this));
        for (int s = 0; s < sections; ++s) now.push_back(std::max(0, ds->numberOfRowsInSection(*this, s)));
    }
    if (now == expected) return true;
    ORV_LOG("TableView: the data source's row counts do not match the update; reloading all rows");
    reloadData();
    return false;
}

// Paths name positions in the finished list. Sorting and removing duplicates matters, since both
// the check and the renumbering below work through them in ascending order.
void TableView::insertRowsAtIndexPaths(std::vector<IndexPath> paths, TableViewRowAnimation) {
    if (!loaded_) return reloadData();
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    std::vector<int> expected = counts_;
    for (auto& p : paths) {
        // An item equal to the count is allowed and appends. As the count grows with each path, a
        // section of 2 rows accepts insertions at 2 and 3 together.
        if (p.section < 0 || p.section >= int(expected.size()) || p.item < 0 || p.item > expected[size_t(p.section)]) {
            ORV_LOG("TableView: no place for row %d of section %d; reloading all rows", p.item, p.section);
            return reloadData();
        }
        ++expected[size_t(p.section)];
    }
    if (!countsAgree(expected)) return;
    // The rows at and after each insertion move down.
    for (auto& [path, cell] : visible_)
        for (auto& p : paths)
            if (p.section == path.section && p.item <= path.item) ++path.item;
    auto shift = [&](std::optional<IndexPath>& s) {
        if (!s) return;
        for (auto& p : paths)
            if (p.section == s->section && p.item <= s->item) ++s->item;
    };
    shift(selected_);
    confirming_.reset();
    counts_ = expected;
    computeLayout();
    layoutCells();
}

// Paths name positions before the deletion, all in the old numbering. Duplicates are removed so
// that no row is subtracted twice.
void TableView::deleteRowsAtIndexPaths(std::vector<IndexPath> paths, TableViewRowAnimation) {
    if (!loaded_) return reloadData();
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    std::vector<int> expected = counts_;
    for (auto& p : paths) {
        if (!exists(p)) {
            ORV_LOG("TableView: no row %d in section %d to delete; reloading all rows", p.item, p.section);
            return reloadData();
        }
        --expected[size_t(p.section)];
    }
    if (!countsAgree(expected)) return;
    // The binary search relies on the sort above.
    auto gone = [&](const IndexPath& x) { return std::binary_search(paths.begin(), paths.end(), x); };
    // A surviving row moves up by the number of deleted rows before it in its section: deleting 1
    // and 3 turns row 4 into row 2.
    auto moved = [&](IndexPath x) {
        int before = 0;
        for (auto& p : paths)
            if (p.section == x.section && p.item < x.item) ++before;
        x.item -= before;
        return x;
    };
    std::vector<std::pair<IndexPath, TableViewCellPtr>> keep;
    for (auto& [path, cell] : visible_) {
        if (gone(path)) pool_.enqueue(cell);
        else keep.push_back({moved(path), cell});
    }
    visible_ = std::move(keep);
    if (selected_) selected_ = gone(*selected_) ? std::nullopt : std::optional<IndexPath>(moved(*selected_));
    confirming_.reset();
    counts_ = expected;
    computeLayout();
    layoutCells();
}

// The counts must be unchanged. Giving up a row's cell is enough to refresh it, as layoutCells()
// then asks the data source for a new one; rows off screen have none to give up, but their heights
// are still asked for again.
void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation) {
    if (!loaded_) return reloadData();
    if (!countsAgree(counts_)) return;
    for (auto& p : paths) {
        auto it = std::find_if(visible_.begin(), visible_.end(), [&](auto& v) { return v.first == p; });
        if (it == visible_.end()) continue;
        pool_.enqueue(it->second);
        visible_.erase(it);
    }
    computeLayout();
    layoutCells();
}

// Changes the state and the cells without telling the delegate; tapped() does that for selections
// made by the user. A selected row that is off screen gets its look when layoutCells() creates its
// cell.
void TableView::selectRowAtIndexPath(const IndexPath& p, bool animated) {
    if (!exists(p)) return;
    if (selected_ && !(*selected_ == p)) deselectRowAtIndexPath(*selected_, animated);
    selected_ = p;
    if (auto* c = cellForRowAtIndexPath(p)) c->setSelected(true, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& p, bool animated) {
    if (!selected_ || !(*selected_ == p)) return;
    selected_.reset();
    if (auto* c = cellForRowAtIndexPath(p)) c->setSelected(false, animated);
}

void TableView::setEditing(bool editing, bool) {
    editing_ = editing;
    if (!editing) hideDeleteConfirmation();
}

void TableView::hideDeleteConfirmation() {
    if (!confirming_) return;
    // The row may have scrolled away and have no cell, yet confirming_ must still be cleared.
    if (auto* c = cellForRowAtIndexPath(*confirming_); c && c->delete_) {
        c->delete_->removeFromSuperview();
        c->delete_.reset();
    }
    confirming_.reset();
}

// At most one row is confirming, so an earlier button is put away first. Nothing appears if the
// row is off screen, the data source refuses editing, or the delegate gives a style other than
// Delete.
void TableView::showDeleteConfirmation(const IndexPath& p) {
    hideDeleteConfirmation();
    auto ds = dataSource();
    auto d = tableDelegate();
    if (!ds || !exists(p) || !ds->canEditRowAtIndexPath(*this, p)) return;
    if (d && d->editingStyleForRowAtIndexPath(*this, p) != TableViewCellEditingStyle::Delete) return;
    TableViewCell* cell = cellForRowAtIndexPath(p);
    if (!cell) return;
    auto b = Button::create(ButtonType::Custom);
    b->setBackgroundColor(kDeleteRed);
    b->setTitle("Delete");
    b->setTitleColor(Color{1, 1, 1, 1});
    std::weak_ptr<View> weak = weak_from_this();
    TableViewCell* target = cell;
    b->addTarget([weak, this, target](Control&) {
        if (weak.expired()) return;
        // The row is looked up at the press, not remembered from the swipe, since its number may
        // have changed. The data source is only asked to commit; it has to remove its item and
        // call deleteRowsAtIndexPaths() for the row to go.
        auto path = indexPathForCell(target);
        hideDeleteConfirmation();
        auto source = dataSource();
        if (path && source) source->commitEditingStyle(*this, TableViewCellEditingStyle::Delete, *path);
    }, ControlEventTouchUpInside);
    cell->delete_ = b;
    cell->addSubview(b);
    // Places the button at once, because tapped() tests touches against its frame.
    cell->layoutSubviews();
    confirming_ = p;
}

void TableView::tapped(Point p) {
    if (confirming_) {
        // A tap elsewhere puts the Delete button away.
        TableViewCell* c = cellForRowAtIndexPath(*confirming_);
        Button* b = c ? c->deleteConfirmationButton() : nullptr;
        // The button's frame is in the cell's coordinates, so the point is converted first. A tap
        // on the button is left to its own action, and neither case selects a row.
        if (!b || !b->frame().contains(c->convertPointFromView(p, this))) hideDeleteConfirmation();
        return;
    }
    if (!allowsSelection_) return;
    auto path = indexPathForRowAtPoint(p);
    if (!path) return;
    // A delegate callback may release the last outside reference to the table; this one keeps it
    // alive until the method ends.
    auto keep = shared_from_this();
    auto d = tableDelegate();
    // Copied before the selection changes, so the delegate can be told of the old row first.
    // Tapping the selected row again reports only the selection.
    std::optional<IndexPath> old = selected_;
    selectRowAtIndexPath(*path, false);
    if (d) {
        if (old && !(*old == *path)) d->didDeselectRowAtIndexPath(*this, *old);
        d->didSelectRowAtIndexPath(*this, *path);
    }
}

// The row is the one where the finger came down, even if it has drifted onto a neighbour by the
// time the swipe is recognised.
void TableView::swiped(Point start) {
    auto path = indexPathForRowAtPoint(convertPointFromView(start, nullptr));
    if (path) showDeleteConfirmation(*path);
}

} // namespace ui
