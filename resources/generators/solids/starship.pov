// Starship: a long plated hull with a blade bow, a command tower aft of
// midships and a broad engine section with three main and four manoeuvring
// engines. Views: 1 from the side, 2 three-quarter front, 3 three-quarter rear.
#version 3.7;
global_settings { assumed_gamma 1.0 }
#ifndef (View) #declare View = 1; #end
#declare Yaw = 0; #declare Pitch = 0; #declare Roll = 0;
#switch (View)
  #case (1) #declare Yaw = 6;    #declare Pitch = 3;  #declare Roll = -9; #break
  #case (2) #declare Yaw = 34;   #declare Pitch = -3; #declare Roll = -12; #break
  #case (3) #declare Yaw = -142; #declare Pitch = 4;  #declare Roll = 8; #break
#end
#declare CameraDistance = 106;
#include "starcraft.inc"

#declare HullColour = srgb <0.70, 0.70, 0.68>;
#declare Plates = Plating(HullColour, <0.9, 0.23, 0.31>)
#declare Skin = Windowed(Plates, srgb <1.0, 0.86, 0.62>, <0.21, 0.19, 1>)
#declare EndTexture = Plates
#declare Trim = Plating(srgb <0.34, 0.35, 0.37>, <0.5, 0.2, 0.25>)

// Forward hull from the neck to the bow, and the engine section behind it.
#declare Fore = array[7] { <-7.0, 1.45, 0.95, 0.8>, <-4.6, 1.7, 1.15, 0.95>, <-1.0, 1.95, 1.25, 1.0>,
  <3.0, 1.8, 1.1, 0.9>, <7.0, 1.2, 0.75, 0.6>, <10.2, 0.55, 0.36, 0.28>, <12.0, 0.06, 0.08, 0.05> }
// A stepped upper deck along the forward hull.
#declare Deck = array[5];
#for (I, 0, 4)
  #local X = -6.6 + I * 3.0;
  #local S = HullAt(Fore, X);
  #declare Deck[I] = <X, S.y * (0.62 - I * 0.08), S.z + 0.3 - I * 0.05, 0.25 - S.z>;
#end
#declare Aft = array[4] { <-11.4, 2.3, 1.5, 1.3>, <-10.8, 2.6, 1.7, 1.5>, <-7.6, 2.6, 1.7, 1.5>, <-6.6, 2.0, 1.3, 1.1> }
#declare Tower = array[4] { <-4.6, 0.75, 0.55, 0.4>, <-4.2, 0.85, 0.62, 0.4>, <-2.2, 0.8, 0.55, 0.4>, <-1.2, 0.4, 0.3, 0.4> }
#declare Bridge = array[3] { <-4.0, 0.5, 0.25, 0.2>, <-3.6, 0.6, 0.3, 0.2>, <-2.6, 0.45, 0.22, 0.2> }

#declare R1 = seed(1712);
#declare Ship = union {
  union {
    object { Hull(Fore, 0.55, 0.6, 0.34) }
    object { Hull(Aft, 0.62, 0.7, 0.4) }
    object { Hull(Deck, 0.7, 0.8, 0.5) }
    object { Hull(Tower, 0.6, 0.8, 0.5) translate y * 1.5 }
    object { Hull(Bridge, 0.6, 0.8, 0.5) translate y * 2.3 }
    texture { Skin }
  }
  union {
    HullGreebles(Fore, 0.55, 0.34, -6.8, 9.5, 420, 0.16, R1)
    object { HullGreebles(Keel(Fore), 0.6, 0.34, -6.8, 8.5, 260, 0.16, R1) scale <1, -1, 1> }
    HullGreebles(Aft, 0.62, 0.4, -11.2, -6.8, 200, 0.18, R1)
    object { HullGreebles(Keel(Aft), 0.7, 0.4, -11.2, -6.8, 120, 0.18, R1) scale <1, -1, 1> }
    HullGreebles(Deck, 0.7, 0.5, -6.4, 5.4, 160, 0.12, R1)
    object { HullGreebles(Tower, 0.6, 0.5, -4.4, -1.4, 60, 0.09, R1) translate y * 1.5 }
    texture { Plates }
  }
  // Dorsal spine, side conduits and the radiator ribs of the engine section.
  union {
    #for (S, -1, 1, 2)
      cylinder { <-6.7, 0.15, 1.62 * S>, <2.5, 0.15, 1.72 * S>, 0.07 }
      cylinder { <-6.7, -0.2, 1.6 * S>, <1.0, -0.2, 1.8 * S>, 0.05 }
      #for (K, 0, 11)
        box { <-10.55 + K * 0.28, -0.55, 2.55 * S>, <-10.47 + K * 0.28, 0.65, 2.68 * S> }
      #end
      // Sensor mast and dish on the tower.
      cylinder { <-3.3, 2.55, 0.3 * S>, <-3.5, 3.4 + 0.3 * S, 0.3 * S>, 0.035 }
    #end
    intersection { sphere { 0, 0.42 } plane { y, -0.2 } translate <-4.6, 2.45, 0> }
    // Heat exchangers on the engine section, ringed and capped.
    #for (K, 0, 1)
      #local C = <-7.4 - K * 1.5, 1.65, 0>;
      cylinder { C, C + y * (0.45 - K * 0.12), 0.5 - K * 0.14 }
      #for (J, 1, 3) torus { 0.5 - K * 0.14, 0.025 translate C + y * J * (0.11 - K * 0.03) } #end
      intersection { sphere { 0, 1 scale <0.42 - K * 0.12, 0.15, 0.42 - K * 0.12> } plane { -y, 0 } translate C + y * (0.45 - K * 0.12) }
    #end
    texture { Trim }
  }
  // Engines: three main bells, four manoeuvring ones around them.
  Engine(<-11.35, 0.1, 0>, 1.0, rgb <0.55, 0.75, 1.0>)
  Engine(<-11.35, 0.1, 1.5>, 0.72, rgb <0.55, 0.75, 1.0>)
  Engine(<-11.35, 0.1, -1.5>, 0.72, rgb <0.55, 0.75, 1.0>)
  #for (S, -1, 1, 2)
    Engine(<-11.35, 1.05, 0.8 * S>, 0.3, rgb <0.55, 0.75, 1.0>)
    Engine(<-11.35, -0.95, 0.8 * S>, 0.3, rgb <0.55, 0.75, 1.0>)
  #end
}

object { Ship
  translate x * 0.3
  rotate x * Roll
  rotate z * Pitch
  rotate y * Yaw
}
