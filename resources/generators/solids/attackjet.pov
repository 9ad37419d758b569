// Ground-attack jet, generic and unmarked: a straight low wing, two engine
// pods high on the rear fuselage, twin fins at the ends of the tail plane,
// a bubble canopy and a long gun under the nose; grey. About 16 m long, nose
// towards +x; View picks the attitude.
#version 3.7;
global_settings { assumed_gamma 1.0 }
#ifndef (View) #declare View = 1; #end
#declare Yaw = 0; #declare Pitch = 0; #declare Roll = 0;
#switch (View)
  #case (1) #declare Yaw = 0;    #declare Pitch = 2;   #declare Roll = 10; #break
  #case (2) #declare Yaw = 34;   #declare Pitch = -5;  #declare Roll = -14; #break
  #case (3) #declare Yaw = 16;   #declare Pitch = -8;  #declare Roll = -55; #break
  #case (4) #declare Yaw = -140; #declare Pitch = 3;   #declare Roll = 10; #break
  #case (5) #declare Yaw = -30;  #declare Pitch = -12; #declare Roll = -30; #break
#end
#declare CameraTarget = <0, 0, 0>;
#declare CameraDistance = 88;
#declare CameraPitch = 7;
#declare CameraAngle = 16;
#include "daylight.inc"
#include "machines.inc"

#include "airframe.inc"
#declare Paint = AirframePaint(srgb <0.46, 0.48, 0.47>, <1.3, 0.6, 0.85>, -100)

#declare Airframe = union {
  sphere_sweep {
    cubic_spline 7,
    <9.5, -0.1, 0>, 0.1, <8.2, 0, 0>, 0.55, <5.5, 0.1, 0>, 0.95, <1.5, 0.1, 0>, 1.0, <-3.5, 0.2, 0>, 0.75,
    <-7.0, 0.3, 0>, 0.4, <-8.0, 0.3, 0>, 0.3
    scale <1, 1, 0.85>
  }
  // Straight wing with drooped tips, low on the fuselage.
  object { Surface(array[6] { <1.8, -8.6>, <1.8, 8.6>, <0.2, 8.6>, <-1.2, 0>, <0.2, -8.6>, <1.8, -8.6> }, 0.16) translate y * -0.3 }
  #local S = -1;
  #while (S <= 1)
    // Engine pods on pylons above the rear fuselage.
    cylinder { <-4.2, 1.2, 1.45 * S>, <-1.2, 1.2, 1.45 * S>, 0.68 }
    sphere { <-1.2, 1.2, 1.45 * S>, 0.68 scale <0.35, 1, 1> translate x * -0.78 }
    box { <-3.6, 0.4, -0.1>, <-2.0, 1.0, 0.1> translate z * 1.1 * S }
    // Twin fins at the ends of the tail plane.
    object {
      Surface(array[5] { <0, -1.2>, <1.8, -1.2>, <1.6, 1.9>, <0.2, 1.9>, <0, -1.2> }, 0.06)
      rotate x * -90
      translate <-8.7, 0.5, 3.1 * S>
    }
    #local S = S + 2;
  #end
  Surface(array[5] { <-6.8, -3.2>, <-6.8, 3.2>, <-8.7, 3.2>, <-8.7, -3.2>, <-6.8, -3.2> }, 0.07)
  texture { Paint }
}
#declare Details = union {
  Cockpit(<5.3, 0.7, 0>, <1.9, 0.75, 0.6>)
  // Engine fronts and exhausts, the gun barrel.
  #local S = -1;
  #while (S <= 1)
    cylinder { <-1.19, 1.2, 1.45 * S>, <-1.16, 1.2, 1.45 * S>, 0.5 texture { DarkMetal } }
    Nozzle(<-4.6, 1.2, 1.45 * S>, 0.55)
    #local S = S + 2;
  #end
  cylinder { <8.4, -0.3, 0>, <9.9, -0.3, 0>, 0.09 texture { DarkMetal } }
}

union {
  object { Airframe }
  object { Details }
  translate x * -0.5
  rotate x * Roll
  rotate z * Pitch
  rotate y * Yaw
}
