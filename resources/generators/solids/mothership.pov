// Alien mothership: a vast flat disc with a raised central citadel, tiers of
// panels and rows of blue lights. Views: 1 banking, 2 level, 3 from below.
#version 3.7;
global_settings { assumed_gamma 1.0 }
#ifndef (View) #declare View = 1; #end
#declare Tilt = 14; #declare Turn = 0;
#switch (View)
  #case (1) #declare Tilt = -12; #declare Turn = 15; #break
  #case (2) #declare Tilt = -3;  #declare Turn = 45; #break
  #case (3) #declare Tilt = 20;  #declare Turn = 30; #break
#end
#declare Profile = array[16] { <0, 3.9>, <0, 3.7>, <1.4, 3.6>, <2.0, 2.4>, <3.4, 2.1>, <3.8, 1.1>, <7.0, 0.8>,
  <9.0, 0.55>, <10, 0.1>, <9.6, -0.4>, <7.5, -0.7>, <4.0, -1.2>, <2.2, -1.9>, <0.5, -2.0>, <0, -2.0>, <0, -2.2> }
#declare DomeRadius = 0;
#declare LightRing = 8.4;
#declare LightY = -0.62;
#declare LightCount = 30;
#declare HullColour = srgb <0.55, 0.56, 0.58>;
#declare LightColour = rgb <0.45, 0.7, 1.0>;
#include "saucer.inc"
