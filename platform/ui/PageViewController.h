#pragma once
// Pages of controllers side by side, turned by a horizontal swipe (or
// setViewControllers). The data source gives the page before and after
// the current one; when it also gives a page count and index, page dots
// show below the pages.
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

namespace ui {

class PageViewController;

// A row of dots, the current page's filled.
class PageControl : public View {
public:
    static std::shared_ptr<PageControl> create(const Rect& frame = {});
    using View::View;
    int numberOfPages() const { return pages_; }
    void setNumberOfPages(int n);
    int currentPage() const { return current_; }
    void setCurrentPage(int p);
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool on);
    Color pageIndicatorTintColor = {1, 1, 1, 0.35};
    Color currentPageIndicatorTintColor = {1, 1, 1, 1};
    // The dot's rectangle (bounds coordinates).
    Rect dotRect(int page) const;
    void drawRect(gfx::DrawingContext& context, const Rect& rect) override;

private:
    int pages_ = 0, current_ = 0;
    bool hidesForSinglePage_ = false;
};

class PageViewControllerDataSource {
public:
    virtual ~PageViewControllerDataSource() = default;
    virtual ViewControllerPtr viewControllerBeforeViewController(PageViewController&, ViewController&) = 0;
    virtual ViewControllerPtr viewControllerAfterViewController(PageViewController&, ViewController&) = 0;
    // Both above zero / at least zero: the dots show.
    virtual int presentationCountForPageViewController(PageViewController&) { return 0; }
    virtual int presentationIndexForPageViewController(PageViewController&) { return -1; }
};

class PageViewControllerDelegate {
public:
    virtual ~PageViewControllerDelegate() = default;
    virtual void didFinishAnimating(PageViewController&, bool /*finished*/,
                                    const std::vector<ViewControllerPtr>& /*previousViewControllers*/,
                                    bool /*transitionCompleted*/) {}
};

enum class PageViewControllerNavigationDirection { Forward, Reverse };

class PageViewController : public ViewController {
public:
    PageViewController();
    ~PageViewController() override;

    std::shared_ptr<PageViewControllerDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<PageViewControllerDataSource> d);
    std::shared_ptr<PageViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PageViewControllerDelegate> d) { delegate_ = std::move(d); }

    // The page shown (one controller).
    std::vector<ViewControllerPtr> viewControllers() const;
    void setViewControllers(std::vector<ViewControllerPtr> controllers, PageViewControllerNavigationDirection direction,
                            bool animated, std::function<void(bool)> completion = {});

    ScrollView* scrollView() const { return scroll_.get(); }
    PageControl* pageControl() const { return dots_.get(); }

    void loadView() override;

private:
    struct ScrollHandler;
    void layout();
    void refreshNeighbours();
    void settle();
    void placePages();
    void updateDots();

    std::weak_ptr<PageViewControllerDataSource> dataSource_;
    std::weak_ptr<PageViewControllerDelegate> delegate_;
    ViewControllerPtr current_, before_, after_;
    std::shared_ptr<ScrollView> scroll_;
    std::shared_ptr<PageControl> dots_;
    std::shared_ptr<ScrollHandler> handler_;
};

} // namespace ui
