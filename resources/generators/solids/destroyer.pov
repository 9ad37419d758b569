// Space destroyer: a wedge-shaped warship, a long arrowhead hull with a
// raised spine, a command tower on the stern and a row of engines in the
// broad stern face. Views: 1 three-quarter front from below, 2 banking away.
#version 3.7;
global_settings { assumed_gamma 1.0 }
#ifndef (View) #declare View = 1; #end
#declare Yaw = 0; #declare Pitch = 0; #declare Roll = 0;
#switch (View)
  #case (1) #declare Yaw = 32;   #declare Pitch = 3;  #declare Roll = -7; #break
  #case (2) #declare Yaw = -128; #declare Pitch = -2; #declare Roll = 20; #break
#end
#declare CameraDistance = 92;
#include "starcraft.inc"

#declare HullColour = srgb <0.66, 0.67, 0.67>;
#declare Plates = Plating(HullColour, <0.8, 0.22, 0.36>)
#declare Skin = Windowed(Plates, srgb <1.0, 0.88, 0.66>, <0.2, 0.18, 1>)
#declare EndTexture = Plates
#declare Trim = Plating(srgb <0.36, 0.37, 0.38>, <0.5, 0.2, 0.25>)

// The wedge: nearly flat at the bow, broad and deep at the stern.
#declare Wedge = array[5] { <-10.0, 5.4, 1.1, 1.3>, <-9.2, 5.6, 1.15, 1.4>, <-2.0, 3.9, 0.9, 1.1>, <6.0, 1.8, 0.5, 0.6>,
  <12.0, 0.06, 0.06, 0.05> }
#declare Spine = array[4] { <-9.6, 1.5, 1.75, -0.6>, <-8.0, 1.6, 1.8, -0.6>, <2.0, 0.7, 1.25, -0.4>, <8.0, 0.1, 0.6, -0.2> }
#declare Keelson = array[4] { <-9.6, 1.2, 1.75, -0.7>, <-8.0, 1.4, 1.85, -0.7>, <2.0, 0.6, 1.2, -0.5>, <7.0, 0.1, 0.6, -0.3> }
#declare Tower = array[4] { <-9.2, 0.9, 1.1, 0.4>, <-8.8, 1.0, 1.2, 0.4>, <-6.6, 0.55, 0.9, 0.4>, <-6.0, 0.2, 0.4, 0.4> }
#declare Bridge = array[3] { <-8.6, 2.1, 0.28, 0.26>, <-8.2, 2.2, 0.32, 0.26>, <-7.4, 1.9, 0.24, 0.26> }

#declare R1 = seed(5077);
#declare Ship = union {
  union {
    object { Hull(Wedge, 0.3, 0.25, 0.3) }
    object { Hull(Spine, 0.55, 0.9, 0.5) }
    object { Hull(Keelson, 0.55, 0.9, 0.5) scale <1, -1, 1> }
    object { Hull(Tower, 0.6, 0.8, 0.5) translate y * 1.6 }
    object { Hull(Bridge, 0.5, 0.6, 0.4) translate y * 3.05 }
    texture { Skin }
  }
  union {
    HullGreebles(Wedge, 0.3, 0.3, -9.8, 10.0, 520, 0.16, R1)
    object { HullGreebles(Keel(Wedge), 0.25, 0.3, -9.8, 9.0, 320, 0.16, R1) scale <1, -1, 1> }
    HullGreebles(Spine, 0.55, 0.5, -8.8, 6.5, 150, 0.12, R1)
    object { HullGreebles(Tower, 0.6, 0.5, -9.0, -6.4, 40, 0.1, R1) translate y * 1.6 }
    texture { Plates }
  }
  union {
    // Trench lines along the deck, gun emplacements on the flanks, masts.
    #for (S, -1, 1, 2)
      #for (K, 0, 5)
        #local P = -7.5 + K * 2.6;
        #local W = HullAt(Wedge, P);
        union {
          box { <-0.3, 0, -0.25>, <0.3, 0.25, 0.25> }
          cylinder { <0, 0.15, -0.08>, <0.9, 0.15, -0.08>, 0.04 }
          cylinder { <0, 0.15, 0.08>, <0.9, 0.15, 0.08>, 0.04 }
          rotate z * -4
          translate <P, W.z * 0.48, W.y * 0.82 * S>
        }
      #end
      cylinder { <-8.0, 3.4, 0.25 * S>, <-8.2, 4.3 + 0.3 * S, 0.25 * S>, 0.035 }
    #end
    box { <-8.7, 3.5, -1.2>, <-8.3, 3.62, 1.2> }
    texture { Trim }
  }
  // Engines: three great bells on the centre line, smaller ones outboard.
  #for (S, -1, 1)
    Engine(<-9.95, 0.0, 1.45 * S>, 0.72 - 0.12 * abs(S), rgb <0.55, 0.75, 1.0>)
  #end
  #for (S, -1, 1, 2)
    Engine(<-9.95, 0.15, 3.0 * S>, 0.38, rgb <0.55, 0.75, 1.0>)
    Engine(<-9.95, -0.15, 4.1 * S>, 0.3, rgb <0.55, 0.75, 1.0>)
  #end
}

object { Ship
  translate x * -1
  rotate x * Roll
  rotate z * Pitch
  rotate y * Yaw
}
