// Stegosaurus: high hips, a small low head, two rows of plates along the
// back and four spikes at the end of the tail; grey green, rust plates.
#version 3.7;
global_settings { assumed_gamma 1.0 }
#declare HipHeight = 3.0;
#declare ShoulderHeight = 2.1;
#declare BodyRadius = 1.0;
#declare NeckLength = 1.2;
#declare NeckRise = -12;
#declare NeckRadius = 0.45;
#declare HeadSize = 0.8;
#declare Plates = 1;
#declare TailLength = 0.95;
#declare Shift = 0.3;
#declare BackColour = srgb <0.33, 0.35, 0.27>;
#declare BellyColour = srgb <0.60, 0.58, 0.47>;
#declare MottleColour = srgb <0.26, 0.26, 0.19>;
#declare PlateColour = srgb <0.50, 0.33, 0.22>;
#include "quadruped.inc"
