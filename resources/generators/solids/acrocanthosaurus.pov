// Acrocanthosaurus: a long low skull, a ridge of tall spines along the back,
// strong three-fingered arms; grey-brown with dark saddles.
#version 3.7;
global_settings { assumed_gamma 1.0 }
#declare SnoutLength = 1.15;
#declare SnoutDepth = 0.85;
#declare NeckLength = 1.1;
#declare ArmSize = 1.6;
#declare Hump = 0.55;
#declare BackColour = srgb <0.36, 0.33, 0.28>;
#declare BellyColour = srgb <0.66, 0.62, 0.54>;
#declare MottleColour = srgb <0.30, 0.25, 0.19>;
#declare StripeColour = srgb <0.16, 0.14, 0.12>;
#declare StripeStrength = 0.5;
#declare SailColour = srgb <0.30, 0.26, 0.21>;
#include "theropod.inc"
