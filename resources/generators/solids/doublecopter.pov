// Tandem-rotor heavy transport, generic and unmarked: a long boxy fuselage
// with a loading ramp under the tail, fuel sponsons along its sides, two
// big three-blade rotors turning opposite ways on pylons fore and aft (the
// aft one higher, over the twin turbines), four wheels. Nose towards +x,
// wheels on y = 0; about 30 m long with the rotors turning, drawn smaller
// for its size than the other helicopters so that it still fits a view.
#ifndef (View) #declare View = 1; #end
#declare Yaw = 0; #declare Pitch = 0; #declare Roll = 0; #declare RotorTurn = 20;
#switch (View)
  #case (1) #declare Yaw = 0;    #declare Pitch = -3; #break
  #case (2) #declare Yaw = 52;   #declare Pitch = -6; #declare RotorTurn = 50; #break
  #case (3) #declare Yaw = -138; #declare Pitch = -2; #declare Roll = 12; #declare RotorTurn = 75; #break
#end
#declare CameraTarget = <0, 0, 0>;
#declare CameraDistance = 116;
#declare CameraPitch = 7;
// The attack helicopter's view angle (16 degrees over 720 pixels) widened
// to this scene's frame, 760 pixels wide in gen_solids: at the same
// distance a pixel would keep its size.
#declare CameraAngle = 2 * degrees(atan(tan(radians(8)) * 760 / 720));
#include "daylight.inc"
#include "machines.inc"
#include "rotorcraft.inc"

#declare Colour = srgb <0.245, 0.26, 0.2>;
#declare Paint = WornPaint(Colour, 1.0, 0.9)

// Windshield, cockpit and cabin windows, the doors and the ramp's outline.
#macro CabinWindows() (Inside(-4.4, 3.9, 2.45, 2.95) * ((x - 3.4) / 1.55 - floor((x - 3.4) / 1.55) < 0.32)) #end
#declare Marks = function {
  max(Sooted(0.7 * SootStreak(x, y, -7.1, 4.1, 1.5, 0.5)),
    max(max((x > 7.05) & (x < 7.9) & (y > 2.3) & (y < 3.45) & (abs(z) > 0.06) & ((abs(z) < 0.82) | (abs(z) > 0.92)), Inside(5.7, 6.95, 2.2, 3.35) + Inside(6.3, 7.2, 1.0, 1.9) + CabinWindows()),
        0.25 * (Outline(4.3, 5.3, 0.95, 3.3) + Outline(-8.3, -5.2, 0.9, 2.6) + Outline(-2.8, -1.6, 1.0, 2.9))))
}
#declare Skin = MarkedSkin(Marks, Paint, Colour)

#declare Body = Loft(
  array[9] { <8.05, 1.7, 2.4>, <7.75, 1.1, 3.2>, <7.0, 0.9, 3.7>, <6.0, 0.85, 3.9>, <-4.0, 0.85, 3.9>,
             <-5.6, 1.25, 3.9>, <-7.1, 2.3, 3.9>, <-7.95, 2.95, 3.85>, <-8.15, 3.15, 3.75> },
  array[9] { <0.2, 2.2, 2.2>, <0.95, 2.5, 3>, <1.5, 3, 4>, <1.8, 4, 5>, <1.85, 5, 6>,
             <1.82, 5, 5>, <1.65, 4.4, 4.4>, <1.25, 4, 4>, <0.4, 2.6, 2.6> },
  4, 40)
// Pylons: the forward one over the cockpit, the tall aft one over the
// engines, the drive-shaft fairing along the roof between them.
#declare Pylons = union {
  Loft(array[5] { <7.6, 3.3, 3.6>, <7.0, 3.3, 4.5>, <5.6, 3.3, 4.85>, <4.6, 3.3, 4.6>, <3.6, 3.3, 4.0> },
       array[5] { <0.3, 2.6, 3>, <0.7, 2.8, 3>, <0.85, 3, 3>, <0.8, 3, 3>, <0.4, 2.6, 3> }, 4, 24)
  Loft(array[6] { <-1.8, 3.5, 3.95>, <-3.6, 3.5, 5.0>, <-5.6, 3.5, 6.1>, <-7.3, 3.5, 6.2>, <-8.3, 3.5, 5.6>, <-8.6, 3.5, 4.6> },
       array[6] { <0.5, 2.6, 3>, <0.9, 3, 3>, <0.95, 3.2, 3>, <0.92, 3.2, 3>, <0.8, 2.8, 3>, <0.4, 2.6, 3> }, 4, 24)
  Loft(array[3] { <4.0, 3.6, 4.2>, <0.0, 3.6, 4.25>, <-2.5, 3.6, 4.2> },
       array[3] { <0.35, 2.4, 3>, <0.35, 2.4, 3>, <0.35, 2.4, 3> }, 3, 16)
  // Twin turbines on the flanks of the aft pylon.
  #for (S, -1, 1, 2)
    object {
      Loft(array[5] { <-3.3, 3.85, 4.35>, <-3.6, 3.7, 4.55>, <-5.4, 3.7, 4.6>, <-6.8, 3.75, 4.5>, <-7.1, 3.85, 4.4> },
           array[5] { <0.22, 2.4, 2.4>, <0.42, 2.4, 2.4>, <0.45, 2.4, 2.4>, <0.4, 2.4, 2.4>, <0.3, 2.4, 2.4> }, 4, 24)
      translate z * 1.55 * S
    }
    sphere { 0, 0.3 scale <0.3, 1, 1> translate <-3.45, 4.12, 1.55 * S> texture { DarkMetal } }
    Exhaust(<-6.9, 4.12, 1.55 * S>, <-7.4, 4.12, 1.58 * S>, 0.26)
    cylinder { <-4.2, 3.8, 1.0 * S>, <-4.2, 3.95, 1.55 * S>, 0.12 }
    cylinder { <-6.2, 3.8, 1.0 * S>, <-6.2, 3.95, 1.55 * S>, 0.12 }
  #end
  texture { Skin }
}
#declare Sponsons = union {
  #for (S, -1, 1, 2)
    object {
      Loft(array[5] { <4.4, 0.95, 1.9>, <3.4, 0.85, 2.2>, <-3.0, 0.85, 2.2>, <-4.6, 0.95, 2.0>, <-5.3, 1.05, 1.85> },
           array[5] { <0.1, 2.6, 3>, <0.5, 3, 3>, <0.55, 3, 3>, <0.45, 3, 3>, <0.1, 2.6, 3> }, 4, 20)
      translate z * 1.85 * S
    }
  #end
  texture { Skin }
}
#declare Gear = union {
  #for (S, -1, 1, 2)
    cylinder { <4.8, 0.95, 1.2 * S>, <4.8, 0.4, 1.35 * S>, 0.09 texture { DarkMetal } }
    Wheel(<4.8, 0.4, 1.45 * S>, 0.4, 0.25)
    cylinder { <-4.1, 0.95, 2.0 * S>, <-4.1, 0.42, 2.1 * S>, 0.1 texture { DarkMetal } }
    Wheel(<-4.1, 0.42, 2.2 * S>, 0.42, 0.28)
  #end
  // Hook well under the cabin, aerials.
  box { <-0.6, 0.8, -0.4>, <0.4, 0.86, 0.4> texture { DarkMetal } }
  cylinder { <1.5, 3.85, 0>, <1.2, 4.6, 0>, 0.02 texture { DarkMetal } }
}

#declare BladeColour = <0.03, 0.032, 0.03>;
#declare Rotors = union {
  union {
    RotorHead(3, 1.2, RotorTurn)
    object { RotorBlur(9.15, 3, RotorTurn, BladeColour) }
    translate <6.3, 5.05, 0>
  }
  union {
    RotorHead(3, 1.2, -RotorTurn)
    object { RotorBlur(9.15, 3, -RotorTurn + 60, BladeColour) scale <1, 1, -1> }
    translate <-6.7, 6.5, 0>
  }
}

union {
  object { Body texture { Skin } }
  object { Pylons }
  object { Sponsons }
  object { Gear }
  object { Rotors }
  translate <0.0, -3.0, 0>
  rotate x * Roll
  rotate z * Pitch
  rotate y * Yaw
}
