#pragma once
// A grid of cells in a vertical flow layout: items left to right in rows
// of the layout's item size (or the delegate's size per item), the section
// insets around each section. Only the cells on screen exist; they come
// from the data source, which dequeues them by reuse identifier. A tap
// selects the item under it (toggling it with multiple selection).
#include <memory>
#include <vector>

#include "platform/ui/ReusableCell.h"
#include "platform/ui/CellScrollView.h"

namespace ui {

class CollectionView;
using CollectionViewCell = ReusableCell;
using CollectionViewCellPtr = std::shared_ptr<CollectionViewCell>;

class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSectionsInCollectionView(CollectionView&) { return 1; }
    virtual int numberOfItemsInSection(CollectionView&, int section) = 0;
    virtual CollectionViewCellPtr cellForItemAtIndexPath(CollectionView&, const IndexPath&) = 0;
};

// Selection and the flow layout's questions; also told of scrolling.
class CollectionViewDelegate : public ScrollViewDelegate {
public:
    virtual bool shouldSelectItemAtIndexPath(CollectionView&, const IndexPath&) { return true; }
    virtual void didSelectItemAtIndexPath(CollectionView&, const IndexPath&) {}
    virtual void didDeselectItemAtIndexPath(CollectionView&, const IndexPath&) {}
    // Negative: the layout's item size.
    virtual Size sizeForItemAtIndexPath(CollectionView&, const IndexPath&) { return {-1, -1}; }
};

struct CollectionViewFlowLayout {
    Size itemSize{50, 50};
    double minimumInteritemSpacing = 10;
    double minimumLineSpacing = 10;
    EdgeInsets sectionInset;
};

class CollectionView : public CellScrollView {
public:
    static std::shared_ptr<CollectionView> create(const Rect& frame, CollectionViewFlowLayout layout = {});
    CollectionView(const Rect& frame, CollectionViewFlowLayout layout);

    const CollectionViewFlowLayout& collectionViewLayout() const { return layout_; }
    void setCollectionViewLayout(CollectionViewFlowLayout layout);
    std::shared_ptr<CollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<CollectionViewDataSource> d);
    std::shared_ptr<CollectionViewDelegate> collectionDelegate() const { return delegate_.lock(); }
    // Also the scroll view's delegate.
    void setCollectionDelegate(std::weak_ptr<CollectionViewDelegate> d);

    using CellFactory = CellPool<CollectionViewCell>::Factory;
    void registerCell(const std::string& reuseIdentifier, CellFactory factory);
    // A reused or new cell; an unregistered identifier is logged and gives
    // a plain cell, so that the grid still shows.
    CollectionViewCellPtr dequeueReusableCellWithReuseIdentifier(const std::string& id, const IndexPath& indexPath);

    // Asks the data source again; selection of items that no longer exist is dropped.
    void reloadData() override;
    int numberOfSections() const { return int(counts_.size()); }
    int numberOfItemsInSection(int section) const;

    // The frame of an item in content coordinates (empty when it does not exist).
    Rect layoutFrameForItem(const IndexPath& indexPath) const;
    std::optional<IndexPath> indexPathForItemAtPoint(Point p) const;
    // The cell on screen for the item, or null.
    CollectionViewCell* cellForItemAtIndexPath(const IndexPath& indexPath) const;
    std::vector<IndexPath> indexPathsForVisibleItems() const;
    std::vector<CollectionViewCell*> visibleCells() const;

    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool on) { allowsSelection_ = on; }
    bool allowsMultipleSelection() const { return allowsMultiple_; }
    void setAllowsMultipleSelection(bool on);
    std::vector<IndexPath> indexPathsForSelectedItems() const { return selected_; }
    void selectItemAtIndexPath(const IndexPath& indexPath, bool animated);
    void deselectItemAtIndexPath(const IndexPath& indexPath, bool animated);

private:
    struct ItemFrame {
        IndexPath path;
        Rect frame;
    };
    void computeLayout() override;
    void layoutCells() override;
    void tapped(Point p);
    bool exists(const IndexPath& p) const;

    CollectionViewFlowLayout layout_;
    std::weak_ptr<CollectionViewDataSource> dataSource_;
    std::weak_ptr<CollectionViewDelegate> delegate_;
    CellPool<CollectionViewCell> pool_;
    std::vector<int> counts_;
    std::vector<ItemFrame> frames_;
    std::vector<std::pair<IndexPath, CollectionViewCellPtr>> visible_;
    std::vector<IndexPath> selected_;
    bool allowsSelection_ = true, allowsMultiple_ = false;
    std::shared_ptr<GestureRecognizer> tap_;
};

} // namespace ui
