// Attack helicopter of a second type, generic and unmarked: narrow body
// with a stepped tandem cockpit of flat armoured panes, turbines in side
// nacelles with down-turned exhausts, stub wings with rocket pods and
// missile racks, a turret cannon under the nose, five-blade main rotor and
// a scissor tail rotor, fixed tail-wheel gear. Nose towards +x, wheels on
// y = 0; about 17 m long.
#ifndef (View) #declare View = 1; #end
#declare Yaw = 0; #declare Pitch = 0; #declare Roll = 0; #declare RotorTurn = 20;
#switch (View)
  #case (1) #declare Yaw = 0;    #declare Pitch = -5; #break
  #case (2) #declare Yaw = 36;   #declare Pitch = -8; #declare RotorTurn = 48; #break
  #case (3) #declare Yaw = 22;   #declare Pitch = -9; #declare Roll = 26; #declare RotorTurn = 30; #break
  #case (4) #declare Yaw = -140; #declare Pitch = -3; #declare RotorTurn = 8; #break
#end
#declare CameraTarget = <0, 0, 0>;
// Further than the attack helicopter's 70: the larger machine fills a
// view about as much as it does.
#declare CameraDistance = 82;
#declare CameraPitch = 6;
// The attack helicopter's view angle (16 degrees over 720 pixels) widened
// to this scene's frame, 760 pixels wide in gen_solids: at the same
// distance a pixel would keep its size.
#declare CameraAngle = 2 * degrees(atan(tan(radians(8)) * 760 / 720));
#include "daylight.inc"
#include "machines.inc"
#include "rotorcraft.inc"

#declare Colour = srgb <0.3, 0.315, 0.285>;
#declare Paint = WornPaint(Colour, 0.85, 0.75)
#declare PodPaint = WornPaint(Colour * 0.85, 0.9, 0.5)

#declare Marks = function { max(Sooted(0.8 * SootStreak(x, y, -2.0, 2.15, 2.5, 0.45)), 0.25 * (Outline(-1.6, -0.3, 0.95, 1.9) + Outline(4.6, 5.7, 0.9, 1.55) + Outline(1.0, 2.2, 1.0, 2.0))) }
#declare Skin = MarkedSkin(Marks, Paint, Colour)
// Flat armoured panes in heavy frames.
#declare Framed = texture {
  function { x / 0.55 - floor(x / 0.55) }
  texture_map { [0.0 Paint] [0.1 Paint] [0.1 Canopy] [1.0 Canopy] }
}

#declare Body = Loft(
  array[13] { <6.65, 1.05, 1.35>, <6.3, 0.85, 1.7>, <5.5, 0.7, 1.92>, <4.5, 0.65, 2.05>, <3.4, 0.65, 2.3>,
              <2.0, 0.7, 2.6>, <0.0, 0.75, 2.7>, <-2.0, 0.9, 2.65>, <-3.6, 1.45, 2.55>, <-5.5, 1.75, 2.45>,
              <-8.8, 1.9, 2.4>, <-9.6, 1.95, 2.4>, <-9.95, 2.05, 2.35> },
  array[13] { <0.1, 2.2, 2.2>, <0.42, 2.4, 2.4>, <0.58, 2.6, 3>, <0.64, 2.8, 3.4>, <0.72, 3, 3.6>,
              <0.82, 3.4, 3.8>, <0.86, 3.6, 4>, <0.8, 3.4, 3.6>, <0.55, 2.6, 2.6>, <0.36, 2.4, 2.4>,
              <0.24, 2.4, 2.4>, <0.2, 2.4, 2.4>, <0.06, 2.2, 2.2> },
  4, 40)
// Stepped cockpit: the gunner in front and low, the pilot behind and high,
// few and flat panes (a faceted loft).
#declare Cockpit = union {
  Loft(array[5] { <6.35, 1.55, 1.75>, <6.05, 1.55, 2.1>, <5.4, 1.55, 2.32>, <4.8, 1.55, 2.3>, <4.55, 1.55, 2.15> },
       array[5] { <0.4, 6, 2>, <0.52, 6, 2>, <0.58, 6, 2>, <0.6, 6, 2>, <0.6, 6, 2> }, 2, 10)
  Loft(array[5] { <4.5, 1.9, 2.35>, <4.15, 1.9, 2.78>, <3.5, 1.9, 2.95>, <2.85, 1.9, 2.9>, <2.5, 1.9, 2.7> },
       array[5] { <0.55, 6, 2>, <0.64, 6, 2>, <0.68, 6, 2>, <0.7, 6, 2>, <0.7, 6, 2> }, 2, 10)
  texture { Framed }
}
// Turbine nacelles on the shoulders, their intakes and the suppressed
// exhausts turned down; the fairing over the gearbox between them.
#declare Deck = union {
  Loft(array[5] { <2.4, 2.5, 2.7>, <1.4, 2.5, 3.25>, <-0.6, 2.5, 3.35>, <-2.4, 2.5, 3.0>, <-3.6, 2.5, 2.6> },
       array[5] { <0.4, 2.4, 4>, <0.52, 2.8, 4>, <0.52, 3, 4>, <0.42, 2.8, 4>, <0.2, 2.4, 4> }, 4, 24)
  #for (S, -1, 1, 2)
    object {
      Loft(array[5] { <1.95, 2.55, 3.05>, <1.6, 2.45, 3.25>, <0.0, 2.45, 3.3>, <-1.5, 2.5, 3.2>, <-1.9, 2.6, 3.1> },
           array[5] { <0.25, 2.4, 2.4>, <0.36, 2.4, 2.4>, <0.38, 2.4, 2.4>, <0.34, 2.4, 2.4>, <0.26, 2.4, 2.4> }, 4, 24)
      translate z * 0.82 * S
    }
    sphere { 0, 0.24 scale <0.3, 1, 1> translate <2.02, 2.8, 0.82 * S> texture { DarkMetal } }
    Exhaust(<-1.6, 2.75, 0.95 * S>, <-2.15, 2.2, 1.15 * S>, 0.22)
  #end
  texture { Skin }
}
#declare Wings = union {
  #for (S, -1, 1, 2)
    union {
      object { Surface(array[5] { <0.75, 0.7>, <0.45, 2.75>, <-0.6, 2.75>, <-0.95, 0.7>, <0.75, 0.7> }, 0.08) }
      cylinder { <0.75, 0, 0.7>, <0.45, 0, 2.75>, 0.08 }
      Pylon(<0.05, -0.05, 1.55>, 0.28, 1.0, Paint)
      Pylon(<-0.05, -0.05, 2.45>, 0.28, 1.0, Paint)
      RocketPod(<0.15, -0.58, 1.55>, 2.0, 0.26, PodPaint)
      // A rack of four anti-tank missile tubes.
      #for (K, 0, 3)
        cylinder { <-1.0, 0, 0>, <1.1, 0, 0>, 0.085
                   translate <0.0, -0.45 - 0.19 * floor(K / 2), 2.35 + 0.19 * mod(K, 2)> texture { PodPaint } }
      #end
      rotate x * 6
      scale <1, 1, S>
      translate y * 1.8
    }
  #end
  texture { Paint }
}
#declare Tail = union {
  prism { linear_sweep linear_spline -0.14, 0.14, 6,
          <-8.6, 2.1>, <-9.95, 2.15>, <-10.7, 4.6>, <-10.25, 4.7>, <-9.45, 2.9>, <-8.6, 2.1>
          rotate x * -90 }
  object { Surface(array[5] { <-8.1, -1.5>, <-8.3, 1.5>, <-9.0, 1.5>, <-9.0, -1.5>, <-8.1, -1.5> }, 0.05) translate y * 2.55 }
  texture { Skin }
}
#declare Details = union {
  // Turret cannon under the nose, the sensor ball on the nose.
  sphere { <5.5, 0.5, 0>, 0.3 texture { Paint } }
  union {
    cylinder { <5.5, 0.45, 0>, <7.5, 0.38, 0>, 0.06 }
    cylinder { <5.6, 0.45, 0>, <6.3, 0.42, 0>, 0.13 }
    texture { DarkMetal }
  }
  sphere { <6.62, 1.2, 0>, 0.28 texture { DarkMetal } }
  sphere { 0, 0.22 scale <0.6, 1, 1> translate <6.95, 1.22, 0> texture { Canopy } }
  #for (S, -1, 1, 2)
    cylinder { <3.9, 0.85, 0.5 * S>, <3.7, 0.4, 1.25 * S>, 0.08 texture { DarkMetal } }
    cylinder { <4.5, 0.75, 0.5 * S>, <3.7, 0.4, 1.25 * S>, 0.06 texture { DarkMetal } }
    Wheel(<3.7, 0.4, 1.3 * S>, 0.4, 0.22)
  #end
  cylinder { <-8.0, 1.95, 0>, <-8.3, 0.28, 0>, 0.08 texture { DarkMetal } }
  Wheel(<-8.3, 0.26, 0>, 0.26, 0.14)
}

#declare BladeColour = <0.03, 0.032, 0.03>;
#declare MainRotor = union {
  RotorHead(5, 1.1, RotorTurn)
  object { RotorBlur(8.6, 5, RotorTurn, BladeColour) }
  rotate z * -4
  translate <0.2, 3.9, 0>
}
#declare TailRotor = union {
  object { RotorBlur(1.9, 4, RotorTurn, BladeColour) }
  cylinder { <0, 0, 0>, <0, 0.35, 0>, 0.15 texture { DarkMetal } }
  rotate x * 90
  translate <-10.45, 3.8, -0.35>
}

union {
  object { Body texture { Skin } }
  object { Cockpit }
  object { Deck }
  object { Wings }
  object { Tail }
  object { Details }
  object { MainRotor }
  object { TailRotor }
  translate <1.8, -2.3, 0>
  rotate x * Roll
  rotate z * Pitch
  rotate y * Yaw
}
