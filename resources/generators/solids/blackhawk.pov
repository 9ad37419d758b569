// Twin-turbine utility helicopter, generic and unmarked: long cabin with
// sliding doors, four-blade main rotor, tail rotor on a canted pylon,
// fixed wheeled gear. Nose towards +x, wheels on y = 0; about 19.8 m long
// with the rotors turning.
#ifndef (View) #declare View = 1; #end
#declare Yaw = 0; #declare Pitch = 0; #declare Roll = 0; #declare RotorTurn = 20; #declare Spinning = 1;
#switch (View)
  #case (1) #declare Yaw = 0;    #declare Pitch = -4; #break
  #case (2) #declare Yaw = 36;   #declare Pitch = -6; #declare RotorTurn = 65; #break
  #case (3) #declare Yaw = 18;   #declare Pitch = -7; #declare Roll = -24; #declare RotorTurn = 40; #break
  #case (4) #declare Yaw = -142; #declare Pitch = -2; #declare RotorTurn = 5; #break
  #case (5) #declare Yaw = 48;   #declare Pitch = 1;  #declare RotorTurn = 30; #declare Spinning = 0; #break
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

#declare Colour = srgb <0.2, 0.225, 0.19>;
#declare Paint = WornPaint(Colour, 0.95, 0.8)

// Windshield, door windows and the outlines of the doors, on the skin.
#declare Marks = function {
  max(Sooted(0.8 * SootStreak(x, y, -3.4, 2.45, 3.0, 0.4)),
    max(max((x > 4.25) & (y > 1.3 - (x - 4.25) * 0.25) & (abs(z) > 0.05),
            Inside(3.0, 4.15, 1.38, 2.22) + Inside(1.05, 2.0, 1.42, 2.02) + Inside(-1.45, -0.55, 1.42, 2.02)),
        0.25 * (Outline(-2.2, 2.35, 0.5, 2.32) + Outline(2.85, 4.25, 0.55, 2.36) + Outline(-3.9, -2.9, 1.45, 2.1))))
}
#declare Skin = MarkedSkin(Marks, Paint, Colour)

#declare Body = Loft(
  array[13] { <6.0, 0.85, 1.15>, <5.7, 0.62, 1.58>, <5.0, 0.48, 2.06>, <3.9, 0.45, 2.44>, <2.4, 0.45, 2.52>,
              <-1.2, 0.48, 2.52>, <-2.7, 0.72, 2.46>, <-4.1, 1.4, 2.36>, <-5.6, 1.78, 2.32>, <-8.4, 1.96, 2.36>,
              <-9.5, 2.0, 2.44>, <-10.0, 2.08, 2.45>, <-10.15, 2.2, 2.4> },
  array[13] { <0.1, 2.2, 2.2>, <0.5, 2.4, 2.8>, <0.92, 2.8, 3.6>, <1.12, 3.6, 4.4>, <1.18, 4, 5>,
              <1.18, 4, 5>, <1.06, 3.6, 4>, <0.72, 3, 3>, <0.44, 2.6, 2.6>, <0.3, 2.4, 2.4>,
              <0.27, 2.4, 2.4>, <0.2, 2.4, 2.4>, <0.06, 2.2, 2.2> },
  4, 40)

// Upper deck over the cabin: transmission fairing, twin engines side by
// side behind the mast, their exhausts turned outwards.
#declare Deck = union {
  Loft(array[6] { <2.4, 2.3, 2.5>, <1.6, 2.3, 2.95>, <0.4, 2.3, 3.15>, <-1.2, 2.3, 3.1>, <-3.3, 2.3, 2.85>, <-4.4, 2.3, 2.45> },
       array[6] { <0.5, 2.4, 4>, <0.75, 3, 4>, <0.85, 3.5, 4>, <0.85, 3.5, 4>, <0.6, 3, 4>, <0.3, 2.6, 4> }, 4, 28)
  #for (S, -1, 1, 2)
    object {
      Loft(array[5] { <0.3, 2.55, 2.9>, <-0.2, 2.5, 3.2>, <-1.6, 2.5, 3.25>, <-2.8, 2.55, 3.1>, <-3.2, 2.65, 3.0> },
           array[5] { <0.22, 2.4, 2.4>, <0.42, 2.4, 2.4>, <0.44, 2.4, 2.4>, <0.36, 2.4, 2.4>, <0.28, 2.4, 2.4> }, 4, 24)
      translate z * 0.62 * S
    }
    Exhaust(<-2.9, 2.85, 0.6 * S>, <-3.55, 2.9, 1.0 * S>, 0.24)
    // Engine intakes.
    difference {
      sphere { <0.32, 2.87, 0.62 * S>, 0.24 scale <0.6, 1, 1> }
      sphere { <0.4, 2.87, 0.62 * S>, 0.19 scale <0.6, 1, 1> }
      texture { DarkMetal }
    }
  #end
  texture { Skin }
}

// Tail: the pylon canted a little off the centre line, the stabilator
// low across the back, the tail wheel under the boom.
#declare Tail = union {
  prism { linear_sweep linear_spline -0.16, 0.16, 6,
          <-8.9, 2.2>, <-10.15, 2.25>, <-11.05, 4.4>, <-10.65, 4.55>, <-9.75, 3.0>, <-8.9, 2.2>
          rotate x * -90 rotate x * 6 translate z * 0.05 }
  box { <-10.45, 2.55, -2.2>, <-9.6, 2.62, 2.2> rotate x * 2 }
  #for (S, -1, 1, 2) box { <-10.47, 2.35, 2.18 * S>, <-9.62, 2.85, 2.22 * S> } #end
  texture { Skin }
}
#macro ShearX(K) matrix <1, 0, 0, -K, 1, 0, 0, 0, 1, 0, 0, 0> #end
#declare Gear = union {
  #for (S, -1, 1, 2)
    cylinder { <2.7, 0.95, 0.9 * S>, <2.9, 0.42, 1.45 * S>, 0.09 texture { DarkMetal } }
    cylinder { <2.2, 0.7, 0.95 * S>, <2.9, 0.42, 1.4 * S>, 0.06 texture { DarkMetal } }
    Wheel(<2.9, 0.42, 1.45 * S>, 0.42, 0.24)
    // Steps and cabin door rails.
    box { <-2.2, 2.28, 1.16 * S>, <2.3, 2.34, 1.24 * S> texture { DarkMetal } }
  #end
  cylinder { <-8.1, 1.95, 0>, <-8.4, 0.3, 0>, 0.085 texture { DarkMetal } }
  cylinder { <-7.3, 1.9, 0>, <-8.3, 0.75, 0>, 0.05 texture { DarkMetal } }
  Wheel(<-8.4, 0.26, 0>, 0.26, 0.14)
  // Wire cutters over the cockpit roof and under the nose.
  box { <0, 0, -0.015>, <0.75, 0.045, 0.015> rotate z * 22 translate <3.6, 2.48, 0> texture { DarkMetal } }
  box { <0, -0.045, -0.015>, <0.7, 0, 0.015> rotate z * -18 translate <4.6, 0.5, 0> texture { DarkMetal } }
  // Aerials and the nose probe.
  box { <-3.8, 2.35, -0.02>, <-3.2, 2.95, 0.02> ShearX(0.4) texture { DarkMetal } }
  cylinder { <4.0, 0.45, 0>, <4.0, 0.1, 0>, 0.015 texture { DarkMetal } }
}

#declare BladeColour = <0.025, 0.027, 0.025>;
#declare MainRotor = union {
  RotorHead(4, 1.1, RotorTurn)
  #if (Spinning)
    object { RotorBlur(8.2, 4, RotorTurn, BladeColour) }
  #else
    #for (K, 0, 3) object { StoppedBlade(8.2, 0.53, BladeColour) rotate y * (K * 90 + RotorTurn + 45) } #end
  #end
  rotate z * -3
  translate <0.1, 3.55, 0>
}
#declare TailRotor = union {
  #if (Spinning)
    object { RotorBlur(1.68, 4, RotorTurn, BladeColour) }
  #else
    #for (K, 0, 3) object { StoppedBlade(1.62, 0.24, BladeColour) rotate y * (K * 90 + RotorTurn) } #end
  #end
  cylinder { <0, 0, 0>, <0, 0.3, 0>, 0.14 texture { DarkMetal } }
  rotate x * 90 rotate x * 20
  translate <-10.55, 4.1, -0.45>
}

union {
  object { Body texture { Skin } }
  object { Deck }
  object { Tail }
  object { Gear }
  object { MainRotor }
  object { TailRotor }
  translate <1.9, -2.2, 0>
  rotate x * Roll
  rotate z * Pitch
  rotate y * Yaw
}
