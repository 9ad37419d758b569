// Suchomimus: a long crocodile snout, a low ridge over the back, long arms
// with hooked claws; sandy tan with brown flecks.
#version 3.7;
global_settings { assumed_gamma 1.0 }
#declare Size = 0.9;
#declare SnoutLength = 1.6;
#declare SnoutDepth = 0.65;
#declare NeckLength = 1.2;
#declare ArmSize = 2.1;
#declare Hump = 0.35;
#declare BackColour = srgb <0.48, 0.40, 0.28>;
#declare BellyColour = srgb <0.74, 0.68, 0.55>;
#declare MottleColour = srgb <0.36, 0.27, 0.17>;
#declare StripeColour = srgb <0.26, 0.19, 0.12>;
#declare StripeStrength = 0.35;
#declare SailColour = srgb <0.42, 0.34, 0.24>;
#include "theropod.inc"
