/*
 * Keeps the running actions grouped by node and steps them once per update. byTarget_ finds a
 * node's entry and entries_ keeps the order, both sharing the same Entry objects. update works
 * from pass_, a snapshot, because a step may add or remove actions or release nodes; what is taken
 * out meanwhile shows by the entry's removed flag or by its absence from the entry's list, and is
 * skipped.
 */
#include "platform/engine/ActionManager.h"

#include <algorithm>

#include "platform/engine/Node.h"
#include "platform/foundation/Log.h"

namespace engine {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second.get();
}

void ActionManager::addAction(ActionPtr action, Node* target, bool paused) {
    if (!action || !target) return;
    if (action->target()) {
        ORV_LOG("ActionManager::addAction: the action is already running");
        return;
    }
    // When a node's entry was dropped during a pass, pass_ still holds the old one, marked
    // removed; a new entry is made here, and its actions wait for the next update.
    EntryPtr& slot = byTarget_[target];
    if (!slot) {
        slot = std::make_shared<Entry>();
        slot->target = target;
        slot->paused = paused;
        entries_.push_back(slot);
    }
    EntryPtr entry = slot;
    // Listed before it starts, so a removal made from inside the start can find it.
    entry->actions.push_back(action);
    action->startWithTarget(target);
}

// Takes the action out of its entry and stops it; the caller keeps `entry`.
void ActionManager::detach(const EntryPtr& entry, size_t index) {
    // Taken out of the list first, since stopping or releasing the action may call back into the
    // manager.
    ActionPtr action = std::move(entry->actions[index]);
    entry->actions.erase(entry->actions.begin() + std::ptrdiff_t(index));
    action->stop();
    dropIfEmpty(entry);
}

void ActionManager::dropIfEmpty(const EntryPtr& entry) {
    // The removed check matters: byTarget_ may already hold a newer entry for the same node, which
    // the erase below would throw out.
    if (!entry->actions.empty() || entry->removed) return;
    entry->removed = true;
    byTarget_.erase(entry->target);
    if (!updating_) std::erase(entries_, entry);
}

void ActionManager::removeAction(const ActionPtr& action) {
    if (!action || !action->target()) return;
    auto it = byTarget_.find(action->target());
    if (it == byTarget_.end()) return;
    EntryPtr entry = it->second;
    auto& list = entry->actions;
    auto at = std::find(list.begin(), list.end(), action);
    // A child running inside a Sequence or Spawn has a target but is not in this list, so it is
    // left alone.
    if (at != list.end()) detach(entry, size_t(at - list.begin()));
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return;
    EntryPtr entry = it->second;
    auto& list = entry->actions;
    auto at = std::find_if(list.begin(), list.end(), [&](const ActionPtr& a) { return a->tag() == tag; });
    if (at != list.end()) detach(entry, size_t(at - list.begin()));
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return;
    EntryPtr entry = it->second;
    // Unlinked before the stops, so that calls coming back meanwhile see a node without actions.
    byTarget_.erase(it);
    entry->removed = true;
    if (!updating_) std::erase(entries_, entry);
    auto actions = std::move(entry->actions);
    entry->actions.clear();
    for (auto& a : actions) a->stop();
    // `actions` goes last: their functions may hold nodes whose destructors come back here.
}

void ActionManager::removeAllActions() {
    auto entries = std::move(entries_);
    entries_.clear();
    byTarget_.clear();
    for (auto& e : entries) {
        e->removed = true;
        for (auto& a : e->actions) a->stop();
    }
}

ActionPtr ActionManager::getActionByTag(int tag, const Node* target) const {
    if (Entry* e = find(target))
        for (auto& a : e->actions)
            if (a->tag() == tag) return a;
    return nullptr;
}

size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    Entry* e = find(target);
    return e ? e->actions.size() : 0;
}

void ActionManager::pauseTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Entry* e = find(target);
    return e && e->paused;
}

bool ActionManager::hasRunningActions() const {
    for (const auto& e : entries_)
        if (!e->removed && !e->paused && !e->actions.empty()) return true;
    return false;
}

void ActionManager::update(float dt) {
    if (updating_) return;
    updating_ = true;
    pass_.clear();
    for (auto& e : entries_)
        if (!e->removed && !e->paused)
            for (auto& a : e->actions) pass_.push_back({e, a});

    for (auto& [entry, action] : pass_) {
        if (entry->removed || entry->paused) continue;
        auto& list = entry->actions;
        // An earlier step of this pass may have removed this action alone, leaving its entry in
        // use.
        if (std::find(list.begin(), list.end(), action) == list.end()) continue;
        // Keeps a shared node alive until the step and the detach below are over.
        auto keep = entry->target->weak_from_this().lock();
        action->step(dt);
        if (entry->removed || !action->isDone()) continue;
        // Looked up again, as the step may have shifted or shortened the list.
        auto at = std::find(list.begin(), list.end(), action);
        if (at != list.end()) detach(entry, size_t(at - list.begin()));
    }

    updating_ = false;
    std::erase_if(entries_, [](const EntryPtr& e) { return e->removed; });
    auto done = std::move(pass_);  // last references may release nodes that call back here
    pass_.clear();
    done.clear();
    // Hands the emptied buffer back for the next frame, unless a nested update has left pass_ one
    // at least as large.
    if (pass_.capacity() < done.capacity()) pass_.swap(done);
}

} // namespace engine
