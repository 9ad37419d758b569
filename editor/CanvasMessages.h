#pragma once
// What the canvas shows over its editing: the short message label (fades in
// at nine tenths of the window's height, stays two seconds, fades out and
// goes), the loading cover (phones, until hidden) and the start-up overlay
// (phones, once, while the rating prompt counts at most four uses; fades out
// over five seconds).
//
// A part of its MainLayer (it keeps a reference to it), on which it places
// these nodes. Main thread only; needs a current GL context.
#include <memory>
#include <string>

#include "platform/engine/Label.h"
#include "platform/engine/Node.h"
#include "platform/engine/Sprite.h"

class MainLayer;

class CanvasMessages {
public:
    explicit CanvasMessages(MainLayer& canvas) : canvas_(canvas) {}
    CanvasMessages(const CanvasMessages&) = delete;
    CanvasMessages& operator=(const CanvasMessages&) = delete;

    // Replaces the message shown, if any.
    void displayMessage(const std::string& text);
    // Removes the label if it is still on the canvas.
    void removeLabel(engine::Node* label);
    void addLoadingCover();
    void hideLoadingScreen();
    void showStartupOverlay();
    void hideStartupOverlay();

    engine::LabelPtr alertMessage() const { return alertMessage_.lock(); }
    bool startupOverlayShown() const { return startupOverlayShown_; }

private:
    // The bundle picture on the canvas at z with the tag, centred, scaled
    // to fill the window; null (logged as `what`) when it cannot be had.
    engine::SpritePtr addWindowPicture(const char* fileName, int z, int tag, const char* what);

    MainLayer& canvas_;
    std::weak_ptr<engine::Label> alertMessage_;
    bool startupOverlayShown_ = false;
};
