// Hyper-jet: a future atmospheric jet, a long chined lifting body with a
// blended canopy, a cranked delta wing, canted twin fins and two engines in
// afterburner. Views: 1 banking three-quarter front, 2 climbing away.
#version 3.7;
global_settings { assumed_gamma 1.0 }
#ifndef (View) #declare View = 1; #end
#declare Yaw = 0; #declare Pitch = 0; #declare Roll = 0;
#switch (View)
  #case (1) #declare Yaw = 32;   #declare Pitch = -3; #declare Roll = -28; #break
  #case (2) #declare Yaw = -140; #declare Pitch = 12; #declare Roll = 18; #break
#end
#declare CameraDistance = 96;
#declare CameraPitch = 7;
#include "starcraft.inc"

#declare PaintColour = srgb <0.30, 0.31, 0.33>;
#declare Skin = texture {
  pigment {
    cells scale <1.7, 0.6, 1.3> translate z * 0.4
    color_map { [0.0 color PaintColour * 0.9] [0.7 color PaintColour] [0.9 color PaintColour * 1.1] [1.0 color PaintColour * 1.18] }
  }
  normal { granite 0.015 scale 0.3 }
  finish { ambient 0 diffuse 0.7 specular 0.25 roughness 0.004 reflection { 0.01, 0.08 fresnel } }
}
texture { pigment { gradient x color_map { [0 rgbt <0.004, 0.004, 0.004, 0.45>] [0.012 rgbt 1] [1 rgbt 1] } } scale 1.7 }
texture { pigment { gradient z color_map { [0 rgbt <0.004, 0.004, 0.004, 0.5>] [0.015 rgbt 1] [1 rgbt 1] } } scale 1.3 translate z * 0.4 }
texture {
  pigment { granite scale <5, 0.4, 0.4> turbulence 0.5 color_map { [0 rgbt 1] [0.72 rgbt 1] [1 rgbt <0.03, 0.028, 0.025, 0.7>] } }
}
#declare EndTexture = Skin

// Body: a flat chined hull from the needle nose to the engine bays.
#declare Body = array[8] { <-9.0, 1.9, 0.5, 0.45>, <-7.5, 2.1, 0.62, 0.55>, <-3.0, 2.4, 0.7, 0.6>, <1.5, 1.9, 0.72, 0.55>,
  <5.0, 1.05, 0.62, 0.42>, <8.0, 0.62, 0.42, 0.3>, <10.5, 0.25, 0.18, 0.14>, <12.2, 0.03, 0.03, 0.03> }
#declare Spine = array[4] { <-8.6, 0.45, 0.72, -0.3>, <-6.0, 0.5, 0.85, -0.3>, <0.5, 0.45, 0.9, -0.3>, <3.6, 0.1, 0.7, -0.3> }
#declare Wing = Surface(array[7] { <1.8, 1.6>, <-4.2, 6.2>, <-6.4, 7.4>, <-8.0, 7.4>, <-7.4, 4.5>, <-8.6, 2.0>, <1.8, 1.6> }, 0.08)
#declare Fin = Surface(array[5] { <0, 0>, <3.2, 0>, <3.5, 3.4>, <2.3, 3.4>, <0, 0> }, 0.05)

#declare Airframe = union {
  object { Hull(Body, 0.45, 0.7, 0.25) }
  object { Hull(Spine, 0.5, 0.8, 0.4) }
  #for (S, -1, 1, 2)
    object { Wing scale <1, 1, S> rotate x * -3 * S translate y * -0.05 }
    object { Fin rotate x * -90 rotate x * 28 * S translate <-8.8, 0.35, 1.3 * S> }
    // Intakes under the chines.
    difference {
      box { <-4.5, -0.58, -0.55>, <3.2, 0.0, 0.55> }
      box { <2.9, -0.5, -0.45>, <3.3, -0.06, 0.45> texture { Rubber } }
      rotate x * 6 * S
      translate <0, -0.2, 1.1 * S>
    }
  #end
  texture { Skin }
}

#declare Details = union {
  // A long blended canopy, gold-tinted glass.
  intersection {
    sphere { 0, 1 scale <2.9, 0.5, 0.5> }
    plane { -y, -0.05 }
    translate <6.2, 0.52, 0>
    texture {
      pigment { srgb <0.09, 0.08, 0.05> }
      finish { ambient 0 diffuse 0.12 specular 1.0 roughness 0.001 reflection { 0.1, 0.5 fresnel } }
    }
  }
  #for (S, -1, 1, 2)
    // Engine nozzles with their petals, burning.
    union {
      difference {
        cylinder { <-9.0, 0, 0>, <-10.3, 0, 0>, 0.62 }
        cylinder { <-8.9, 0, 0>, <-10.4, 0, 0>, 0.5 }
      }
      #for (K, 0, 11)
        box { <-10.3, 0.5, -0.09>, <-9.4, 0.6, 0.09> rotate x * K * 30 }
      #end
      texture { DarkMetal }
      translate <0, -0.02, 0.85 * S>
    }
    Engine(<-9.6, -0.02, 0.85 * S>, 0.5, rgb <1.0, 0.6, 0.3>)
    // Wing-tip lights.
    sphere { <-7.4, 0, 7.3 * S>, 0.08 texture { pigment { rgb (S < 0 ? <1, 0.2, 0.15> : <0.2, 1, 0.4>) } finish { emission 1.5 } }
             no_shadow }
  #end
}

union {
  object { Airframe }
  object { Details }
  rotate x * Roll
  rotate z * Pitch
  rotate y * Yaw
}
