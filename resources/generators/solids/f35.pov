// Single-seat stealth fighter: moderate sweep, canted fins, faceted body; grey.
#version 3.7;
global_settings { assumed_gamma 1.0 }
#declare WingSweep = 34;
#declare WingSpan = 5.4;
#declare FinLean = 25;
#declare PaintColour = srgb <0.44, 0.46, 0.48>;
#include "fighter.inc"
