// Alien colonizer: a heavy disc of dark metal in tiers, a low dome and a
// ring of green lights underneath. Views: 1 banking, 2 level, 3 from below.
#version 3.7;
global_settings { assumed_gamma 1.0 }
#ifndef (View) #declare View = 1; #end
#declare Tilt = 14; #declare Turn = 0;
#switch (View)
  #case (1) #declare Tilt = -14; #declare Turn = 25; #break
  #case (2) #declare Tilt = -4;  #declare Turn = 60; #break
  #case (3) #declare Tilt = 22;  #declare Turn = 5; #break
#end
#declare Profile = array[14] { <0, 3.4>, <0, 3.2>, <2.5, 3.1>, <3.6, 2.4>, <6.0, 2.0>, <6.8, 1.2>, <9.2, 0.7>,
  <10, 0>, <9.2, -0.7>, <6.8, -1.2>, <4.5, -2.1>, <1.5, -2.4>, <0, -2.4>, <0, -2.6> }
#declare DomeRadius = 2.4;
#declare LightRing = 7.6;
#declare LightY = -1.05;
#declare LightCount = 18;
#declare HullColour = srgb <0.40, 0.42, 0.44>;
#declare LightColour = rgb <0.45, 1.0, 0.55>;
#include "saucer.inc"
