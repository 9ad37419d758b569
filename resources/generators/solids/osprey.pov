// Tilt-rotor transport, generic and unmarked: boxy fuselage with gear
// sponsons and a rear ramp, a high straight wing with a nacelle at each tip
// carrying a huge three-blade prop-rotor (tilted up to hover, forward to
// cruise), twin fins on an H tail. Nose towards +x, wheels on y = 0; about
// 17.5 m long and 25.8 m across the turning rotors.
#ifndef (View) #declare View = 1; #end
#declare Yaw = 0; #declare Pitch = 0; #declare Roll = 0; #declare RotorTurn = 20;
#declare Tilt = 0; #declare GearDown = 0; #declare Drop = 0;
#switch (View)
  #case (1) #declare Yaw = 14;   #declare Pitch = 1;  #break
  #case (2) #declare Yaw = 40;   #declare Pitch = -3; #declare Roll = 8; #declare RotorTurn = 50; #break
  #case (3) #declare Yaw = 32;   #declare Pitch = -9; #declare Tilt = 88; #declare GearDown = 1; #declare RotorTurn = 10; #break
  #case (4) #declare Yaw = 24;   #declare Pitch = -6; #declare Roll = 8;   #declare Tilt = 60; #declare RotorTurn = 70; #declare Drop = 2.6; #break
  #case (5) #declare Yaw = -142; #declare Pitch = 9;  #declare Tilt = 84; #declare GearDown = 1; #declare RotorTurn = 35; #break
#end
#declare CameraTarget = <0, 0, 0>;
// Further than the attack helicopter's 70: the larger machine fills a
// view about as much as it does.
#declare CameraDistance = 80;
#declare CameraPitch = 6;
// The attack helicopter's view angle (16 degrees over 720 pixels) widened
// to this scene's frame, 960 pixels wide in gen_solids: at the same
// distance a pixel would keep its size.
#declare CameraAngle = 2 * degrees(atan(tan(radians(8)) * 960 / 720));
#include "daylight.inc"
#include "machines.inc"
#include "rotorcraft.inc"

#declare Colour = srgb <0.4, 0.425, 0.44>;
#declare Paint = WornPaint(Colour, 1.1, 0.85)

// Windshield and cockpit windows, the crew door and the ramp's outline.
#declare Marks = function {
    max(max((x > 6.7) & (y > 2.35) & (abs(z) > 0.05) & (y < 3.3 - (x - 6.7) * 0.3),
            Inside(5.6, 6.65, 2.3, 2.95) + Inside(3.6, 4.1, 2.2, 2.7) + Inside(-1.2, -0.7, 2.2, 2.7)),
        0.25 * (Outline(4.4, 5.4, 0.9, 3.0) + Outline(-8.6, -4.3, 0.7, 3.1) + Outline(-6.2, -4.6, 2.0, 2.9)))
}
#declare Skin = MarkedSkin(Marks, Paint, Colour)

#declare Body = Loft(
  array[11] { <8.7, 1.65, 1.95>, <8.3, 1.2, 2.5>, <7.4, 0.88, 3.02>, <6.2, 0.72, 3.35>, <4.4, 0.66, 3.55>,
              <-2.5, 0.66, 3.55>, <-4.4, 0.95, 3.52>, <-6.4, 1.9, 3.46>, <-8.2, 2.7, 3.42>, <-8.9, 3.0, 3.38>,
              <-9.1, 3.12, 3.3> },
  array[11] { <0.12, 2.2, 2.2>, <0.6, 2.4, 2.6>, <0.95, 2.6, 3.4>, <1.12, 3, 4.4>, <1.2, 3.4, 6>,
              <1.2, 3.4, 6>, <1.12, 3.2, 5>, <0.85, 3, 4>, <0.5, 2.6, 3>, <0.26, 2.4, 2.4>, <0.08, 2.2, 2.2> },
  4, 40)
// Gear sponsons low along the sides, the wing's fairing on the back.
#declare Sponsons = union {
  #for (S, -1, 1, 2)
    object {
      Loft(array[5] { <3.0, 0.75, 1.5>, <2.2, 0.68, 1.9>, <-1.0, 0.68, 1.95>, <-3.0, 0.75, 1.8>, <-3.8, 0.9, 1.6> },
           array[5] { <0.15, 2.4, 3>, <0.42, 2.6, 3>, <0.48, 2.6, 3>, <0.42, 2.6, 3>, <0.15, 2.4, 3> }, 4, 20)
      translate z * 1.22 * S
    }
  #end
  Loft(array[5] { <2.6, 3.3, 3.55>, <1.4, 3.3, 3.95>, <-1.4, 3.3, 3.98>, <-3.4, 3.3, 3.8>, <-5.0, 3.3, 3.55> },
       array[5] { <0.4, 2.4, 3>, <0.95, 2.8, 3>, <1.0, 3, 3>, <0.9, 2.8, 3>, <0.3, 2.4, 3> }, 4, 24)
  texture { Skin }
}
#declare Wing = union {
  // A thick section rounded all round.
  cylinder { <0, 0, -6.6>, <0, 0, 6.6>, 1 scale <1.25, 0.24, 1> }
  // Flaperons along the trailing edge.
  #for (S, -1, 1, 2) box { <-1.6, -0.07, 1.4 * S>, <-1.2, 0.05, 6.5 * S> } #end
  translate <-0.1, 4.0, 0>
  texture { Paint }
}
// One nacelle at the tip, pivoting at its origin: the axis along +x at
// tilt 0, up at 90; the prop-rotor's spinner in front.
#macro Nacelle(Side)
  union {
    Loft(array[6] { <-2.4, -0.55, 0.35>, <-1.8, -0.78, 0.72>, <0.0, -0.82, 0.8>, <1.8, -0.78, 0.75>, <2.8, -0.6, 0.6>, <3.1, -0.45, 0.45> },
         array[6] { <0.3, 2, 2>, <0.72, 2.2, 2.2>, <0.8, 2.4, 2.4>, <0.76, 2.4, 2.4>, <0.6, 2.2, 2.2>, <0.45, 2, 2> }, 4, 28)
    torus { 0.4, 0.06 rotate z * 90 translate x * 2.95 texture { DarkMetal } }
    Exhaust(<-2.1, -0.1, 0>, <-2.55, -0.1, 0>, 0.3)
    sphere { 0, 0.55 scale <1.4, 1, 1> translate x * 3.3 }
    union {
      RotorHead(3, 1.1, RotorTurn)
      object { RotorBlur(5.8, 3, RotorTurn * Side, <0.035, 0.037, 0.035>) scale <1, 1, Side> }
      rotate z * -90
      translate x * 3.6
    }
    rotate z * Tilt
    translate <0.2, 4.0, 7.0 * Side>
    texture { Paint }
  }
#end
#declare Tail = union {
  object { Surface(array[5] { <-7.6, -2.9>, <-7.6, 2.9>, <-9.1, 2.9>, <-9.1, -2.9>, <-7.6, -2.9> }, 0.08) translate y * 3.5 }
  #for (S, -1, 1, 2)
    prism { linear_sweep linear_spline -0.09, 0.09, 5,
            <-7.7, 2.4>, <-9.2, 2.4>, <-9.5, 5.4>, <-8.7, 5.4>, <-7.7, 2.4>
            rotate x * -90 translate z * 2.9 * S }
  #end
  texture { Paint }
}
#declare Details = union {
  // Refuelling probe along the right of the nose.
  cylinder { <4.5, 2.6, -1.05>, <9.4, 2.55, -0.75>, 0.07 texture { DarkMetal } }
  sphere { <9.4, 2.55, -0.75>, 0.1 texture { DarkMetal } }
  #if (GearDown)
    cylinder { <6.4, 0.9, 0>, <6.4, 0.35, 0>, 0.07 texture { DarkMetal } }
    Wheel(<6.4, 0.33, 0.18>, 0.33, 0.16)
    Wheel(<6.4, 0.33, -0.18>, 0.33, 0.16)
    #for (S, -1, 1, 2)
      cylinder { <-0.4, 0.9, 1.4 * S>, <-0.4, 0.42, 1.55 * S>, 0.09 texture { DarkMetal } }
      Wheel(<-0.4, 0.42, 1.45 * S>, 0.42, 0.26)
      Wheel(<-0.4, 0.42, 1.75 * S>, 0.42, 0.26)
    #end
  #end
}

union {
  object { Body texture { Skin } }
  object { Sponsons }
  object { Wing }
  Nacelle(1)
  Nacelle(-1)
  object { Tail }
  object { Details }
  translate <0.3, -3.0 - Drop, 0>
  rotate x * Roll
  rotate z * Pitch
  rotate y * Yaw
}
