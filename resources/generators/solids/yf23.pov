// Stealth fighter with a diamond wing and a V tail of two steeply leaning fins; grey.
#version 3.7;
global_settings { assumed_gamma 1.0 }
#declare WingSweep = 40;
#declare WingSpan = 6.0;
#declare FinLean = 48;
#declare TailPlanes = 0;
#declare PaintColour = srgb <0.42, 0.43, 0.45>;
#include "fighter.inc"
