#pragma once
// A list of rows in sections, each row a cell from the data source
// (dequeued by reuse identifier: the screen's prototypes), of the table's
// row height or the delegate's. Only the rows on screen have cells. A tap
// selects a row; a leftward swipe on an editable row shows its Delete
// button, which asks the data source to commit the deletion. Rows are
// inserted, deleted and reloaded in place; the data source's counts must
// agree with the change, else the table reloads everything (and says so).
#include <memory>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ReusableCell.h"
#include "platform/ui/CellScrollView.h"

namespace ui {

class TableView;

enum class TableViewCellStyle { Default, Subtitle };
enum class TableViewCellEditingStyle { None, Delete, Insert };
enum class TableViewRowAnimation { None, Fade, Right, Left, Top, Bottom, Automatic };

class TableViewCell : public ReusableCell {
public:
    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default, const Rect& frame = {0, 0, 320, 44});
    Label* textLabel() const { return text_.get(); }
    Label* detailTextLabel() const { return detail_.get(); }
    ImageView* imageView() const { return image_.get(); }
    // The Delete button shown by a swipe (null while hidden).
    Button* deleteConfirmationButton() const { return delete_.get(); }
    bool showsDeleteConfirmation() const { return delete_ != nullptr; }
    void layoutSubviews() override;
    void prepareForReuse() override;

private:
    friend class TableView;
    TableViewCellStyle style_;
    std::shared_ptr<Label> text_, detail_;
    std::shared_ptr<ImageView> image_;
    std::shared_ptr<Button> delete_;
};
using TableViewCellPtr = std::shared_ptr<TableViewCell>;

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView&) { return 1; }
    virtual int numberOfRowsInSection(TableView&, int section) = 0;
    virtual TableViewCellPtr cellForRowAtIndexPath(TableView&, const IndexPath&) = 0;
    virtual bool canEditRowAtIndexPath(TableView&, const IndexPath&) { return true; }
    virtual void commitEditingStyle(TableView&, TableViewCellEditingStyle, const IndexPath&) {}
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    // Negative: the table's row height.
    virtual double heightForRowAtIndexPath(TableView&, const IndexPath&) { return -1; }
    virtual void didSelectRowAtIndexPath(TableView&, const IndexPath&) {}
    virtual void didDeselectRowAtIndexPath(TableView&, const IndexPath&) {}
    virtual TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView&, const IndexPath&) {
        return TableViewCellEditingStyle::Delete;
    }
};

class TableView : public CellScrollView {
public:
    static std::shared_ptr<TableView> create(const Rect& frame);
    explicit TableView(const Rect& frame);

    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<TableViewDataSource> d);
    std::shared_ptr<TableViewDelegate> tableDelegate() const { return delegate_.lock(); }
    void setTableDelegate(std::weak_ptr<TableViewDelegate> d);
    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double h);

    using CellFactory = CellPool<TableViewCell>::Factory;
    void registerCell(const std::string& reuseIdentifier, CellFactory factory);
    // An unregistered identifier is logged and gives a plain cell.
    TableViewCellPtr dequeueReusableCellWithIdentifier(const std::string& id);

    void reloadData() override;
    int numberOfSections() const { return int(counts_.size()); }
    int numberOfRowsInSection(int section) const;
    Rect rectForRowAtIndexPath(const IndexPath& p) const;
    std::optional<IndexPath> indexPathForRowAtPoint(Point p) const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell* cell) const;
    TableViewCell* cellForRowAtIndexPath(const IndexPath& p) const;
    std::vector<TableViewCell*> visibleCells() const;

    void insertRowsAtIndexPaths(std::vector<IndexPath> paths, TableViewRowAnimation animation);
    void deleteRowsAtIndexPaths(std::vector<IndexPath> paths, TableViewRowAnimation animation);
    void reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);

    std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
    void selectRowAtIndexPath(const IndexPath& p, bool animated);
    void deselectRowAtIndexPath(const IndexPath& p, bool animated);
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool on) { allowsSelection_ = on; }

    bool isEditing() const { return editing_; }
    void setEditing(bool editing, bool animated = false);
    // Shows or hides a row's Delete button (what a swipe does).
    void showDeleteConfirmation(const IndexPath& p);
    void hideDeleteConfirmation();

private:
    class SwipeRecognizer;
    void computeLayout() override;
    void layoutCells() override;
    void dropCells();
    bool countsAgree(const std::vector<int>& expected);
    void tapped(Point p);
    void swiped(Point p);
    bool exists(const IndexPath& p) const;

    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> delegate_;
    double rowHeight_ = 44;
    CellPool<TableViewCell> pool_;
    std::vector<int> counts_;
    std::vector<std::vector<Rect>> rows_;
    std::vector<std::pair<IndexPath, TableViewCellPtr>> visible_;
    std::optional<IndexPath> selected_;
    std::optional<IndexPath> confirming_;
    bool allowsSelection_ = true, editing_ = false;
    std::shared_ptr<GestureRecognizer> tap_, swipe_;
};

} // namespace ui
