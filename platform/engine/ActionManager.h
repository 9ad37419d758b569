#pragma once
// Runs actions on their nodes, owned by the director and stepped once per
// frame before the scheduler's timers.
//
// Actions are stepped per node in the order the nodes got their first
// action, and per node in the order they were run. An action run during a
// step starts stepping at the next one. Removing an action (or all of a
// node's) during a step, from inside that very action too, is safe: the
// manager keeps the action and its node alive until the action returns and
// never steps it again. A paused node's actions keep their progress.
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/engine/Action.h"

namespace engine {

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts `action` on `target` (reading its start values now). An action
    // that is already running is refused (logged). `paused` applies when the
    // node has no running action yet; otherwise its current state holds.
    void addAction(ActionPtr action, Node* target, bool paused);
    void removeAction(const ActionPtr& action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();

    ActionPtr getActionByTag(int tag, const Node* target) const;
    size_t numberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // One frame.
    void update(float dt);
    // Whether an action would step at the next frame (its target not paused).
    bool hasRunningActions() const;

private:
    struct Entry {
        Node* target = nullptr;
        bool paused = false;
        bool removed = false;
        std::vector<ActionPtr> actions;
    };
    using EntryPtr = std::shared_ptr<Entry>;
    Entry* find(const Node* target) const;
    void detach(const EntryPtr& entry, size_t index);
    void dropIfEmpty(const EntryPtr& entry);

    std::unordered_map<const Node*, EntryPtr> byTarget_;
    std::vector<EntryPtr> entries_;  // in order of arrival; removed ones swept after a step
    struct Pass {
        EntryPtr entry;
        ActionPtr action;
    };
    std::vector<Pass> pass_;
    bool updating_ = false;
};

} // namespace engine
