// Winged orbiter, generic and unmarked: white upper tiles, black underside
// and leading edges, a double delta wing, a tall fin and engine pods.
// View 1 on the launch stack (orbiter on a rust-orange tank between two white
// boosters, nose up), 2 and 3 gliding, 4 landed on its gear. Nose towards +x.
#version 3.7;
global_settings { assumed_gamma 1.0 }
#ifndef (View) #declare View = 2; #end
#declare Yaw = 0; #declare Pitch = 0; #declare Roll = 0;
#declare CameraDistance = 175;
#switch (View)
  #case (1) #declare Yaw = -30; #declare Pitch = 90; #declare Roll = 0; #declare CameraDistance = 200; #break
  #case (2) #declare Yaw = 25;  #declare Pitch = 6;  #declare Roll = -20; #break
  #case (3) #declare Yaw = -25; #declare Pitch = 10; #declare Roll = -35; #break
  #case (4) #declare Yaw = 30;  #declare Pitch = 0;  #declare Roll = 0; #break
#end
#declare CameraTarget = <0, 0, 0>;
#declare CameraPitch = 6;
#declare CameraAngle = 16;
#include "daylight.inc"
#include "machines.inc"

// Tiles: white where the surface faces up or sideways, black where it faces
// down, each a faint square.
#declare Tiles = texture {
  pigment {
    slope { y }
    color_map { [0.0 srgb <0.07, 0.07, 0.07>] [0.4 srgb <0.09, 0.09, 0.09>] [0.43 srgb <0.86, 0.86, 0.84>] [1.0 srgb <0.9, 0.9, 0.88>] }
  }
  normal { boxed 0.06 scale 0.22 warp { repeat x * 0.44 } warp { repeat z * 0.44 } }
  finish { ambient 0 diffuse 0.78 specular 0.05 roughness 0.05 }
}
#declare Dirt = texture {
  pigment { granite scale <4, 1, 1> turbulence 0.4 color_map { [0 rgbt 1] [0.75 rgbt 1] [1 rgbt <0.25, 0.22, 0.2, 0.75>] } }
}

#declare Orbiter = union {
  union {
    // Fuselage: a boxy body with a rounded nose; payload bay doors on top.
    sphere_sweep {
      cubic_spline 7,
      <19, -0.3, 0>, 0.2, <17.2, 0, 0>, 1.2, <14.5, 0.4, 0>, 2.4, <9.0, 0.5, 0>, 2.6, <-6.0, 0.5, 0>, 2.6,
      <-14.0, 0.6, 0>, 2.5, <-15.5, 0.6, 0>, 2.4
      scale <1, 1, 0.95>
    }
    // Double delta wing, the glove strake running forward to the cockpit.
    intersection {
      Surface(array[8] { <9.5, 2.0>, <0, 5.5>, <-8.5, 11.8>, <-13.0, 12.0>, <-13.0, -12.0>, <-8.5, -11.8>,
                         <0, -5.5>, <9.5, -2.0> }, 0.7)
      sphere { 0, 1 scale <30, 1.0, 13> translate x * -6 }
      translate y * -1.4
    }
    // Fin, and the engine pods at its foot.
    object {
      Surface(array[5] { <-8.5, 0>, <-15.5, 0>, <-16.5, 9.0>, <-14.0, 9.0>, <-8.5, 0> }, 0.35)
      rotate x * -90
      translate y * 2.6
    }
    #local S = -1;
    #while (S <= 1)
      sphere { 0, 1 scale <4.5, 1.1, 1.1> translate <-12.5, 2.2, 1.9 * S> }
      #local S = S + 2;
    #end
    texture { Tiles }
    texture { Dirt }
  }
  // Cockpit windows, the three main engine bells and the pods' nozzles.
  #local S = -1;
  #while (S <= 1)
    box { <0, -0.25, -0.55>, <1.2, 0.3, 0.55> rotate z * -35 translate <15.2, 1.85, 0.65 * S> texture { Canopy } }
    difference {
      cone { <-16.0, 2.3, 1.9 * S>, 0.45, <-17.2, 2.3, 1.9 * S>, 0.7 }
      cone { <-15.9, 2.3, 1.9 * S>, 0.35, <-17.3, 2.3, 1.9 * S>, 0.6 }
      texture { DarkMetal }
    }
    #local S = S + 2;
  #end
  #for (K, 0, 2)
    #local P = array[3] { <0, 1.6, 0>, <0, -0.3, 1.2>, <0, -0.3, -1.2> }
    difference {
      cone { <-15.4, 0, 0>, 0.6, <-18.6, 0, 0>, 1.25 }
      cone { <-15.3, 0, 0>, 0.5, <-18.7, 0, 0>, 1.15 }
      translate P[K]
      texture { DarkMetal }
    }
  #end
  // Landing gear, down only when landed.
  #if (View = 4)
    #local G = array[3] { <12.5, -2.0, 0>, <-5.5, -2.0, 3.8>, <-5.5, -2.0, -3.8> }
    #for (K, 0, 2)
      cylinder { G[K], G[K] - <0, 2.6, 0>, 0.18 texture { DarkMetal } }
      torus { 0.5, 0.28 rotate x * 90 translate G[K] - <0, 3.0, 0> texture { Rubber } }
    #end
  #end
}

#declare Booster = union {
  cylinder { <-22, 0, 0>, <20, 0, 0>, 1.85 }
  intersection { sphere { 0, 1 scale <5, 1.85, 1.85> } plane { -x, 0 } translate x * 20 }
  cone { <-22, 0, 0>, 1.85, <-25, 0, 0>, 2.4 }
  texture { pigment { srgb <0.88, 0.88, 0.86> } finish { ambient 0 diffuse 0.75 specular 0.15 roughness 0.02 } }
  texture { Dirt }
}
#declare Tank = union {
  cylinder { <-24, 0, 0>, <14, 0, 0>, 4.2 }
  intersection { sphere { 0, 1 scale <12, 4.2, 4.2> } plane { -x, 0 } translate x * 14 }
  texture {
    pigment { granite scale <6, 0.6, 0.6> color_map { [0 srgb <0.62, 0.36, 0.16>] [0.7 srgb <0.58, 0.33, 0.15>] [1 srgb <0.50, 0.28, 0.12>] } }
    normal { bumps 0.15 scale 0.25 }
    finish { ambient 0 diffuse 0.8 specular 0.05 roughness 0.06 }
  }
}

#if (View = 1)
  union {
    object { Orbiter translate <-2, 6.6, 0> }
    object { Tank translate x * 2 }
    object { Booster translate <-1, 0, 6.2> }
    object { Booster translate <-1, 0, -6.2> }
    translate x * -2
    rotate z * Pitch
    rotate y * Yaw
  }
#else
  object { Orbiter
    #if (View = 4) translate y * 1.8 #end
    rotate x * Roll
    rotate z * Pitch
    rotate y * Yaw
  }
#end
