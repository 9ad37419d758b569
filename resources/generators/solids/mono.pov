// Monolophosaurus: a slender build with a bony crest along the snout;
// russet with dark bands.
#version 3.7;
global_settings { assumed_gamma 1.0 }
#declare SnoutLength = 1.2;
#declare SnoutDepth = 0.8;
#declare NeckLength = 1.15;
#declare ArmSize = 1.7;
#declare Crest = 1;
#declare BackColour = srgb <0.42, 0.27, 0.16>;
#declare BellyColour = srgb <0.72, 0.62, 0.48>;
#declare MottleColour = srgb <0.34, 0.20, 0.11>;
#declare StripeColour = srgb <0.17, 0.10, 0.06>;
#declare StripeStrength = 0.6;
#include "theropod.inc"
