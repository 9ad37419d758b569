#pragma once
// The bundle pictures made by this generator. Photographs take the frame size
// (portrait or landscape framing of the same place); the screens have fixed
// sizes.
#include "platform/graphics/Image.h"

namespace photos {

// Photographs.
gfx::Image seaSunset(int w, int h);       // low sun over the sea, rocky shore
gfx::Image futureCity(int w, int h);      // towers at dusk across a bay
gfx::Image mountainLake(int w, int h);    // ridges at golden hour over a lake
gfx::Image nightStreet(int w, int h);     // wet street, lamps and windows
gfx::Image desertNoon(int w, int h);      // dunes under a high sun
gfx::Image foggyForest(int w, int h);     // pines at sunrise with sun shafts
gfx::Image harbourDusk(int w, int h);     // an old harbour town after sunset

// Screens and shader textures.
gfx::Image launchCover();                 // 640 x 1136
gfx::Image startupOverlay();              // 750 x 1334, black is clear
gfx::Image topGradient();                 // 16 x 512, black with falling alpha

} // namespace photos
