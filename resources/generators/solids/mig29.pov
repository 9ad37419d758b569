// Twin-tail fighter: a swept wing blended into a rounded body, upright fins; grey blue.
#version 3.7;
global_settings { assumed_gamma 1.0 }
#declare WingSweep = 42;
#declare WingSpan = 5.9;
#declare FinLean = 8;
#declare Chined = 0;
#declare PaintColour = srgb <0.55, 0.60, 0.65>;
#include "fighter.inc"
