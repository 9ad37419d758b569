#pragma once
// Cells of collection and table views and the pool that reuses them:
// cells are registered by reuse identifier (a factory per identifier, the
// prototypes of a screen description), dequeued from the cells gone off
// screen before new ones are made.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace ui {

struct IndexPath {
    int section = 0;
    int item = 0;   // the row of a table view
    int row() const { return item; }
    static IndexPath indexPathForItem(int item, int section) { return {section, item}; }
    static IndexPath indexPathForRow(int row, int section) { return {section, row}; }
    auto operator<=>(const IndexPath&) const = default;
};

class ReusableCell : public View {
public:
    explicit ReusableCell(const Rect& frame = {});
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    void setReuseIdentifier(std::string id) { reuseIdentifier_ = std::move(id); }
    // Where the cell's own views go (fills the cell).
    View* contentView() const { return contentView_.get(); }
    // Shown behind the content while selected (or highlighted).
    const ViewPtr& selectedBackgroundView() const { return selectedBackground_; }
    void setSelectedBackgroundView(ViewPtr v);
    bool isSelected() const { return selected_; }
    void setSelected(bool on, bool animated = false);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool on, bool animated = false);
    // Called before the pool hands the cell out again.
    virtual void prepareForReuse() {}
    void layoutSubviews() override;

private:
    void showSelection(bool animated);
    std::string reuseIdentifier_;
    ViewPtr contentView_, selectedBackground_;
    bool selected_ = false, highlighted_ = false;
};

template <typename Cell>
class CellPool {
public:
    using Factory = std::function<std::shared_ptr<Cell>()>;
    void registerFactory(const std::string& id, Factory f) { factories_[id] = std::move(f); }
    bool isRegistered(const std::string& id) const { return factories_.count(id) != 0; }
    // A reused or new cell, or null when the identifier is unknown.
    std::shared_ptr<Cell> dequeue(const std::string& id) {
        auto& free = free_[id];
        if (!free.empty()) {
            auto c = free.back();
            free.pop_back();
            c->prepareForReuse();
            return c;
        }
        auto it = factories_.find(id);
        if (it == factories_.end()) return nullptr;
        auto c = it->second();
        if (c) c->setReuseIdentifier(id);
        return c;
    }
    void enqueue(std::shared_ptr<Cell> c) {
        if (!c) return;
        c->removeFromSuperview();
        c->setSelected(false);
        c->setHighlighted(false);
        free_[c->reuseIdentifier()].push_back(std::move(c));
    }

private:
    std::map<std::string, Factory> factories_;
    std::map<std::string, std::vector<std::shared_ptr<Cell>>> free_;
};

} // namespace ui
