// Fighter with forward-swept wings, foreplanes and upright fins; dark blue grey.
#version 3.7;
global_settings { assumed_gamma 1.0 }
#declare WingSweep = -22;
#declare WingSpan = 7.4;
#declare CameraDistance = 100;
#declare Canards = 1;
#declare FinLean = 10;
#declare Chined = 0;
#declare PaintColour = srgb <0.30, 0.34, 0.40>;
#include "fighter.inc"
