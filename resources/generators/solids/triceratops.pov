// Triceratops: a heavy low body, a huge skull with a bony frill, two long
// brow horns and a short nose horn; olive brown with a paler belly.
#version 3.7;
global_settings { assumed_gamma 1.0 }
#declare HipHeight = 2.6;
#declare ShoulderHeight = 2.2;
#declare BodyRadius = 1.15;
#declare NeckLength = 0.8;
#declare NeckRise = 0;
#declare NeckRadius = 0.85;
#declare HeadSize = 1.7;
#declare Frill = 1;
#declare TailLength = 0.7;
#declare Shift = -0.6;
#declare BackColour = srgb <0.35, 0.33, 0.24>;
#declare BellyColour = srgb <0.58, 0.54, 0.42>;
#declare MottleColour = srgb <0.28, 0.24, 0.16>;
#include "quadruped.inc"
