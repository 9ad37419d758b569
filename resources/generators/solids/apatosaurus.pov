// Apatosaurus: a long-necked giant with a whip tail, pillar legs and a small
// head; grey brown with faint mottling.
#version 3.7;
global_settings { assumed_gamma 1.0 }
#declare HipHeight = 3.3;
#declare ShoulderHeight = 3.1;
#declare BodyRadius = 1.2;
#declare NeckLength = 4.6;
#declare NeckRise = 32;
#declare NeckRadius = 0.65;
#declare HeadSize = 0.7;
#declare TailLength = 1.35;
#declare Size = 0.74;
#declare Shift = 0.6;
#declare BackColour = srgb <0.40, 0.37, 0.32>;
#declare BellyColour = srgb <0.62, 0.58, 0.51>;
#declare MottleColour = srgb <0.32, 0.28, 0.23>;
#include "quadruped.inc"
