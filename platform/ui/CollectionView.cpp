/*
 * Lays out items in rows that wrap at the view's width and keeps cells only for those on screen.
 * reloadData() reads the counts from the data source, computeLayout() turns them into one frame
 * per item, and layoutCells() matches cells to the frames that meet the bounds, so the steps have
 * to run in that order. Cells that leave the screen go to a pool for reuse. Selection is kept by
 * index path, apart from the cells, so it outlasts scrolling.
 */
#include "platform/ui/CollectionView.h"

#include <algorithm>

#include "platform/foundation/Log.h"

namespace ui {

namespace {
// Rects that merely touch do not meet: an item spanning y 100 to 150 is off screen once the bounds
// start at 150.
bool intersects(const Rect& a, const Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}
} // namespace

std::shared_ptr<CollectionView> CollectionView::create(const Rect& frame, CollectionViewFlowLayout layout) {
    return std::make_shared<CollectionView>(frame, layout);
}

CollectionView::CollectionView(const Rect& frame, CollectionViewFlowLayout layout) : CellScrollView(frame), layout_(layout) {
    auto tap = std::make_shared<TapGestureRecognizer>([this](GestureRecognizer& g) {
        if (g.state() == GestureState::Ended) tapped(g.locationInView(this));
    });
    // Lets touches go on to the views inside a cell, such as buttons, while the tap is being
    // recognised.
    tap->setCancelsTouchesInView(false);
    tap_ = tap;
    addGestureRecognizer(tap_);
}

void CollectionView::setCollectionViewLayout(CollectionViewFlowLayout layout) {
    layout_ = layout;
    computeLayout();
    layoutCells();
}

void CollectionView::setDataSource(std::weak_ptr<CollectionViewDataSource> d) {
    dataSource_ = std::move(d);
    // The next layout pass reloads; until then layoutCells() returns at once, so old frames are
    // not filled from the new source.
    loaded_ = false;
    setNeedsLayout();
}

void CollectionView::setCollectionDelegate(std::weak_ptr<CollectionViewDelegate> d) {
    delegate_ = d;
    setDelegate(std::weak_ptr<ScrollViewDelegate>(d.lock()));
    // The delegate supplies the item sizes, so the frames have to be computed again.
    if (loaded_) reloadData();
}

void CollectionView::registerCell(const std::string& id, CellFactory factory) { pool_.registerFactory(id, std::move(factory)); }

CollectionViewCellPtr CollectionView::dequeueReusableCellWithReuseIdentifier(const std::string& id, const IndexPath&) {
    if (auto c = pool_.dequeue(id)) return c;
    // An unknown identifier is logged and gets a plain cell, so the caller never receives null.
    ORV_LOG("CollectionView: no cell registered for the reuse identifier \"%s\"", id.c_str());
    auto c = std::make_shared<CollectionViewCell>();
    c->setReuseIdentifier(id);
    return c;
}

int CollectionView::numberOfItemsInSection(int section) const {
    return section >= 0 && section < int(counts_.size()) ? counts_[size_t(section)] : 0;
}

bool CollectionView::exists(const IndexPath& p) const {
    return p.item >= 0 && p.item < numberOfItemsInSection(p.section);
}

void CollectionView::reloadData() {
    loaded_ = true;
    counts_.clear();
    auto ds = dataSource();
    if (ds) {
        int sections = std::max(0, ds->numberOfSectionsInCollectionView(*this));
        for (int s = 0; s < sections; ++s) counts_.push_back(std::max(0, ds->numberOfItemsInSection(*this, s)));
    }
    // Needs the new counts, which exists() reads: when a section shrinks from 5 items to 3, its
    // selected items 3 and 4 are dropped.
    std::erase_if(selected_, [this](const IndexPath& p) { return !exists(p); });
    // Every cell on screen is given back, so that layoutCells() asks the data source for each one
    // anew.
    for (auto& [path, cell] : visible_) pool_.enqueue(cell);
    visible_.clear();
    computeLayout();
    layoutCells();
}

void CollectionView::computeLayout() {
    frames_.clear();
    laidOutWidth_ = bounds().size.width;
    auto d = collectionDelegate();
    double y = 0;
    const double width = bounds().size.width;
    for (int s = 0; s < int(counts_.size()); ++s) {
        const EdgeInsets& in = layout_.sectionInset;
        y += in.top;
        double left = in.left, right = width - in.right;
        double x = left, rowHeight = 0;
        bool rowEmpty = true;
        for (int i = 0; i < counts_[size_t(s)]; ++i) {
            IndexPath p{s, i};
            Size size = layout_.itemSize;
            if (d) {
                Size asked = d->sizeForItemAtIndexPath(*this, p);
                // A negative width or height leaves the layout's own item size in force; zero is
                // taken as given.
                if (asked.width >= 0 && asked.height >= 0) size = asked;
            }
            // With a width of 320, side insets of 10 and no spacing, items 100 wide start at 10,
            // 110 and 210; the third ends at 310, which still fits, and the fourth wraps. The
            // small tolerance keeps rounding from wrapping an exact fit. The first item of a row
            // is placed even if it is too wide.
            if (!rowEmpty && x + size.width > right + 1e-9) {
                y += rowHeight + layout_.minimumLineSpacing;
                x = left;
                rowHeight = 0;
            }
            frames_.push_back({p, {x, y, size.width, size.height}});
            x += size.width + layout_.minimumInteritemSpacing;
            rowHeight = std::max(rowHeight, size.height);
            rowEmpty = false;
        }
        // A section without items has a row height of 0 but still takes up its top and bottom
        // insets.
        y += rowHeight + in.bottom;
    }
    setContentSize({width, y});
}

Rect CollectionView::layoutFrameForItem(const IndexPath& p) const {
    for (auto& f : frames_)
        if (f.path == p) return f.frame;
    return {};
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point p) const {
    // The right and bottom edges are excluded, so where two items touch at x 110 the point belongs
    // to the one that starts there.
    for (auto& f : frames_)
        if (p.x >= f.frame.minX() && p.x < f.frame.maxX() && p.y >= f.frame.minY() && p.y < f.frame.maxY())
            return f.path;
    return std::nullopt;
}

void CollectionView::layoutCells() {
    if (!loaded_) return;
    Rect visibleRect = bounds();
    std::vector<std::pair<IndexPath, CollectionViewCellPtr>> keep;
    // Cells that leave are pooled before new ones are requested, so the same pass can use them
    // again.
    for (auto& [path, cell] : visible_) {
        Rect f = layoutFrameForItem(path);
        if (exists(path) && intersects(f, visibleRect)) keep.push_back({path, cell});
        else pool_.enqueue(cell);
    }
    visible_ = std::move(keep);
    auto ds = dataSource();
    for (auto& f : frames_) {
        if (!intersects(f.frame, visibleRect)) continue;
        auto it = std::find_if(visible_.begin(), visible_.end(), [&](auto& v) { return v.first == f.path; });
        CollectionViewCellPtr cell = it != visible_.end() ? it->second : nullptr;
        if (!cell) {
            if (!ds) break;
            cell = ds->cellForItemAtIndexPath(*this, f.path);
            if (!cell) {
                ORV_LOG("CollectionView: the data source gave no cell for item %d of section %d", f.path.item, f.path.section);
                continue;
            }
            visible_.push_back({f.path, cell});
            // A reused cell may carry the look of its former item; cells that stay on screen are
            // kept up to date by the select and deselect methods.
            cell->setSelected(std::find(selected_.begin(), selected_.end(), f.path) != selected_.end());
        }
        cell->setFrame(f.frame);
        if (cell->superview() != this) insertSubview(cell, 0);
    }
}

CollectionViewCell* CollectionView::cellForItemAtIndexPath(const IndexPath& p) const {
    for (auto& [path, cell] : visible_)
        if (path == p) return cell.get();
    return nullptr;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() const {
    std::vector<IndexPath> r;
    for (auto& v : visible_) r.push_back(v.first);
    std::sort(r.begin(), r.end());
    return r;
}

std::vector<CollectionViewCell*> CollectionView::visibleCells() const {
    std::vector<CollectionViewCell*> r;
    for (auto& v : visible_) r.push_back(v.second.get());
    return r;
}

void CollectionView::setAllowsMultipleSelection(bool on) {
    allowsMultiple_ = on;
    // New selections are added at the back, so dropping from the front keeps the latest one.
    if (!on)
        while (selected_.size() > 1) deselectItemAtIndexPath(selected_.front(), false);
}

void CollectionView::selectItemAtIndexPath(const IndexPath& p, bool animated) {
    if (!exists(p) || std::find(selected_.begin(), selected_.end(), p) != selected_.end()) return;
    if (!allowsMultiple_)
        while (!selected_.empty()) deselectItemAtIndexPath(selected_.front(), animated);
    selected_.push_back(p);
    if (auto* c = cellForItemAtIndexPath(p)) c->setSelected(true, animated);
}

void CollectionView::deselectItemAtIndexPath(const IndexPath& p, bool animated) {
    auto it = std::find(selected_.begin(), selected_.end(), p);
    if (it == selected_.end()) return;
    selected_.erase(it);
    if (auto* c = cellForItemAtIndexPath(p)) c->setSelected(false, animated);
}

void CollectionView::tapped(Point p) {
    if (!allowsSelection_) return;
    auto path = indexPathForItemAtPoint(p);
    if (!path) return;
    // The delegate's code may release this view, so it is held until the end of the tap.
    auto keep = shared_from_this();
    auto d = collectionDelegate();
    bool isSelected = std::find(selected_.begin(), selected_.end(), *path) != selected_.end();
    if (allowsMultiple_ && isSelected) {
        deselectItemAtIndexPath(*path, false);
        if (d) d->didDeselectItemAtIndexPath(*this, *path);
        return;
    }
    if (d && !d->shouldSelectItemAtIndexPath(*this, *path)) return;
    // Noted before selecting, which empties selected_; the delegate hears of the dropped items
    // only after the selection has changed.
    std::vector<IndexPath> dropped;
    if (!allowsMultiple_)
        for (auto& s : selected_)
            if (!(s == *path)) dropped.push_back(s);
    selectItemAtIndexPath(*path, false);
    if (d) {
        for (auto& s : dropped) d->didDeselectItemAtIndexPath(*this, s);
        d->didSelectItemAtIndexPath(*this, *path);
    }
}

} // namespace ui
