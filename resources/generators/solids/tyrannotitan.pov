// Tyrannotitan: a huge predator with a long deep skull and short arms;
// grey-green, faintly banded.
#version 3.7;
global_settings { assumed_gamma 1.0 }
#declare SnoutLength = 1.2;
#declare SnoutDepth = 0.92;
#declare ArmSize = 1.4;
#declare Hump = 0.2;
#declare BackColour = srgb <0.30, 0.31, 0.26>;
#declare BellyColour = srgb <0.60, 0.60, 0.52>;
#declare MottleColour = srgb <0.24, 0.25, 0.19>;
#declare StripeColour = srgb <0.15, 0.16, 0.12>;
#declare StripeStrength = 0.3;
#include "theropod.inc"
