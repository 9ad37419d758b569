#pragma once
// What the editing canvas asks of the application hub: the view the photo
// is fitted into, the message font, the resolution tier, the high-resolution
// save switch, the rating prompt's use count and session saving; and what
// the toolbar and its panels ask of it: the effect catalogue, whether the
// device is edge-to-edge, and the home, info and share screens. The hub
// implements it and makes itself current with setCurrent; without a current
// hub the canvas fits into the director's window, writes in "Avenir Light",
// works at tier 1, shows the start-up overlay and saves nothing.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/foundation/Geometry.h"

class TZEffectFactory;

class CanvasHub {
public:
    // The current hub, or null.
    static CanvasHub* current() { return current_; }
    // Makes `hub` current (null: none). A hub that goes while current
    // leaves none.
    static void setCurrent(CanvasHub* hub) { current_ = hub; }

    CanvasHub() = default;
    CanvasHub(const CanvasHub&) = delete;
    CanvasHub& operator=(const CanvasHub&) = delete;
    virtual ~CanvasHub() {
        if (current_ == this) current_ = nullptr;
    }

    virtual Size getViewSize() const = 0;
    virtual std::string getDefaultFont() const = 0;
    virtual int32_t resolutionSupported() const = 0;
    virtual void setSaveHiRes(bool v) = 0;
    virtual int64_t ratingUseCount() const = 0;
    virtual void updateSessionState() = 0;

    // None unless the hub holds one.
    virtual TZEffectFactory* effectFactory() const { return nullptr; }
    virtual bool isEdgetoEdge() const { return false; }
    // The screens run `closed` when they are taken down; a hub without the
    // screen runs it at once.
    virtual void showHomeView(std::function<void()> closed) {
        if (closed) closed();
    }
    virtual void showInfoView(std::function<void()> closed) {
        if (closed) closed();
    }
    virtual void shareImage() {}

private:
    inline static CanvasHub* current_ = nullptr;
};
