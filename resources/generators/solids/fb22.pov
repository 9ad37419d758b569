// Stealth strike fighter: a wide swept wing, canted fins, faceted body; dark grey.
#version 3.7;
global_settings { assumed_gamma 1.0 }
#declare WingSweep = 42;
#declare WingSpan = 6.2;
#declare FinLean = 27;
#declare PaintColour = srgb <0.34, 0.36, 0.38>;
#include "fighter.inc"
