// Alien invader: a classic silver disc with a glass dome on top and a ring
// of amber lights underneath. View 1 banking, 2 level from slightly above,
// 3 passing low overhead, seen from below.
#version 3.7;
global_settings { assumed_gamma 1.0 }
#ifndef (View) #declare View = 1; #end
#declare Tilt = 14; #declare Turn = 0;
#switch (View)
  #case (1) #declare Tilt = -16; #declare Turn = 10; #break
  #case (2) #declare Tilt = -6;  #declare Turn = 40; #break
  #case (3) #declare Tilt = 24;  #declare Turn = 70; #break
#end
#declare Profile = array[12] { <0, 2.6>, <0, 2.4>, <2.6, 2.2>, <5.5, 1.3>, <8.6, 0.45>, <10, 0.05>, <9.6, -0.35>,
  <7.0, -0.9>, <3.6, -1.5>, <1.0, -1.6>, <0, -1.6>, <0, -1.8> }
#declare DomeRadius = 2.8;
#declare LightRing = 6.4;
#declare LightY = -1.15;
#declare LightCount = 12;
#declare HullColour = srgb <0.78, 0.79, 0.80>;
#declare LightColour = rgb <1.0, 0.62, 0.25>;
#include "saucer.inc"
