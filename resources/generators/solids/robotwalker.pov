// Four-legged walking machine, generic and unmarked: an armoured hull slung
// between four high-kneed legs, a sensor turret with twin guns in front,
// rams at every knee. Front towards +x, feet on y = 0; about 6 m tall and
// 10 m across the feet.
#ifndef (View) #declare View = 1; #end
// Pose: each leg's swing about its hip (degrees, + forward) and its foot's
// lift, the hull's height and the turret's turn.
#declare Yaw = 4; #declare HullY = 3.9; #declare TurretTurn = 0; #declare GunLift = 0;
#declare Swing = array[4] { 0, 0, 0, 0 };   // front left, front right, rear left, rear right
#declare Lift = array[4] { 0, 0, 0, 0 };
#switch (View)
  #case (1) #declare Yaw = 4; #break
  #case (2) #declare Yaw = 36; #declare Swing = array[4] { 16, -8, -6, 12 }; #declare Lift = array[4] { 0.9, 0, 0, 0 };
            #declare TurretTurn = -10; #declare GunLift = 4; #break
  #case (3) #declare Yaw = -142; #declare Swing = array[4] { -10, 14, 12, -8 }; #declare Lift = array[4] { 0, 0, 0, 0.8 };
            #declare TurretTurn = 18; #break
  #case (4) #declare Yaw = 64; #declare HullY = 3.6; #declare Swing = array[4] { 8, 12, -12, -4 }; #declare Lift = array[4] { 0, 0.7, 0, 0 };
            #declare TurretTurn = -34; #declare GunLift = 8; #break
#end
#declare CameraTarget = <0, 0, 0>;
#declare CameraDistance = 60;
#declare CameraPitch = 7;
#declare CameraAngle = 12.35;
#include "daylight.inc"
#include "robot.inc"

#declare Paint = WornPaint(srgb <0.50, 0.46, 0.37>, 0.05)
#declare DarkPaint = WornPaint(srgb <0.22, 0.22, 0.2>, 0.04)
#declare LegPaint = DustyPaint(srgb <0.50, 0.46, 0.37>, 0.07, 2.0)

#declare FemurLength = 3.0; #declare TibiaLength = 4.4; #declare PadY = 0.35;

// Femur from the knee (y 0) to the hip (top), tibia from the foot (y 0) to
// the knee (top): armoured beams over dark struts.
#declare Femur = union {
  object { Block(<-0.32, 0.2, -0.34>, <0.38, FemurLength - 0.3, 0.34>, 0.1) }
  object { Plate(<0.3, 0.6, -0.26>, <0.48, FemurLength - 0.7, 0.26>, 0.06) }
  texture { Paint }
}
#declare Tibia = union {
  cylinder { 0, y * TibiaLength, 0.16 texture { JointMetal } }
  prism { linear_sweep linear_spline -0.28, 0.28, 5,
          <-0.18, 0.8>, <0.2, 0.8>, <0.4, TibiaLength - 0.2>, <-0.4, TibiaLength - 0.2>, <-0.18, 0.8>
          rotate x * -90 }
  object { Block(<-0.45, TibiaLength - 0.7, -0.38>, <0.45, TibiaLength + 0.3, 0.38>, 0.14) }
  #for (K, 0, 3)
    box { <0.24 + K * 0.03, 1.4 + K * 0.5, -0.3>, <0.3 + K * 0.03, 1.6 + K * 0.5, 0.3> texture { DarkPaint } }
  #end
  texture { LegPaint translate -y * PadY }
}
#declare Pad = union {
  cylinder { <0, -PadY, 0>, <0, -PadY + 0.22, 0>, 0.55 texture { DarkPaint } }
  cone { <0, -PadY + 0.2, 0>, 0.5, <0, 0.1, 0>, 0.22 texture { LegPaint translate -y * PadY } }
  sphere { 0, 0.22 texture { JointMetal } }
}

// A leg in its own plane: hip at the origin, the foot Reach out along +x
// and Drop below, lifted by L.
#macro Leg(Reach, Drop, L)
  #local H = <0, 0, 0>;
  #local Foot = <Reach, -Drop + PadY + L, 0>;
  #local Knee = KneeOf(H, Foot, FemurLength, TibiaLength, 1);
  union {
    object { Pad translate Foot }
    object { Tibia Along(Foot, Knee, z) }
    object { Femur Along(Knee, H, z) }
    object { Axle(Knee, 0.34, 0.42) }
    // Hip drive: a drum turning the leg, and the knee's ram.
    cylinder { <0, -0.6, 0>, <0, 0.6, 0>, 0.55 texture { DarkPaint } }
    object { Axle(H, 0.38, 0.5) }
    Ram(OnPart(Knee, H, <0.55, 1.9, 0>), OnPart(Foot, Knee, <0.55, TibiaLength - 1.1, 0>), 0.13, Paint)
    Ram(OnPart(Knee, H, <-0.5, 2.1, 0>), OnPart(Knee, H, <-0.5, 0.45, 0>), 0.09, DarkPaint)
  }
#end

// Hull: a flat armoured lozenge, side sponsons over the hips, the engine
// deck with its grilles behind, hatches and rails on top.
#declare Hull = union {
  intersection {
    box { <-3.0, -0.9, -1.6>, <2.6, 0.9, 1.6> }
    plane { vnormalize(<1, 1, 0>), 2.55 }
    plane { vnormalize(<1, -1, 0>), 2.4 }
    plane { vnormalize(<-1, 1, 0>), 2.75 }
    plane { vnormalize(<-1, -1, 0>), 2.5 }
    plane { vnormalize(<0, 1, 1>), 2.0 }
    plane { vnormalize(<0, 1, -1>), 2.0 }
    plane { vnormalize(<0, -1, 1>), 1.35 }
    plane { vnormalize(<0, -1, -1>), 1.35 }
  }
  #for (S, -1, 1, 2)
    object { Plate(<-2.6, -0.5, 0>, <2.2, 0.45, 0.16>, 0.08) translate z * 1.55 * S }
    #for (K, 0, 5)
      sphere { <-2.3 + K * 0.85, 0.36, 1.72 * S>, 0.045 texture { JointMetal } }
    #end
  #end
  // Raised superstructure along the deck.
  object { Block(<-2.4, 0.6, -0.95>, <1.3, 1.25, 0.95>, 0.2) }
  // Engine grilles and exhausts at the back.
  #for (K, 0, 6)
    box { <-2.35 + K * 0.22, 1.2, -0.7>, <-2.25 + K * 0.22, 1.28, 0.7> texture { JointMetal } }
  #end
  #for (S, -1, 1, 2)
    difference {
      cylinder { <-2.9, 0.2, 0.8 * S>, <-3.4, 0.35, 0.8 * S>, 0.22 }
      cylinder { <-2.8, 0.2, 0.8 * S>, <-3.5, 0.36, 0.8 * S>, 0.15 }
      texture { JointMetal }
    }
  #end
  // Hatches and a rail on the deck.
  cylinder { <0.2, 1.2, 0.45>, <0.2, 1.32, 0.45>, 0.32 }
  cylinder { <-0.8, 1.2, -0.4>, <-0.8, 1.3, -0.4>, 0.28 }
  #for (S, -1, 1, 2)
    cylinder { <-2.2, 1.05, 1.25 * S>, <0.9, 1.05, 1.25 * S>, 0.03 texture { JointMetal } }
    cylinder { <-2.2, 0.8, 1.25 * S>, <-2.2, 1.05, 1.25 * S>, 0.03 texture { JointMetal } }
    cylinder { <0.9, 0.8, 1.25 * S>, <0.9, 1.05, 1.25 * S>, 0.03 texture { JointMetal } }
  #end
  cylinder { <-2.0, 1.2, -0.8>, <-2.2, 3.2, -0.8>, 0.02 texture { JointMetal } }
  texture { Paint }
}

// Sensor turret: a wedge head with a wide lens, two guns below.
#declare Turret = union {
  cylinder { <0, -0.3, 0>, <0, 0.1, 0>, 0.75 texture { DarkPaint } }
  intersection {
    box { <-0.9, 0, -0.85>, <1.3, 0.9, 0.85> }
    plane { vnormalize(<1, 0.9, 0>), 1.0 }
    plane { vnormalize(<0, 1, 1>), 1.1 }
    plane { vnormalize(<0, 1, -1>), 1.1 }
  }
  box { <0.85, 0.35, -0.55>, <1.0, 0.55, 0.55> texture { Lens } rotate z * -4 }
  sphere { <0.95, 0.2, 0.65>, 0.09 texture { Lens } }
  #for (S, -1, 1, 2)
    union {
      object { Block(<-0.2, -0.2, -0.2>, <0.9, 0.2, 0.2>, 0.05) }
      cylinder { <0.8, 0, 0>, <2.6, 0, 0>, 0.08 texture { JointMetal } }
      cylinder { <2.3, 0, 0>, <2.7, 0, 0>, 0.12 texture { JointMetal } }
      rotate z * GunLift
      translate <0.9, 0.15, 1.0 * S>
      texture { DarkPaint }
    }
  #end
  texture { Paint }
  rotate y * TurretTurn
}

// Legs at the hull's corners, each splayed out diagonally.
#declare Corner = array[4] { <1.7, 0, 1.5>, <1.7, 0, -1.5>, <-1.9, 0, 1.5>, <-1.9, 0, -1.5> };
#declare Splay = array[4] { 40, -40, 140, -140 };
union {
  object { Hull translate y * HullY }
  object { Turret translate <2.3, HullY + 0.75, 0> }
  #for (K, 0, 3)
    object { Leg(2.7, HullY, Lift[K])
             rotate y * (Swing[K] * (Corner[K].z > 0 ? 1 : -1) - Splay[K])
             translate Corner[K] + y * HullY }
  #end
  translate <0, -3.0, 0>
  rotate y * Yaw
}
