// Spinosaurus: a long narrow crocodile snout, a tall sail over the back,
// long arms; dark olive with a reddish sail.
#version 3.7;
global_settings { assumed_gamma 1.0 }
#declare Size = 0.88;
#declare SnoutLength = 1.7;
#declare SnoutDepth = 0.6;
#declare NeckLength = 1.3;
#declare ArmSize = 2.0;
#declare Sail = 2.6;
#declare BackColour = srgb <0.28, 0.29, 0.22>;
#declare BellyColour = srgb <0.60, 0.58, 0.48>;
#declare MottleColour = srgb <0.22, 0.22, 0.16>;
#declare StripeColour = srgb <0.14, 0.14, 0.10>;
#declare StripeStrength = 0.3;
#declare SailColour = srgb <0.45, 0.24, 0.15>;
#include "theropod.inc"
