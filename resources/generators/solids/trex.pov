// Tyrannosaur: a deep short skull, small two-fingered arms, a heavy body.
#version 3.7;
global_settings { assumed_gamma 1.0 }
#declare BackColour = srgb <0.30, 0.26, 0.18>;
#declare BellyColour = srgb <0.62, 0.55, 0.42>;
#declare MottleColour = srgb <0.27, 0.20, 0.12>;
#declare StripeColour = srgb <0.17, 0.13, 0.08>;
#declare StripeStrength = 0.35;
#include "theropod.inc"
