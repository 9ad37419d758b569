// Flying-wing bomber, generic and unmarked: a swept wing of about 52 m span
// with a saw-tooth trailing edge, thick in the middle where the cockpit and
// the buried engines bulge; dark grey. Nose towards +x; View picks the
// attitude.
#version 3.7;
global_settings { assumed_gamma 1.0 }
#ifndef (View) #declare View = 1; #end
#declare Yaw = 0; #declare Pitch = 0; #declare Roll = 0;
#switch (View)
  #case (1) #declare Yaw = 20;   #declare Pitch = -6;  #declare Roll = -22; #break
  #case (2) #declare Yaw = -30;  #declare Pitch = -4;  #declare Roll = -30; #break
  #case (3) #declare Yaw = 150;  #declare Pitch = 2;   #declare Roll = -18; #break
  #case (4) #declare Yaw = 60;   #declare Pitch = -10; #declare Roll = -45; #break
#end
#declare CameraTarget = <0, 0, 0>;
#declare CameraDistance = 215;
#declare CameraPitch = 9;
#declare CameraAngle = 17;
#include "daylight.inc"
#include "machines.inc"

#include "airframe.inc"
#declare Paint = AirframePaint(srgb <0.29, 0.30, 0.31>, <2.6, 1, 2.0>, -200)

// Planform (x forward, z to the left): nose, wing tips, saw-tooth trailing edge.
#declare Planform = prism {
  linear_spline -0.45, 0.45, 12,
  <10.5, 0>, <-6.5, 26>, <-9.0, 25.2>, <-4.5, 17.5>, <-9.5, 10.5>, <-5.5, 5.5>, <-9.5, 0>,
  <-5.5, -5.5>, <-9.5, -10.5>, <-4.5, -17.5>, <-9.0, -25.2>, <-6.5, -26>
}

#declare Airframe = union {
  // The wing thins towards its tips and edges.
  intersection {
    object { Planform }
    sphere { 0, 1 scale <30, 0.7, 29> translate x * 2.5 }
  }
  // The thick centre section blending into the wing.
  intersection {
    object { Planform scale <1, 3, 1> }
    sphere { 0, 1 scale <13, 1.25, 10> translate x * 0.5 }
  }
  // Cockpit hump and the engine bulges with their intakes on top.
  intersection {
    sphere { 0, 1 scale <10.5, 1.6, 3.8> translate <2.5, 0.35, 0> }
    plane { -y, 0 }
  }
  #local S = -1;
  #while (S <= 1)
    intersection {
      sphere { 0, 1 scale <9.5, 1.05, 2.8> translate <-1.5, 0.45, 5.0 * S> }
      plane { -y, 0 }
    }
    #local S = S + 2;
  #end
  texture { Paint }
}

#declare Details = union {
  // Cockpit windows.
  #local S = -1;
  #while (S <= 1)
    box { <0, -0.25, -0.5>, <1.6, 0.25, 0.5> rotate z * -28 translate <6.2, 1.2, 0.75 * S> texture { Canopy } }
    // Intake mouths.
    box { <0, 0, -1.0>, <0.3, 0.45, 1.0> rotate z * -10 translate <2.8, 1.35, 5.1 * S> texture { Rubber } }
    #local S = S + 2;
  #end
}

union {
  object { Airframe }
  object { Details }
  rotate x * Roll
  rotate z * Pitch
  rotate y * Yaw
}
