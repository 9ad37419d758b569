/*
 * Turns window events into hub calls, using three flags to drop repeats and everything after
 * termination.
 */
#include "app/LifecycleRoad.h"

#include "app/AppDelegate.h"

void LifecycleRoad::focusGained() {
    if (terminated_ || active_) return;
    active_ = true;
    background_ = false;
    hub_.applicationDidBecomeActive();
}

void LifecycleRoad::focusLost() {
    if (terminated_ || !active_) return;
    active_ = false;
    hub_.applicationWillResignActive();
}

void LifecycleRoad::minimised() {
    if (terminated_) return;
    // Resigns first, so the hub hears of lost focus before background; does nothing if focus had
    // already gone.
    focusLost();
    if (background_) return;
    background_ = true;
    hub_.applicationDidEnterBackground();
}

void LifecycleRoad::restored() {
    if (terminated_) return;
    background_ = false;
}

void LifecycleRoad::closing() {
    if (terminated_) return;
    minimised();
    terminated_ = true;
    hub_.applicationWillTerminate();
}
