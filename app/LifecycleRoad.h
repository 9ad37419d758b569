#pragma once
// The desktop's window events as the program's lifecycle: focus lost is
// resign active, minimised is background, closing (or SIGTERM, SIGINT) is
// resign, background and terminate in that order, each event reaching the
// hub once per change of state, so that the session is written before the
// process ends.
class AppDelegate;

class LifecycleRoad {
public:
    explicit LifecycleRoad(AppDelegate& hub) : hub_(hub) {}

    void focusGained();
    void focusLost();
    void minimised();
    void restored();
    void closing();

    bool active() const { return active_; }
    bool background() const { return background_; }

private:
    AppDelegate& hub_;
    bool active_ = true;
    bool background_ = false;
    bool terminated_ = false;
};
