// Space cruiser: a heavy armoured capital ship, a broad hull under belts of
// armour, gun turrets fore and aft, a stepped command tower and a bank of six
// main engines. Seen three-quarter from the front, slightly from below.
#version 3.7;
global_settings { assumed_gamma 1.0 }
#ifndef (View) #declare View = 1; #end
#declare Yaw = 30; #declare Pitch = -2; #declare Roll = -6;
#declare CameraDistance = 96;
#include "starcraft.inc"

#declare HullColour = srgb <0.46, 0.48, 0.50>;
#declare Plates = Plating(HullColour, <1.1, 0.3, 0.42>)
#declare Skin = Windowed(Plates, srgb <1.0, 0.84, 0.58>, <0.22, 0.2, 1>)
#declare Armour = Plating(srgb <0.36, 0.37, 0.39>, <1.4, 0.32, 0.5>)
#declare EndTexture = Plates
#declare Trim = Plating(srgb <0.26, 0.27, 0.29>, <0.5, 0.2, 0.25>)

#declare Main = array[7] { <-10.8, 2.7, 1.4, 1.3>, <-9.5, 3.0, 1.6, 1.45>, <-3.0, 3.1, 1.7, 1.5>, <3.5, 2.7, 1.5, 1.3>,
  <8.2, 1.7, 1.0, 0.9>, <10.6, 0.8, 0.55, 0.5>, <12.2, 0.1, 0.2, 0.15> }
// Armour belts along the flanks, a little wider than the hull and lower.
#declare Belt = array[5] { <-9.8, 3.25, 0.55, 1.1>, <-3.0, 3.35, 0.6, 1.2>, <3.5, 2.95, 0.5, 1.05>, <8.3, 1.85, 0.35, 0.7>, <10.0, 1.0, 0.25, 0.45> }
#declare Dorsal = array[4] { <-9.0, 1.6, 2.15, -1.2>, <-6.0, 1.8, 2.25, -1.2>, <4.0, 1.3, 2.0, -1.2>, <7.8, 0.5, 1.5, -0.9> }
#declare Tier1 = array[3] { <-7.6, 1.1, 0.6, 0.4>, <-6.8, 1.2, 0.65, 0.4>, <-3.8, 0.9, 0.5, 0.4> }
#declare Tier2 = array[3] { <-7.1, 0.75, 0.45, 0.3>, <-6.6, 0.8, 0.5, 0.3>, <-5.0, 0.6, 0.35, 0.3> }

// A gun turret: a low armoured house and Barrels guns, trained by Train.
#macro Turret(Pos, Size, Barrels, Train)
  union {
    intersection { cylinder { <0, 0, 0>, <0, 0.45, 0>, 1 } box { <-1, -1, -0.8>, <1, 1, 0.8> } scale <1.15, 1, 1> }
    box { <-1.1, 0.1, -0.75>, <-0.6, 0.42, 0.75> }
    #for (K, 0, Barrels - 1)
      cylinder { <0.4, 0.24, (K - (Barrels - 1) / 2) * 0.42>, <2.6, 0.24, (K - (Barrels - 1) / 2) * 0.42>, 0.09 }
      cylinder { <0.4, 0.24, (K - (Barrels - 1) / 2) * 0.42>, <1.1, 0.24, (K - (Barrels - 1) / 2) * 0.42>, 0.14 }
    #end
    rotate y * Train
    scale Size
    translate Pos
  }
#end

#declare R1 = seed(3310);
#declare Ship = union {
  union {
    object { Hull(Main, 0.58, 0.35, 0.3) }
    object { Hull(Dorsal, 0.7, 0.9, 0.5) }
    object { Hull(Tier1, 0.65, 0.8, 0.5) translate y * 2.55 }
    object { Hull(Tier2, 0.65, 0.8, 0.5) translate y * 3.4 }
    texture { Skin }
  }
  object { Hull(Belt, 0.3, 0.55, 0.3) texture { Armour } }
  union {
    HullGreebles(Main, 0.58, 0.3, -10.4, 10.5, 380, 0.2, R1)
    object { HullGreebles(Keel(Main), 0.35, 0.3, -10.4, 9.8, 340, 0.2, R1) scale <1, -1, 1> }
    HullGreebles(Dorsal, 0.7, 0.5, -8.8, 7.4, 220, 0.15, R1)
    object { HullGreebles(Tier1, 0.65, 0.5, -7.4, -4.0, 50, 0.1, R1) translate y * 2.55 }
    texture { Plates }
  }
  union {
    // Turrets on the deck and under the keel, broadside guns along the belts.
    Turret(<5.2, 1.85, 0>, 0.9, 3, 0)
    Turret(<1.8, 2.2, 0>, 1.0, 3, -4)
    Turret(<-1.4, 2.3, 0>, 0.8, 2, 6)
    object { Turret(<4.0, 1.25, 0>, 1.0, 3, 8) scale <1, -1, 1> }
    object { Turret(<-4.0, 1.45, 0>, 1.0, 3, -5) scale <1, -1, 1> }
    #for (S, -1, 1, 2)
      #for (K, 0, 4)
        Turret(<-7.2 + K * 3.0, 0.48, 2.75 * S - 0.1 * K * S>, 0.32, 2, -12 * S)
      #end
      // Sensor masts and aerials on the tower.
      cylinder { <-6.2, 3.8, 0.35 * S>, <-6.4, 4.9 + 0.3 * S, 0.35 * S>, 0.04 }
      box { <-6.9, 4.2, -0.05 + 0.5 * S>, <-5.9, 4.25, 0.05 + 0.5 * S> }
    #end
    texture { Trim }
  }
  // Six main engines and four smaller ones in the stern.
  #for (S, -1, 1)
    Engine(<-10.75, 0.45, 1.55 * S>, 0.75, rgb <0.55, 0.72, 1.0>)
    Engine(<-10.75, -0.95, 1.55 * S>, 0.75, rgb <0.55, 0.72, 1.0>)
  #end
  #for (S, -1, 1, 2)
    Engine(<-10.75, 1.1, 2.3 * S>, 0.28, rgb <0.55, 0.72, 1.0>)
    Engine(<-10.75, -1.4, 2.4 * S>, 0.28, rgb <0.55, 0.72, 1.0>)
  #end
}

object { Ship
  rotate x * Roll
  rotate z * Pitch
  rotate y * Yaw
}
