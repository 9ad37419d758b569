// Twin-engine attack helicopter, generic and unmarked: tandem cockpit,
// stub wings with rocket pods, four-blade main and tail rotors.
// Nose towards +x, skids of the wheels at y = 0; about 17 m long.
#ifndef (View) #declare View = 1; #end
#declare Yaw = 0; #declare Pitch = 0; #declare Roll = 0; #declare RotorTurn = 20;
#switch (View)
  #case (1) #declare Yaw = 0;    #declare Pitch = -4; #break
  #case (2) #declare Yaw = 38;   #declare Pitch = -6; #declare RotorTurn = 5; #break
  #case (3) #declare Yaw = 25;   #declare Pitch = -10; #declare Roll = -24; #declare RotorTurn = 35; #break
  #case (4) #declare Yaw = -140; #declare Pitch = -3; #declare RotorTurn = 60; #break
  #case (5) #declare Yaw = 72;   #declare Pitch = -8; #declare Roll = 10; #declare RotorTurn = 12; #break
  #case (6) #declare Yaw = -28;  #declare Pitch = 8;  #declare Roll = 14; #declare RotorTurn = 50; #break
#end
#declare CameraTarget = <0, 0, 0>;
#declare CameraDistance = 70;
#declare CameraPitch = 6;
#declare CameraAngle = 16;
#include "daylight.inc"
#include "machines.inc"

#declare Paint = MattePaint(srgb <0.30, 0.32, 0.25>)

#declare Fuselage = union {
  sphere_sweep {
    cubic_spline 10,
    <5.6, 1.45, 0>, 0.2, <4.6, 1.5, 0>, 0.42, <3.4, 1.62, 0>, 0.72, <1.6, 1.8, 0>, 0.95, <-0.4, 1.9, 0>, 0.98,
    <-2.4, 2.05, 0>, 0.62, <-4.6, 2.3, 0>, 0.34, <-7.4, 2.55, 0>, 0.26, <-8.7, 2.75, 0>, 0.22, <-9.6, 2.9, 0>, 0.2
    scale <1, 1, 0.62>
  }
  // Engine nacelles and their exhausts.
  #local S = -1;
  #while (S <= 1)
    sphere_sweep { cubic_spline 5, <1.2, 2.55, 0.72 * S>, 0.3, <0.6, 2.6, 0.78 * S>, 0.42, <-0.8, 2.6, 0.8 * S>, 0.44,
                   <-2.2, 2.55, 0.74 * S>, 0.3, <-2.8, 2.5, 0.7 * S>, 0.2 }
    // Stub wing, its pylons and a rocket pod under each tip.
    box { <-0.2, -0.05, 0>, <0.9, 0.05, 1.9> scale <1, 1, S> translate <-0.2, 1.75, 0> rotate x * 4 * S }
    cylinder { <0.0, 1.7, 1.0 * S>, <0.0, 1.25, 1.0 * S>, 0.07 }
    cylinder { <0.0, 1.7, 1.75 * S>, <0.0, 1.25, 1.75 * S>, 0.07 }
    #local K = 0;
    #while (K < 2)
      union {
        cylinder { <-0.9, 0, 0>, <0.9, 0, 0>, 0.22 }
        sphere { <0.9, 0, 0>, 0.22 scale <1.4, 1, 1> translate x * -0.35 }
        translate <0.0, 1.05, (1.0 + K * 0.75) * S>
      }
      #local K = K + 1;
    #end
    #local S = S + 2;
  #end
  // Tail fin, tail plane and the fairing over the rotor mast.
  prism { linear_sweep linear_spline -0.06, 0.06, 5, <-8.2, 2.6>, <-9.7, 2.8>, <-10.1, 4.4>, <-9.5, 4.5>, <-8.2, 2.6>
          rotate x * -90 }
  box { <-9.9, 2.9, -1.6>, <-9.1, 2.98, 1.6> }
  sphere { <0.2, 2.7, 0>, 0.62 scale <1.7, 0.9, 1> translate <0, 0.25, 0> }
  texture { Paint }
}

// Tandem cockpit: the gunner in front, the pilot behind and higher.
#declare Glass = union {
  sphere { 0, 1 scale <1.05, 0.5, 0.5> translate <3.45, 2.12, 0> }
  sphere { 0, 1 scale <1.15, 0.6, 0.52> translate <2.15, 2.42, 0> }
  texture { Canopy }
}

// Chin gun, nose sensor, landing gear.
#declare Details = union {
  sphere { <5.15, 1.35, 0>, 0.36 texture { DarkMetal } }
  union {
    sphere { <3.6, 1.0, 0>, 0.22 }
    cylinder { <3.6, 0.95, 0>, <5.0, 0.9, 0>, 0.05 }
    texture { DarkMetal }
  }
  #local S = -1;
  #while (S <= 1)
    cylinder { <2.4, 1.2, 0.45 * S>, <2.6, 0.35, 1.05 * S>, 0.07 texture { DarkMetal } }
    torus { 0.26, 0.11 rotate x * 90 translate <2.6, 0.37, 1.12 * S> texture { Rubber } }
    #local S = S + 2;
  #end
  cylinder { <-8.5, 2.45, 0>, <-8.6, 1.6, 0>, 0.05 texture { DarkMetal } }
  torus { 0.14, 0.06 rotate x * 90 translate <-8.6, 1.6, 0> texture { Rubber } }
}

#declare Blade = box { <0.3, -0.03, -0.26>, <7.3, 0.03, 0.26> texture { Paint } }
#declare MainRotor = union {
  cylinder { <0, 2.9, 0>, <0, 3.75, 0>, 0.16 texture { DarkMetal } }
  cylinder { <0, 3.6, 0>, <0, 3.8, 0>, 0.42 texture { DarkMetal } }
  #local K = 0;
  #while (K < 4)
    object { Blade rotate x * 3 rotate y * (K * 90 + RotorTurn) translate y * 3.72 }
    #local K = K + 1;
  #end
  translate x * 0.1
}
#declare TailRotor = union {
  #local K = 0;
  #while (K < 4)
    box { <0.12, -0.015, -0.1>, <1.45, 0.015, 0.1> rotate x * 90 rotate z * (K * 90 + 20 + RotorTurn) }
    #local K = K + 1;
  #end
  cylinder { <0, 0, -0.15>, <0, 0, 0.1>, 0.12 }
  texture { Paint }
  translate <-9.85, 3.6, 0.3>
}

union {
  object { Fuselage }
  object { Glass }
  object { Details }
  object { MainRotor }
  object { TailRotor }
  translate <1.9, -2.3, 0>
  rotate x * Roll
  rotate z * Pitch
  rotate y * Yaw
}
