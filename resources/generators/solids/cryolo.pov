// Cryolophosaurus: a fan-shaped crest across the brow, a slim body;
// dark brown with a pale belly and strong bands.
#version 3.7;
global_settings { assumed_gamma 1.0 }
#declare SnoutLength = 1.1;
#declare SnoutDepth = 0.85;
#declare NeckLength = 1.2;
#declare ArmSize = 1.7;
#declare Crest = 2;
#declare BackColour = srgb <0.24, 0.20, 0.15>;
#declare BellyColour = srgb <0.70, 0.64, 0.52>;
#declare MottleColour = srgb <0.30, 0.22, 0.14>;
#declare StripeColour = srgb <0.10, 0.08, 0.06>;
#declare StripeStrength = 0.65;
#include "theropod.inc"
