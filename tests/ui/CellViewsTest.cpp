/*
 * Drives collection views, table views and a page view controller in a test window by layout, taps
 * and drags, and checks what they show and report. Grid, Rows and Pages are each data source and
 * delegate in one: they hold the model and record the calls they get. Where rows or items change,
 * the model is changed first and the view told afterwards, because the view asks the model for its
 * counts. Results of an animation are checked after settle().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/ui/Animator.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/PageViewController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "tests/ui/UIFixture.h"

using namespace ui;

namespace {

// Declared ahead because the fixture's table() takes Rows, which is defined further down.
struct Rows;

class CellViews : public UIWindowTest {
protected:
    // A full-window table of the rows, laid out.
    std::shared_ptr<TableView> table(const std::shared_ptr<Rows>& rows);
};

struct Grid : CollectionViewDataSource, CollectionViewDelegate {
    int count = 20;
    // Counts cells built, not cells handed out: the factory registered in the layout test raises
    // it, so reuse leaves it alone.
    int made = 0;
    std::vector<std::string> log;
    int numberOfItemsInSection(CollectionView&, int) override { return count; }
    CollectionViewCellPtr cellForItemAtIndexPath(CollectionView& cv, const IndexPath& p) override {
        auto c = cv.dequeueReusableCellWithReuseIdentifier("cellID", p);
        // Set at each dequeue, since a reused cell was last set up for another item.
        c->setTag(p.item);
        return c;
    }
    void didSelectItemAtIndexPath(CollectionView&, const IndexPath& p) override { log.push_back("select " + std::to_string(p.item)); }
    void didDeselectItemAtIndexPath(CollectionView&, const IndexPath& p) override { log.push_back("deselect " + std::to_string(p.item)); }
};

struct Rows : TableViewDataSource, TableViewDelegate {
    std::vector<std::string> names{"a", "b", "c", "d", "e"};
    std::vector<std::string> log;
    int numberOfRowsInSection(TableView&, int) override { return int(names.size()); }
    TableViewCellPtr cellForRowAtIndexPath(TableView& tv, const IndexPath& p) override {
        auto c = tv.dequeueReusableCellWithIdentifier("MyCell");
        c->textLabel()->setText(names[size_t(p.row())]);
        return c;
    }
    void commitEditingStyle(TableView& tv, TableViewCellEditingStyle, const IndexPath& p) override {
        // The name is logged while it still exists, then erased before the table is told, so that
        // the row count the table asks for already fits the deletion.
        log.push_back("delete " + names[size_t(p.row())]);
        names.erase(names.begin() + p.row());
        tv.deleteRowsAtIndexPaths({p}, TableViewRowAnimation::Fade);
    }
    void didSelectRowAtIndexPath(TableView& tv, const IndexPath& p) override {
        log.push_back("select " + names[size_t(p.row())]);
        tv.deselectRowAtIndexPath(p, true);
    }
};

} // namespace

std::shared_ptr<TableView> CellViews::table(const std::shared_ptr<Rows>& rows) {
    auto tv = TableView::create({0, 0, 320, 480});
    tv->registerCell("MyCell", [] { return std::make_shared<TableViewCell>(); });
    tv->setDataSource(rows);
    tv->setTableDelegate(rows);
    window_->addSubview(tv);
    window_->layoutIfNeeded();
    return tv;
}

namespace {

std::vector<std::string> texts(const TableView& tv) {
    std::vector<std::string> r;
    for (auto* c : tv.visibleCells()) r.push_back(c->textLabel()->text());
    return r;
}

} // namespace

TEST_F(CellViews, FlowLayoutPlacesItemsInRowsWithinTheInsets) {
    CollectionViewFlowLayout layout;
    layout.itemSize = {100, 80};
    layout.minimumInteritemSpacing = 5;
    layout.minimumLineSpacing = 10;
    layout.sectionInset = {20, 7, 30, 7};
    auto cv = CollectionView::create({0, 0, 320, 200}, layout);
    auto grid = std::make_shared<Grid>();
    cv->registerCell("cellID", [&] { ++grid->made; return std::make_shared<CollectionViewCell>(); });
    cv->setDataSource(grid);
    cv->setCollectionDelegate(grid);
    window_->addSubview(cv);
    window_->layoutIfNeeded();
    // Two to a row: a third would end at 317, past the inset edge at 313.
    EXPECT_EQ(cv->layoutFrameForItem({0, 0}), (Rect{7, 20, 100, 80}));
    // The second column starts at 7 + 100 + 5 = 112, so spare width is not spread between the
    // items; the next row starts at 20 + 80 + 10 = 110.
    EXPECT_EQ(cv->layoutFrameForItem({0, 1}), (Rect{112, 20, 100, 80}));
    EXPECT_EQ(cv->layoutFrameForItem({0, 2}), (Rect{7, 110, 100, 80}));
    // Twenty items make ten rows: 20 + 800 + 90 + 30 = 940 points high.
    EXPECT_EQ(cv->contentSize(), (Size{320, 20 + 10 * 80 + 9 * 10 + 30}));
    // Only the rows on screen have cells (y < 200: rows 0 and 1).
    EXPECT_EQ(cv->indexPathsForVisibleItems().size(), 4u);
    EXPECT_EQ(grid->made, 4);
    // Scrolling reuses the cells that left.
    cv->setContentOffset({0, 400});
    // Rows are 90 apart from y = 20, so row 4 (380 to 460) is the first to reach into the visible
    // 400 to 600, and its first item is 4 * 2 = 8.
    EXPECT_EQ(cv->indexPathsForVisibleItems().front(), (IndexPath{0, 8}));
    // Rows 4 to 6 now need six cells; without reuse made would be 4 + 6 = 10.
    EXPECT_LE(grid->made, 8);
    EXPECT_EQ(cv->cellForItemAtIndexPath({0, 8})->tag(), 8);
    EXPECT_EQ(cv->cellForItemAtIndexPath({0, 0}), nullptr);
}

TEST_F(CellViews, TapsSelectItemsAndMultipleSelectionToggles) {
    // Three 100-point items fit in 320, so {50, 50} hits item 0, {150, 50} item 1 and {250, 150},
    // in the second row, item 3 + 2 = 5.
    auto cv = CollectionView::create({0, 0, 320, 480}, {{100, 100}, 0, 0, {}});
    auto grid = std::make_shared<Grid>();
    cv->registerCell("cellID", [] { return std::make_shared<CollectionViewCell>(); });
    cv->setDataSource(grid);
    cv->setCollectionDelegate(grid);
    window_->addSubview(cv);
    window_->layoutIfNeeded();
    tap({50, 50});
    tap({150, 50});
    // In single selection the old item is reported as deselected before the new one as selected.
    EXPECT_EQ(grid->log, (std::vector<std::string>{"select 0", "deselect 0", "select 1"}));
    EXPECT_EQ(cv->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 1}}));
    cv->setAllowsMultipleSelection(true);
    grid->log.clear();
    tap({250, 150});
    tap({150, 50});
    // Item 1 was still selected when multiple selection was turned on, so tapping it again turns
    // it off.
    EXPECT_EQ(grid->log, (std::vector<std::string>{"select 5", "deselect 1"}));
    EXPECT_TRUE(cv->cellForItemAtIndexPath({0, 5})->isSelected());
    // Deselecting animated: the selection background fades out.
    auto bg = View::create();
    auto* cell = cv->cellForItemAtIndexPath({0, 5});
    cell->setSelectedBackgroundView(bg);
    EXPECT_EQ(bg->alpha(), 1);
    cv->deselectItemAtIndexPath({0, 5}, true);
    // The selected state changes at once; only the background's alpha is left to the animation.
    EXPECT_FALSE(cell->isSelected());
    EXPECT_TRUE(bg->presentation().has_value());
    settle();
    EXPECT_EQ(bg->alpha(), 0);
    // Reloading with fewer items drops the selection past the end.
    cv->selectItemAtIndexPath({0, 15}, false);
    grid->count = 3;
    cv->reloadData();
    // Items 1 and 5 are already deselected, so 15 was the only selection left to drop.
    EXPECT_TRUE(cv->indexPathsForSelectedItems().empty());
    EXPECT_EQ(cv->visibleCells().size(), 3u);
}

TEST_F(CellViews, UnregisteredIdentifiersAreReportedAndStillGiveCells) {
    auto cv = CollectionView::create({0, 0, 320, 480}, {});
    foundation::Log::Capture log;
    auto c = cv->dequeueReusableCellWithReuseIdentifier("nope", {0, 0});
    EXPECT_NE(c, nullptr);
    EXPECT_TRUE(log.contains("\"nope\""));
}

TEST_F(CellViews, TableRowsInsertDeleteAndReloadInPlace) {
    auto rows = std::make_shared<Rows>();
    auto tv = table(rows);
    EXPECT_EQ(texts(*tv), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    // Rows are 44 points high, so row 2 starts at 2 * 44 = 88.
    EXPECT_EQ(tv->rectForRowAtIndexPath({0, 2}), (Rect{0, 88, 320, 44}));

    rows->names.insert(rows->names.begin() + 1, "new");
    tv->insertRowsAtIndexPaths({{0, 1}}, TableViewRowAnimation::Automatic);
    EXPECT_EQ(texts(*tv), (std::vector<std::string>{"a", "new", "b", "c", "d", "e"}));
    EXPECT_EQ(tv->cellForRowAtIndexPath({0, 2})->textLabel()->text(), "b");

    rows->names.erase(rows->names.begin());
    // With a gone the list is new, b, c, d, e, which puts c at index 2.
    rows->names.erase(rows->names.begin() + 2);   // a and c
    // The paths name rows as they stood before the batch, a at 0 and c at 3 rather than its
    // shifted place 2, and they need not be in rising order.
    tv->deleteRowsAtIndexPaths({{0, 3}, {0, 0}}, TableViewRowAnimation::Fade);
    EXPECT_EQ(texts(*tv), (std::vector<std::string>{"new", "b", "d", "e"}));

    rows->names[1] = "B";
    tv->reloadRowsAtIndexPaths({{0, 1}}, TableViewRowAnimation::None);
    EXPECT_EQ(texts(*tv), (std::vector<std::string>{"new", "B", "d", "e"}));

    // A change the data source does not match reloads all rows and says so.
    foundation::Log::Capture log;
    // One deletion from four rows should leave three, but the data source still reports four.
    tv->deleteRowsAtIndexPaths({{0, 0}}, TableViewRowAnimation::Fade);
    EXPECT_TRUE(log.contains("do not match"));
    EXPECT_EQ(texts(*tv), (std::vector<std::string>{"new", "B", "d", "e"}));
    tv->deleteRowsAtIndexPaths({{0, 9}}, TableViewRowAnimation::Fade);
    EXPECT_TRUE(log.contains("no row 9"));
}

TEST_F(CellViews, SwipingARowShowsDeleteAndTheButtonCommitsIt) {
    auto rows = std::make_shared<Rows>();
    auto tv = table(rows);
    // With 44-point rows, y = 66 falls in row 1 (44 to 88) and y = 110 below in row 2 (88 to 132).
    tap({100, 66});
    EXPECT_EQ(rows->log, (std::vector<std::string>{"select b"}));
    EXPECT_FALSE(tv->indexPathForSelectedRow().has_value());   // deselected by the delegate
    drag({{200, 110}, {190, 111}, {150, 112}});   // row 2, leftwards
    auto* cell = tv->cellForRowAtIndexPath({0, 2});
    ASSERT_TRUE(cell->showsDeleteConfirmation());
    EXPECT_DOUBLE_EQ(tv->contentOffset().y, 0);   // the table did not scroll
    Button* del = cell->deleteConfirmationButton();
    // A null target view gives window coordinates, the space in which tap() is used here.
    Rect r = del->convertRectToView(del->bounds(), nullptr);
    tap({r.midX(), r.midY()});
    EXPECT_EQ(rows->log.back(), "delete c");
    EXPECT_EQ(texts(*tv), (std::vector<std::string>{"a", "b", "d", "e"}));
    // A tap elsewhere only puts the button away.
    drag({{200, 22}, {150, 22}});
    EXPECT_TRUE(tv->cellForRowAtIndexPath({0, 0})->showsDeleteConfirmation());
    rows->log.clear();
    // y = 150 lies in row 3 (132 to 176), now e; no "select e" in the log shows that the tap was
    // used up by closing the button.
    tap({100, 150});
    EXPECT_TRUE(rows->log.empty());
    EXPECT_FALSE(tv->cellForRowAtIndexPath({0, 0})->showsDeleteConfirmation());
}

namespace {
struct Pages : PageViewControllerDataSource, PageViewControllerDelegate {
    std::vector<ViewControllerPtr> pages;
    int finished = 0;
    // Compares addresses; gives -1 for a controller that is not in pages.
    int indexOf(ViewController& c) {
        for (size_t i = 0; i < pages.size(); ++i)
            if (pages[i].get() == &c) return int(i);
        return -1;
    }
    ViewControllerPtr viewControllerBeforeViewController(PageViewController&, ViewController& c) override {
        int i = indexOf(c);
        return i > 0 ? pages[size_t(i - 1)] : nullptr;
    }
    ViewControllerPtr viewControllerAfterViewController(PageViewController&, ViewController& c) override {
        int i = indexOf(c);
        // The i >= 0 test matters: for an unknown controller i is -1, and i + 1 = 0 would
        // otherwise give back the first page.
        return i >= 0 && i + 1 < int(pages.size()) ? pages[size_t(i + 1)] : nullptr;
    }
    int presentationCountForPageViewController(PageViewController&) override { return int(pages.size()); }
    PageViewController* owner = nullptr;
    int presentationIndexForPageViewController(PageViewController& p) override {
        auto v = p.viewControllers();
        // The current dot comes from the first controller shown, or is -1 while there is none.
        return v.empty() ? -1 : indexOf(*v.front());
    }
    void didFinishAnimating(PageViewController&, bool, const std::vector<ViewControllerPtr>&, bool completed) override {
        // Counts completed turns only, as a bool adds 1 when true and 0 when false.
        finished += completed;
    }
};
} // namespace

TEST_F(CellViews, PagesTurnBySwipeWithinTheDataSourceAndTheDotsFollow) {
    auto pages = std::make_shared<Pages>();
    for (int i = 0; i < 3; ++i) pages->pages.push_back(std::make_shared<ViewController>());
    auto pvc = std::make_shared<PageViewController>();
    pvc->setDataSource(pages);
    pvc->setDelegate(pages);
    pvc->setViewControllers({pages->pages[0]}, PageViewControllerNavigationDirection::Forward, false);
    window_->setRootViewController(pvc);
    window_->layoutIfNeeded();
    EXPECT_FALSE(pvc->pageControl()->isHidden());
    EXPECT_EQ(pvc->pageControl()->numberOfPages(), 3);
    EXPECT_EQ(pvc->pageControl()->currentPage(), 0);
    // Swiping right on the first page goes nowhere.
    drag({{100, 200}, {120, 200}, {250, 200}});
    settle();
    EXPECT_EQ(pvc->viewControllers().front(), pages->pages[0]);
    // Swiping left turns to the next page.
    drag({{250, 200}, {230, 200}, {100, 200}});
    settle();
    EXPECT_EQ(pvc->viewControllers().front(), pages->pages[1]);
    EXPECT_EQ(pvc->pageControl()->currentPage(), 1);
    // Neither the first, unanimated setViewControllers nor the swipe to the right counted as a
    // completed turn.
    EXPECT_EQ(pages->finished, 1);
    // The new page's origin is the window's origin, so the turn left no offset behind.
    EXPECT_EQ(pages->pages[1]->view()->convertPointToView({0, 0}, nullptr), (Point{0, 0}));
    // Of these two swipes the first turns from page 1 to page 2, and the second finds no page
    // after it.
    drag({{250, 200}, {230, 200}, {100, 200}});
    settle();
    drag({{250, 200}, {230, 200}, {100, 200}});
    settle();
    EXPECT_EQ(pvc->viewControllers().front(), pages->pages[2]);   // the last page stays
    EXPECT_EQ(pvc->pageControl()->currentPage(), 2);
}
