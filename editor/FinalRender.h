#pragma once
// The canvas's final picture: the photo with every visible slot layer, the
// filter and the texture, drawn into a render texture at the photo's own
// pixel size (one texel a pixel, the canvas unrotated) with the layers in
// render mode, and read back premultiplied at the engine's content scale.
// The canvas is left unzoomed, centred, in its rotation, its view refitted.
//
// Main thread only; needs a current GL context.
#include "platform/graphics/Image.h"

class MainLayer;

class FinalRender {
public:
    explicit FinalRender(MainLayer& canvas) : canvas_(canvas) {}

    // Null (logged) when there is no photo or the picture cannot be read
    // back. With `lastUse` (the editor is taken down next) the photo leaves
    // the canvas once the picture is drawn, and its texture's memory is
    // freed before the read-back takes as much again.
    gfx::ImageRef renderFlare(bool lastUse = false);

private:
    void setRenderMode(bool on);

    MainLayer& canvas_;
};
