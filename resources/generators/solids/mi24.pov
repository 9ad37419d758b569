// Heavy gunship, generic and unmarked: stepped double bubble canopy over
// the gunner and the pilot, a troop cabin behind, big drooping stub wings
// with pylons, five-blade main rotor, tail rotor on the left of the fin,
// retractable gear. Nose towards +x, wheels on y = 0; about 17.5 m long.
#ifndef (View) #declare View = 1; #end
#declare Yaw = 0; #declare Pitch = 0; #declare Roll = 0; #declare RotorTurn = 20;
#declare Spinning = 1; #declare GearDown = 0;
#switch (View)
  #case (1) #declare Yaw = 0;    #declare Pitch = -5; #break
  #case (2) #declare Yaw = 34;   #declare Pitch = -7; #declare RotorTurn = 50; #break
  #case (3) #declare Yaw = -138; #declare Pitch = -3; #declare RotorTurn = 10; #break
  #case (4) #declare Yaw = 16;   #declare Pitch = -8; #declare Roll = -28; #declare RotorTurn = 35; #break
  #case (5) #declare Yaw = 58;   #declare Pitch = -15; #declare Roll = 9; #declare RotorTurn = 62; #break
  #case (6) #declare Yaw = 72;   #declare Pitch = 4;  #declare RotorTurn = 4; #declare GearDown = 1; #break
  #case (7) #declare Yaw = 28;   #declare Pitch = 0;  #declare RotorTurn = 14; #declare Spinning = 0; #declare GearDown = 1; #break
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

#declare Green = srgb <0.27, 0.3, 0.19>;
#declare Camo = Camouflage(Green, srgb <0.47, 0.39, 0.27>, srgb <0.5, 0.57, 0.6>, 1.05);
#declare Paint = WornSkin(Camo, Green, 1.05, 0.9)
#declare PodPaint = WornPaint(Green * 0.75, 0.9, 0.5)

// Cabin windows, the doors' outlines and the gear doors, on the skin.
#declare Marks = function {
  max(Sooted(0.85 * SootStreak(x, y, -2.7, 2.75, 3.5, 0.45)),
    max(Inside(1.0, 1.5, 1.85, 2.3) + Inside(0.2, 0.7, 1.85, 2.3) + Inside(-0.6, -0.1, 1.85, 2.3),
        0.25 * (Outline(-1.1, 2.1, 0.8, 2.5) + Outline(3.3, 4.3, 1.4, 2.45) + Outline(-3.6, -2.4, 1.3, 2.2))))
}
#declare Skin = MarkedSkin(Marks, Paint, Green)
// Framed glass: the panes' frames every 0.45 m along the canopy.
#declare Framed = texture {
  function { x / 0.45 - floor(x / 0.45) }
  texture_map { [0.0 Paint] [0.07 Paint] [0.07 Canopy] [1.0 Canopy] }
}

#declare Body = Loft(
  array[13] { <7.45, 1.2, 1.45>, <7.05, 0.95, 1.9>, <6.2, 0.8, 2.1>, <5.2, 0.75, 2.25>, <4.3, 0.7, 2.5>,
              <3.1, 0.7, 2.72>, <1.4, 0.72, 2.82>, <-1.5, 0.78, 2.82>, <-3.0, 1.18, 2.78>, <-4.6, 1.78, 2.74>,
              <-6.6, 2.06, 2.7>, <-9.8, 2.26, 2.7>, <-10.3, 2.32, 2.64> },
  array[13] { <0.1, 2.2, 2.2>, <0.5, 2.4, 2.4>, <0.74, 2.6, 2.8>, <0.84, 2.8, 3.2>, <0.95, 3, 3.6>,
              <1.05, 3.4, 4>, <1.1, 3.6, 4.4>, <1.1, 3.6, 4.4>, <0.96, 3.2, 3.6>, <0.6, 2.6, 2.6>,
              <0.36, 2.4, 2.4>, <0.24, 2.4, 2.4>, <0.08, 2.2, 2.2> },
  4, 40)
// The gunner's bubble in front and low, the pilot's behind and higher.
#declare Canopies = union {
  Loft(array[5] { <7.05, 1.5, 1.7>, <6.7, 1.5, 2.3>, <6.1, 1.5, 2.55>, <5.5, 1.5, 2.45>, <5.2, 1.5, 2.25> },
       array[5] { <0.3, 2.2, 2>, <0.56, 2.3, 2>, <0.7, 2.5, 2>, <0.72, 2.5, 2>, <0.6, 2.3, 2> }, 4, 28)
  Loft(array[5] { <5.0, 2.0, 2.3>, <4.6, 2.0, 2.95>, <4.0, 2.0, 3.12>, <3.35, 2.0, 3.0>, <3.05, 2.0, 2.75> },
       array[5] { <0.4, 2.2, 2>, <0.72, 2.3, 2>, <0.82, 2.5, 2>, <0.8, 2.5, 2>, <0.7, 2.3, 2> }, 4, 28)
  texture { Framed }
}
// Engine deck: two turbines side by side with round intakes in front and
// the exhausts turned out to the sides at the back.
#declare Deck = union {
  Loft(array[6] { <3.4, 2.6, 2.85>, <2.6, 2.6, 3.4>, <1.0, 2.6, 3.62>, <-1.4, 2.6, 3.6>, <-3.4, 2.6, 3.25>, <-4.8, 2.6, 2.75> },
       array[6] { <0.6, 2.4, 4>, <0.95, 2.8, 4>, <1.02, 3.2, 4>, <1.0, 3.2, 4>, <0.75, 2.8, 4>, <0.35, 2.4, 4> }, 4, 28)
  #for (S, -1, 1, 2)
    union {
      cylinder { <2.2, 3.2, 0.68 * S>, <2.9, 3.2, 0.68 * S>, 0.36 }
      sphere { <2.9, 3.2, 0.68 * S>, 0.36 scale <0.5, 1, 1> translate x * 1.45 }
      texture { Paint }
    }
    sphere { <3.09, 3.2, 0.68 * S>, 0.26 scale <0.35, 1, 1> translate x * 2.0 texture { DarkMetal } }
    Exhaust(<-2.3, 3.15, 0.85 * S>, <-2.8, 3.05, 1.35 * S>, 0.3)
  #end
  texture { Skin }
}
// Stub wings with their anhedral, two pylons and a pod each side, and the
// rails at the tips.
#declare Wings = union {
  #for (S, -1, 1, 2)
    union {
      object { Surface(array[5] { <0.7, 0.9>, <0.3, 3.4>, <-0.75, 3.4>, <-1.05, 0.9>, <0.7, 0.9> }, 0.09) }
      cylinder { <0.7, 0, 0.9>, <0.3, 0, 3.4>, 0.09 }
      Pylon(<0, -0.05, 1.9>, 0.32, 1.1, Paint)
      Pylon(<-0.1, -0.05, 2.8>, 0.32, 1.1, Paint)
      RocketPod(<0.1, -0.62, 1.9>, 2.2, 0.26, PodPaint)
      RocketPod(<0.0, -0.62, 2.8>, 2.2, 0.26, PodPaint)
      box { <-0.7, -0.42, 3.36>, <0.4, 0.02, 3.44> texture { PodPaint } }
      cylinder { <-0.8, -0.45, 3.3>, <0.7, -0.45, 3.3>, 0.07 texture { PodPaint } }
      cylinder { <-0.8, -0.45, 3.5>, <0.7, -0.45, 3.5>, 0.07 texture { PodPaint } }
      rotate x * 14
      scale <1, 1, S>
      translate y * 1.95
    }
  #end
  texture { Paint }
}
#declare Tail = union {
  prism { linear_sweep linear_spline -0.15, 0.15, 6,
          <-8.9, 2.4>, <-10.35, 2.45>, <-11.2, 5.2>, <-10.7, 5.3>, <-9.8, 3.2>, <-8.9, 2.4>
          rotate x * -90 }
  object { Surface(array[5] { <-8.0, 0>, <-8.3, 1.6>, <-9.0, 1.6>, <-9.2, 0>, <-8.0, 0> }, 0.05) translate y * 2.48 }
  object { Surface(array[5] { <-8.0, 0>, <-8.3, -1.6>, <-9.0, -1.6>, <-9.2, 0>, <-8.0, 0> }, 0.05) translate y * 2.48 }
  texture { Skin }
}
#declare Details = union {
  // Chin turret with its gun, the sensor pods beside the nose.
  sphere { <6.6, 0.78, 0>, 0.34 texture { Paint } }
  cylinder { <6.7, 0.72, 0>, <7.9, 0.66, 0>, 0.045 texture { DarkMetal } }
  #for (S, -1, 1, 2)
    sphere { 0, 0.16 scale <1.8, 1, 1> translate <6.5, 1.05, 0.55 * S> texture { DarkMetal } }
  #end
  cylinder { <7.3, 1.4, 0.35>, <8.2, 1.4, 0.35>, 0.02 texture { DarkMetal } }
  #if (GearDown)
    cylinder { <5.6, 0.9, 0>, <5.75, 0.35, 0>, 0.07 texture { DarkMetal } }
    Wheel(<5.75, 0.3, 0.2>, 0.3, 0.16)
    Wheel(<5.75, 0.3, -0.2>, 0.3, 0.16)
    #for (S, -1, 1, 2)
      cylinder { <-1.3, 0.9, 0.9 * S>, <-1.55, 0.42, 1.45 * S>, 0.09 texture { DarkMetal } }
      cylinder { <-0.6, 1.2, 1.0 * S>, <-1.55, 0.42, 1.45 * S>, 0.06 texture { DarkMetal } }
      Wheel(<-1.55, 0.42, 1.45 * S>, 0.42, 0.26)
    #end
    cylinder { <-9.6, 2.35, 0>, <-9.6, 1.4, 0>, 0.06 texture { DarkMetal } }
    sphere { <-9.6, 1.38, 0>, 0.1 texture { DarkMetal } }
  #end
}

#declare BladeColour = <0.03, 0.032, 0.03>;
#declare MainRotor = union {
  RotorHead(5, 1.15, RotorTurn)
  #if (Spinning)
    object { RotorBlur(8.65, 5, RotorTurn, BladeColour) }
  #else
    #for (K, 0, 4) object { StoppedBlade(8.65, 0.58, BladeColour) rotate y * (K * 72 + RotorTurn) } #end
  #end
  rotate z * -4
  translate <0.3, 4.25, 0>
}
#declare TailRotor = union {
  #if (Spinning)
    object { RotorBlur(1.95, 3, RotorTurn, BladeColour) }
  #else
    #for (K, 0, 2) object { StoppedBlade(1.9, 0.3, BladeColour) rotate y * (K * 120 + RotorTurn) } #end
  #end
  cylinder { <0, 0, 0>, <0, -0.35, 0>, 0.15 texture { DarkMetal } }
  rotate x * 90
  translate <-10.85, 4.45, 0.42>
}

union {
  object { Body texture { Skin } }
  object { Canopies }
  object { Deck }
  object { Wings }
  object { Tail }
  object { Details }
  object { MainRotor }
  object { TailRotor }
  translate <1.9, -2.5, 0>
  rotate x * Roll
  rotate z * Pitch
  rotate y * Yaw
}
