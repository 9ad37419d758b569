// Alien fighter: a small craft of the invaders' polished metal, an insect-like
// body with a dark glass eye, two pairs of curved blade wings reaching forward
// like mandibles, red lights along the blades and a glowing drive behind.
// Views: 1 banking towards the camera, 2 diving past, seen from below.
#version 3.7;
global_settings { assumed_gamma 1.0 }
#ifndef (View) #declare View = 1; #end
#declare Yaw = 0; #declare Pitch = 0; #declare Roll = 0;
#switch (View)
  #case (1) #declare Yaw = 28;  #declare Pitch = -4;  #declare Roll = -26; #break
  #case (2) #declare Yaw = -24; #declare Pitch = -16; #declare Roll = 62; #break
#end
#declare CameraDistance = 80;
#include "starcraft.inc"

#declare LightColour = rgb <1.0, 0.32, 0.22>;
#declare Metal = texture {
  pigment { granite scale <3, 1, 1> turbulence 0.3
            color_map { [0 srgb <0.74, 0.75, 0.77>] [0.6 srgb <0.80, 0.81, 0.82>] [1 srgb <0.66, 0.67, 0.70>] } }
  normal { average normal_map { [1 onion 0.06 scale 0.7] [1 granite 0.02 scale 0.4] } }
  finish { ambient 0 diffuse 0.45 specular 0.6 roughness 0.004 metallic 0.6 reflection { 0.12, 0.35 fresnel metallic 0.5 } }
}
#declare Seams = texture {
  pigment { gradient x color_map { [0 rgbt <0.05, 0.05, 0.05, 0.35>] [0.03 rgbt 1] [1 rgbt 1] } scale 0.9 }
}
texture {
  pigment { gradient z color_map { [0 rgbt <0.05, 0.05, 0.05, 0.45>] [0.02 rgbt 1] [1 rgbt 1] } scale 0.7 }
}
texture {
  pigment { granite scale <4, 0.6, 0.6> turbulence 0.4 color_map { [0 rgbt 1] [0.7 rgbt 1] [1 rgbt <0.3, 0.27, 0.24, 0.6>] } }
}
#declare DarkChitin = texture {
  pigment { srgb <0.22, 0.22, 0.25> }
  normal { granite 0.05 scale 0.3 }
  finish { ambient 0 diffuse 0.5 specular 0.5 roughness 0.006 metallic 0.4 reflection { 0.05, 0.2 fresnel } }
}
#declare Glow = texture { pigment { color LightColour } finish { ambient 0 diffuse 0 emission 1.5 } }

// A curved blade in the x-z plane along the quadratic curve P0, P1, P2 (the
// root, the bend, the tip), Width wide at the root and narrowing to the tip.
#macro BladeAt(P0, P1, P2, T) (P0 * (1 - T) * (1 - T) + P1 * 2 * T * (1 - T) + P2 * T * T) #end
#macro Blade(P0, P1, P2, Width, Thick)
  #local Pts = array[27];
  #for (K, 0, 12)
    #local T = K / 12;
    #local D = (P1 - P0) * 2 * (1 - T) + (P2 - P1) * 2 * T;
    #local N = <-D.v, D.u> / vlength(D) * Width * (1 - 0.85 * pow(T, 0.8)) / 2;
    #local Pts[K] = BladeAt(P0, P1, P2, T) + N;
    #local Pts[25 - K] = BladeAt(P0, P1, P2, T) - N;
  #end
  #local Pts[26] = Pts[0];
  Surface(Pts, Thick)
#end

#declare Body = union {
  // Thorax and abdomen: two lobes along a spine, the abdomen ribbed.
  sphere_sweep { cubic_spline 6, <5.6, 0.1, 0>, 0.1, <4.6, 0.2, 0>, 0.9, <2.6, 0.35, 0>, 1.45, <0.4, 0.3, 0>, 1.2,
                 <-1.2, 0.35, 0>, 1.05, <-2.2, 0.4, 0>, 0.6 scale <1, 0.72, 1> }
  #for (K, 0, 5)
    torus { 1.0 - K * 0.07, 0.14 rotate z * 90 scale <1, 0.72, 1> translate <-1.9 - K * 0.55, 0.4 + K * 0.05, 0> }
  #end
  sphere_sweep { cubic_spline 5, <-1.0, 0.4, 0>, 0.5, <-2.0, 0.45, 0>, 1.0, <-4.0, 0.55, 0>, 0.95, <-5.8, 0.6, 0>, 0.55,
                 <-6.6, 0.6, 0>, 0.2 scale <1, 0.7, 1> }
  // Dorsal crest.
  object { Surface(array[5] { <3.2, 0>, <-0.5, 0>, <-3.5, 0>, <-1.8, 0.9>, <3.2, 0> }, 0.05) rotate x * -90 translate y * 1.1 }
  texture { Metal }
  texture { Seams }
}

#declare Rear0 = <-0.6, 0.8>; #declare Rear1 = <-2.4, 4.6>; #declare Rear2 = <-6.8, 5.4>;
#declare Fore0 = <1.6, 0.8>; #declare Fore1 = <0.2, 6.4>; #declare Fore2 = <6.8, 4.2>;
#declare Wings = union {
  #for (S, -1, 1, 2)
    // Forward blades, curving in towards the nose; rear blades swept back.
    object { Blade(Fore0, Fore1, Fore2, 1.4, 0.1) scale <1, 1, S> rotate x * -8 * S translate y * 0.3 }
    object { Blade(Rear0, Rear1, Rear2, 1.1, 0.08) scale <1, 1, S> rotate x * 12 * S translate y * 0.45 }
    // Dark veins inlaid along the blades.
    union {
      object { Blade(Fore0 + <0.3, 0.2>, Fore1 + <0.25, 0>, Fore2, 0.45, 0.13) scale <1, 1, S> rotate x * -8 * S translate y * 0.3 }
      object { Blade(Rear0 + <-0.2, 0.2>, Rear1, Rear2, 0.35, 0.11) scale <1, 1, S> rotate x * 12 * S translate y * 0.45 }
      // Gill vents along the thorax.
      #for (K, 0, 4)
        box { <-0.09, -0.3, -0.2>, <0.09, 0.3, 0.2> rotate y * 20 * S translate <3.2 - K * 0.42, 0.35, 1.18 * S - K * 0.04 * S> }
      #end
      texture { DarkChitin }
    }
    // Wing roots, and a drive pod on each side.
    sphere { 0, 1 scale <1.4, 0.6, 0.8> translate <0.8, 0.2, 1.1 * S> }
    sphere_sweep { linear_spline 2, <-0.4, 0.0, 1.55 * S>, 0.45, <-3.6, 0.1, 1.5 * S>, 0.38 }
  #end
  texture { Metal }
  texture { Seams }
}

#declare Details = union {
  // Eye: dark glass over the nose, sensor pits either side.
  intersection { sphere { 0, 1 scale <1.7, 0.75, 1.1> } plane { -y, 0.1 } translate <3.9, 0.55, 0> texture { Canopy } }
  #for (S, -1, 1, 2)
    sphere { <4.4, 0.1, 0.75 * S>, 0.22 texture { Glow } no_shadow }
    // Lights along the blade edges.
    #for (K, 0, 6)
      #local P = BladeAt(Fore0, Fore1, Fore2, 0.25 + K * 0.11);
      sphere { <P.u, 0.12, P.v>, 0.14 scale <1, 1, S> rotate x * -8 * S translate y * 0.3 texture { Glow } no_shadow }
    #end
    union {
      cylinder { <-3.5, 0.1, 1.5 * S>, <-4.0, 0.1, 1.5 * S>, 0.42 texture { DarkChitin } }
      Engine(<-3.9, 0.1, 1.5 * S>, 0.34, LightColour)
    }
  #end
  Engine(<-6.3, 0.42, 0>, 0.42, LightColour)
  // Belly: a glowing slit under the thorax and a row of lights along it.
  sphere { 0, 1 scale <1.3, 0.12, 0.22> translate <2.2, -0.68, 0> texture { Glow } no_shadow }
  #for (K, 0, 6)
    #local X = 0.7 - K * 0.62;
    sphere { <X, -0.7 + (0.7 - X) * 0.115, 0>, 0.08 texture { Glow } no_shadow }
  #end
  // Claws under the thorax.
  #for (S, -1, 1, 2)
    sphere_sweep { cubic_spline 4, <2.6, -0.3, 0.4 * S>, 0.12, <2.9, -0.8, 0.6 * S>, 0.1, <3.8, -1.0, 0.5 * S>, 0.07,
                   <4.4, -0.8, 0.3 * S>, 0.03 texture { DarkChitin } }
  #end
}

union {
  object { Body }
  object { Wings }
  object { Details }
  rotate x * Roll
  rotate z * Pitch
  rotate y * Yaw
}
