#pragma once
// Gesture recognisers, attached to views. A touch that hits a view is seen
// first by the recognisers of that view and of its ancestors (nearest
// first), then by the view. When a recogniser begins (or, for taps,
// recognises) the other recognisers of the touch fail unless a delegate of
// either allows both at once, and the view's touches are cancelled when the
// recogniser cancels touches in view.
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Touch.h"
#include "platform/foundation/Geometry.h"

namespace ui {

class View;
class GestureRecognizer;

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
    virtual bool shouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) { return false; }
};

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    using Action = std::function<void(GestureRecognizer&)>;
    explicit GestureRecognizer(Action action = {});
    virtual ~GestureRecognizer() = default;

    void addTarget(Action action);
    GestureState state() const { return state_; }
    View* view() const { return view_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on);
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool on) { cancelsTouchesInView_ = on; }
    std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> d) { delegate_ = std::move(d); }

    // The centroid of the touches, in `view`'s coordinates (null: window points).
    Point locationInView(const View* view) const;
    size_t numberOfTouches() const { return touches_.size(); }

    // Called by the window with the recogniser's touches of an event.
    void handleTouches(int phase, const engine::TouchSet& touches);
    // Back to Possible once a gesture has ended, failed or been cancelled
    // and its touches are gone.
    bool finished() const;
    void resetIfFinished();
    // Fails it (another recogniser took the touches).
    void fail();

protected:
    friend class View;
    virtual void began(const engine::TouchSet&) {}
    virtual void moved(const engine::TouchSet&) {}
    virtual void ended(const engine::TouchSet&) {}
    virtual void cancelled(const engine::TouchSet&) { if (isActive()) setState(GestureState::Cancelled); else setState(GestureState::Failed); }
    virtual void reset() {}
    // Began/Changed/Ended/Cancelled run the actions; Began asks the delegate first.
    void setState(GestureState s);
    bool isActive() const { return state_ == GestureState::Began || state_ == GestureState::Changed; }
    const engine::TouchSet& touches() const { return touches_; }
    Point centroid() const;

private:
    friend class Window;
    std::vector<Action> actions_;
    GestureState state_ = GestureState::Possible;
    View* view_ = nullptr;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    std::weak_ptr<GestureRecognizerDelegate> delegate_;
    engine::TouchSet touches_;
};

using GestureRecognizerPtr = std::shared_ptr<GestureRecognizer>;

// Recognised when the touches lift within 10 points of where they began,
// after the required number of consecutive taps, each within 0.35 s of the
// last (timed by the Animator).
class TapGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    int numberOfTapsRequired = 1;
    int numberOfTouchesRequired = 1;

protected:
    void began(const engine::TouchSet&) override;
    void moved(const engine::TouchSet&) override;
    void ended(const engine::TouchSet&) override;
    void reset() override;

public:
    ~TapGestureRecognizer() override;

private:
    Point start_;
    int taps_ = 0;
    size_t maxTouches_ = 0;
    int timer_ = 0;
};

// Begins once the centroid moves 10 points; translation is measured from
// where the touches were when it began.
class PanGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    size_t minimumNumberOfTouches = 1;
    size_t maximumNumberOfTouches = 1000;
    Point translationInView(const View* view) const;
    void setTranslation(Point translation, const View* view);

protected:
    void began(const engine::TouchSet&) override;
    void moved(const engine::TouchSet&) override;
    void ended(const engine::TouchSet&) override;
    void reset() override;

private:
    Point start_;      // window points
    Point offset_;     // from setTranslation
    bool tracking_ = false;
};

// Begins after the touches stay within allowableMovement for the minimum
// duration (timed by the Animator); fails when they move or lift before.
class LongPressGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    ~LongPressGestureRecognizer() override;
    double minimumPressDuration = 0.5;
    double allowableMovement = 10;
    size_t numberOfTouchesRequired = 1;

protected:
    void began(const engine::TouchSet&) override;
    void moved(const engine::TouchSet&) override;
    void ended(const engine::TouchSet&) override;
    void reset() override;

private:
    Point start_;
    int timer_ = 0;
};

// Two touches: the angle the line between them turned since they were
// both down (radians, clockwise on screen positive); begins past 0.05.
class RotationGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    double rotation() const { return rotation_; }
    void setRotation(double r) { base_ = r - raw(); rotation_ = r; }

protected:
    void began(const engine::TouchSet&) override;
    void moved(const engine::TouchSet&) override;
    void ended(const engine::TouchSet&) override;
    void reset() override;

private:
    double angleNow() const;
    double raw() const;
    double startAngle_ = 0, base_ = 0, rotation_ = 0;
    bool armed_ = false;
};

} // namespace ui
