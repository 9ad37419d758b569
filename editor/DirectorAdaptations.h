#pragma once
// The program's rules for the director: the high-resolution switch with the
// layout factors of the largest phones, the portrait window size and the
// portrait drawing surface on phones, and the home indicator kept hidden.
#include "platform/foundation/Geometry.h"

class DirectorAdaptations {
public:
    // Layout factors of device class 7; every other class gets 1.0.
    static constexpr float kLargePhonePixelFactor = 1.940625f;
    static constexpr float kLargePhonePointFactor = 1.29375f;

    // Installs the window and surface size rules on the shared director.
    // Call before the host makes its drawing surface (and again after the
    // director has been reset).
    static void install();

    // The high-resolution switch: sets the content scale to the screen's
    // scale, rebuilds the resource search order and sets the layout factors.
    // False on a screen of scale 1 (everything stays at 1.0).
    static bool enableHighResolution(bool enabled);

    // Phones (and devices that do not answer the idiom query): the kept size
    // as (shorter side, longer side), compared in single precision; any other
    // idiom: the kept size.
    static Size portraitWindowSize(Size kept);
    // Phones: the surface's pixel width and height become (smaller, larger);
    // any other idiom: as proposed.
    static Size drawingSurfaceSize(Size proposedPixels);

    // The editor asks the system to hide the home indicator while it shows.
    static bool prefersHomeIndicatorAutoHidden() { return true; }
};
