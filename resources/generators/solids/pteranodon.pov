// Pteranodon in flight: a small furred body, a long toothless beak with a
// crest swept back, and leathery wings of about 7 m on long finger bones.
// Head towards +x, wings along z; View picks the attitude and wing beat.
#version 3.7;
global_settings { assumed_gamma 1.0 }
#ifndef (View) #declare View = 1; #end
#declare Yaw = 0; #declare Pitch = 0; #declare Roll = 0; #declare Beat = 0; #declare HeadTurn = 0;
#switch (View)
  #case (1) #declare Yaw = 0;    #declare Pitch = -8;  #declare Roll = -70; #declare Beat = 5; #break
  #case (2) #declare Yaw = 30;   #declare Pitch = 6;   #declare Roll = -35; #declare Beat = 22; #break
  #case (3) #declare Yaw = -35;  #declare Pitch = -4;  #declare Roll = -50; #declare Beat = -14; #declare HeadTurn = 12; #break
  #case (4) #declare Yaw = 160;  #declare Pitch = 4;   #declare Roll = -60; #declare Beat = 8; #break
  #case (5) #declare Yaw = 200;  #declare Pitch = -10; #declare Roll = -25; #declare Beat = 32; #declare HeadTurn = -10; #break
#end
#declare CameraTarget = <0, 0, 0>;
#declare CameraDistance = 47;
#declare CameraPitch = 8;
#declare CameraAngle = 17;
#include "daylight.inc"
#include "organic.inc"

#declare Hide = texture {
  pigment {
    granite scale 0.5 turbulence 0.4
    color_map { [0.0 srgb <0.46, 0.40, 0.33>] [0.6 srgb <0.40, 0.34, 0.27>] [1.0 srgb <0.30, 0.25, 0.19>] }
  }
  normal { average normal_map { [1 wrinkles 0.4 scale 0.15] [1 granite 0.2 scale 0.05] } }
  finish { ambient 0 diffuse 0.75 specular 0.08 roughness 0.05 }
}
// Wing membrane: thin leathery skin, light coming through its edge.
#declare Membrane = texture {
  pigment {
    granite scale 0.9 turbulence 0.3
    color_map { [0.0 srgb <0.44, 0.33, 0.25>] [0.6 srgb <0.40, 0.30, 0.22>] [1.0 srgb <0.33, 0.24, 0.17>] }
  }
  normal { wrinkles 0.25 scale 0.35 }
  finish { ambient 0 diffuse 0.8 specular 0.05 roughness 0.06 }
}
#declare Beak = texture {
  pigment { gradient x scale 2 color_map { [0 srgb <0.62, 0.56, 0.44>] [1 srgb <0.35, 0.28, 0.20>] } translate x * 0.8 }
  finish { ambient 0 diffuse 0.7 specular 0.25 roughness 0.02 }
}

#macro HeadPoint(P) vrotate(P - <0.9, 0.15, 0>, y * HeadTurn) + <0.9, 0.15, 0> #end

#declare Body = blob {
  threshold BlobThreshold
  #local P0 = <-1.1, -0.05, 0>; #local P1 = <-0.4, 0, 0>; #local P2 = <0.4, 0.05, 0>; #local P3 = <0.9, 0.15, 0>;
  #local P4 = HeadPoint(<1.25, 0.25, 0>);
  #declare ChainWidth = 0.8;
  Chain(array[5] { P0, P1, P2, P3, P4 }, array[5] { 0.08, 0.28, 0.32, 0.16, 0.14 })
  // Skull and the long beak; the crest sweeps back from the crown.
  #local H0 = HeadPoint(<1.25, 0.25, 0>); #local H1 = HeadPoint(<2.0, 0.17, 0>); #local H2 = HeadPoint(<2.8, 0.05, 0>);
  Tube(H0, H1, 0.16, 0.08)
  Tube(H1, H2, 0.08, 0.02)
  #declare ChainWidth = 0.3;
  #local C0 = HeadPoint(<1.4, 0.3, 0>); #local C1 = HeadPoint(<0.95, 0.52, 0>); #local C2 = HeadPoint(<0.5, 0.7, 0>);
  Chain(array[3] { C0, C1, C2 }, array[3] { 0.12, 0.09, 0.03 })
  // Legs trailing under the tail.
  Tube(<-0.6, -0.1, 0.15>, <-1.5, -0.15, 0.25>, 0.07, 0.04)
  Tube(<-0.6, -0.1, -0.15>, <-1.5, -0.15, -0.25>, 0.07, 0.04)
  texture { Hide }
}

// One wing, S = +1 left, -1 right: arm and finger bones along the leading
// edge, a membrane from the edge back to the body and legs.
#macro Wing(S)
  #local Sh = <0.4, 0.1, 0.22 * S>;
  #local El = <0.55, 0.15 + sin(radians(Beat)) * 0.7, 1.1 * S>;
  #local Wr = <0.25, 0.1 + sin(radians(Beat)) * 1.3, 1.9 * S>;
  #local Tip = <-0.9, sin(radians(Beat * 1.4)) * 2.2, 3.7 * S>;
  union {
    blob {
      threshold BlobThreshold
      Tube(Sh, El, 0.1, 0.07)
      Tube(El, Wr, 0.07, 0.05)
      Tube(Wr, Tip, 0.05, 0.015)
      texture { Hide }
    }
    // Membrane: triangles from the bones back to the trailing edge.
    #local Trail1 = <-0.8, Wr.y * 0.6, 1.7 * S>;
    #local Trail2 = <-1.2, Tip.y * 0.6, 2.8 * S>;
    #local Root = <-0.9, -0.05, 0.18 * S>;
    mesh {
      triangle { Sh, El, Root }
      triangle { El, Wr, Root }
      triangle { Wr, Trail1, Root }
      triangle { Wr, Tip, Trail2 }
      triangle { Wr, Trail2, Trail1 }
      texture { Membrane }
    }
  }
#end

union {
  object { Body }
  Wing(1)
  Wing(-1)
  rotate x * Roll
  rotate z * Pitch
  rotate y * Yaw
}
