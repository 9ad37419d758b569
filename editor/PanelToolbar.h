#pragma once
// What the editing panels send the toolbar that opened them. The toolbar
// implements it and hands itself to each panel; without one the sends do
// nothing.
class PanelToolbar {
public:
    virtual ~PanelToolbar() = default;
    // Closes the open panel (after the touch that asked has been handled).
    virtual void closePanel() = 0;
    virtual void updateUndoMenu() = 0;
};
