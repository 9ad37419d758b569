// Heavy two-legged war machine, generic and unmarked: an armoured hull with
// a cockpit slit and a sensor head, a rotary cannon on the right arm, a
// heavy gun on the left, a missile box on the right shoulder, hydraulic
// rams at knees and ankles. Front towards +x, feet on y = 0; about 11 m tall.
#ifndef (View) #declare View = 1; #end
// Pose: the hips' height and shift, each foot's ankle (x, lift, pitch),
// the hull's twist and lean, each arm's raise and the forearms' bend.
#declare Yaw = 30; #declare HipY = 5.85; #declare HipX = 0; #declare Twist = 0; #declare Lean = 0;
#declare FootL = <0.6, 0, 0>; #declare FootR = <-0.5, 0, 0>;
#declare RaiseL = 8; #declare RaiseR = 8; #declare BendL = 40; #declare BendR = 40;
#switch (View)
  #case (1) #declare Yaw = 32; #break
  #case (2) #declare Yaw = 8; #declare HipY = 5.6; #declare FootL = <2.0, 0, 0>; #declare FootR = <-1.9, 0.35, -14>;
            #declare HipX = 0.2; #declare Lean = -4; #declare RaiseL = -18; #declare RaiseR = 22; #declare BendR = 30; #break
  #case (3) #declare Yaw = 66; #declare Twist = -12; #declare FootL = <1.0, 0, 0>; #declare FootR = <-1.0, 0, 0>;
            #declare RaiseR = 2; #declare BendR = 88; #declare RaiseL = 20; #declare BendL = 70; #break
  #case (4) #declare Yaw = -148; #declare HipY = 5.6; #declare FootL = <-1.8, 0.3, -12>; #declare FootR = <1.9, 0, 0>;
            #declare Lean = -3; #declare RaiseL = 24; #declare RaiseR = -14; #declare BendL = 30; #break
#end
#declare CameraTarget = <0, 0, 0>;
#declare CameraDistance = 60;
#declare CameraPitch = 6;
#declare CameraAngle = 12.6;
#include "daylight.inc"
#include "robot.inc"

#declare Paint = WornPaint(srgb <0.37, 0.38, 0.32>, 0.05)
#declare DarkPaint = WornPaint(srgb <0.20, 0.21, 0.19>, 0.04)
#declare FootPaint = DustyPaint(srgb <0.37, 0.38, 0.32>, 0.07, 0.9)
#declare ShinPaint = DustyPaint(srgb <0.37, 0.38, 0.32>, 0.06, 1.6)

#declare ThighLength = 2.7; #declare ShinLength = 2.9; #declare AnkleY = 0.95;

// A foot: a heavy sole block, three toes and a heel spur; ankle at the origin.
#declare Foot = union {
  object { Block(<-1.0, -AnkleY, -0.8>, <1.0, -AnkleY + 0.55, 0.8>, 0.12) }
  #for (K, -1, 1)
    object { Plate(<0, 0, -0.28>, <1.25, 0.5, 0.28>, 0.1) rotate z * -4 translate <0.85, -AnkleY + 0.02, K * 0.55> rotate y * (K * 14) }
  #end
  object { Block(<-1.0, 0, -0.3>, <0, 0.45, 0.3>, 0.1) rotate z * 8 translate <-0.85, -AnkleY + 0.03, 0> }
  object { Block(<-0.7, -AnkleY + 0.5, -0.65>, <0.7, -AnkleY + 0.85, 0.65>, 0.12) texture { DarkPaint } }
  sphere { 0, 0.45 texture { JointMetal } }
  texture { FootPaint translate -y * AnkleY }
}

// Shin from the ankle (y 0) to the knee (y ShinLength): an armoured case
// wider at the top, its shin guard in front, a knee cap.
#declare Shin = union {
  prism { linear_sweep linear_spline -0.62, 0.62, 7,
          <-0.45, 0.25>, <0.45, 0.25>, <0.75, 1.6>, <0.8, ShinLength - 0.2>, <-0.7, ShinLength - 0.1>, <-0.6, 1.0>, <-0.45, 0.25>
          rotate x * -90 }
  object { Plate(<0.55, 0.5, -0.5>, <0.95, ShinLength - 0.3, 0.5>, 0.12) rotate z * -3 }
  object { Block(<-0.4, ShinLength - 0.6, -0.72>, <1.0, ShinLength + 0.35, 0.72>, 0.2) }
  // Armour bolts down the guard.
  #for (K, 0, 3)
    sphere { <0.96, 0.9 + K * 0.45, 0.36>, 0.05 texture { JointMetal } }
    sphere { <0.96, 0.9 + K * 0.45, -0.36>, 0.05 texture { JointMetal } }
  #end
  // Cooling slats on the calf.
  #for (K, 0, 4)
    box { <-0.72, 1.2 + K * 0.22, -0.42>, <-0.55, 1.3 + K * 0.22, 0.42> texture { JointMetal } }
  #end
  texture { ShinPaint }
}

// Thigh from the knee (y 0) to the hip (y ThighLength): a core with
// armour on the outside and front.
#declare Thigh = union {
  cylinder { <0, 0, 0>, <0, ThighLength, 0>, 0.45 texture { JointMetal } }
  object { Block(<-0.55, 0.4, -0.65>, <0.7, ThighLength - 0.2, 0.65>, 0.18) }
  object { Plate(<0.45, 0.6, -0.55>, <0.85, ThighLength - 0.5, 0.55>, 0.14) }
  texture { Paint }
}

// One leg from the hip H to the foot pose F (x, lift, pitch), on side S.
#macro Leg(H, F, S)
  #local Ankle = <F.x, AnkleY + F.y, H.z + S * 0.1>;
  #local Knee = KneeOf(H, Ankle, ThighLength, ShinLength, 1);
  union {
    object { Foot rotate z * F.z translate Ankle }
    object { Shin Along(Ankle, Knee, z) }
    object { Thigh Along(Knee, H, z) }
    object { Axle(Knee, 0.4, 0.78) }
    object { Axle(H, 0.5, 0.75) }
    // Knee rams behind the joint, ankle rams in front.
    Ram(OnPart(Knee, H, <-0.75, 1.8, 0.3>), OnPart(Ankle, Knee, <-0.78, 1.1, 0.3>), 0.13, Paint)
    Ram(OnPart(Knee, H, <-0.75, 1.8, -0.3>), OnPart(Ankle, Knee, <-0.78, 1.1, -0.3>), 0.13, Paint)
    Ram(OnPart(Ankle, Knee, <0.55, 1.3, 0.78 * S>), Ankle + vrotate(<0.75, -0.45, 0.6 * S>, z * F.z), 0.11, Paint)
  }
#end

// Pelvis: the hip block between the two hip axles and its armour skirts.
#declare Pelvis = union {
  object { Block(<-1.0, -0.7, -1.15>, <1.0, 0.6, 1.15>, 0.25) }
  object { Plate(<0.9, -1.4, -0.9>, <1.2, 0.3, 0.9>, 0.1) rotate z * 8 }
  object { Plate(<-1.2, -1.3, -0.9>, <-0.9, 0.3, 0.9>, 0.1) rotate z * -8 }
  cylinder { <0, 0.4, 0>, <0, 1.0, 0>, 0.9 texture { JointMetal } }
  texture { Paint }
}

// Hull: chamfered armour box with a sloped front, the cockpit slit, side
// plates, the engine deck and its exhausts behind, a sensor head on top.
#declare Hull = union {
  intersection {
    box { <-1.9, 0, -2.1>, <1.9, 3.5, 2.1> }
    plane { vnormalize(<1, 0.8, 0>), 1.95 }     // upper glacis
    plane { vnormalize(<1, -0.9, 0>), 1.45 }    // lower front
    plane { vnormalize(<-1, 0.6, 0>), 2.0 }
    plane { vnormalize(<0, 1, 1>), 3.75 }
    plane { vnormalize(<0, 1, -1>), 3.75 }
    plane { vnormalize(<1, 0, 1>), 3.6 }
    plane { vnormalize(<1, 0, -1>), 3.6 }
  }
  // Cockpit slit in the glacis and its brow.
  box { <-0.04, -0.2, -0.9>, <0.06, 0.2, 0.9> texture { Lens } rotate z * 39 translate <1.31, 2.32, 0> }
  object { Plate(<0, 0, -1.05>, <0.6, 0.14, 1.05>, 0.05) rotate z * -22 translate <1.0, 2.62, 0> }
  // Bolted side plates with a gap between: panel lines.
  #for (S, -1, 1, 2)
    object { Plate(<-1.6, 0.5, 0>, <0.2, 2.3, 0.14>, 0.06) translate z * 2.08 * S }
    object { Plate(<0.25, 0.5, 0>, <1.15, 2.0, 0.14>, 0.06) translate z * 2.08 * S }
    #for (K, 0, 3)
      sphere { <-1.4 + K * 0.5, 2.15, 2.22 * S>, 0.05 texture { JointMetal } }
    #end
  #end
  // Engine deck: a vented box behind, two exhaust stacks.
  object { Block(<-2.7, 0.6, -1.5>, <-1.5, 2.9, 1.5>, 0.18) texture { DarkPaint } }
  #for (K, 0, 5)
    box { <-2.75, 0.9 + K * 0.3, -1.2>, <-2.6, 1.05 + K * 0.3, 1.2> texture { JointMetal } }
  #end
  #for (S, -1, 1, 2)
    difference {
      cylinder { <-2.2, 2.2, 0.9 * S>, <-2.35, 4.1, 0.9 * S>, 0.22 }
      cylinder { <-2.2, 2.4, 0.9 * S>, <-2.36, 4.2, 0.9 * S>, 0.16 }
      texture { JointMetal }
    }
  #end
  // Sensor head: a low block with a wide lens and two small ones.
  union {
    object { Block(<-0.6, 0, -0.55>, <0.6, 0.6, 0.55>, 0.14) }
    box { <0.58, 0.22, -0.38>, <0.62, 0.4, 0.38> texture { Lens } }
    sphere { <0.5, 0.45, 0.42>, 0.07 texture { Lens } }
    cylinder { <-0.3, 0.5, -0.4>, <-0.45, 2.1, -0.4>, 0.025 texture { JointMetal } }
    cylinder { <-0.4, 0.5, 0.35>, <-0.5, 1.4, 0.35>, 0.02 texture { JointMetal } }
    translate <0.3, 3.25, 0>
    texture { Paint }
  }
  // Grab handles on the glacis.
  #for (S, -1, 1, 2)
    cylinder { <1.62, 1.55, 0.75 * S>, <1.2, 2.05, 0.75 * S>, 0.035 texture { JointMetal } }
  #end
  // Lamps under the glacis.
  cylinder { <1.2, 1.0, 0.8>, <1.38, 0.98, 0.8>, 0.11 texture { Lens } }
  cylinder { <1.2, 1.0, -0.8>, <1.38, 0.98, -0.8>, 0.11 texture { Lens } }
  texture { Paint }
}

// Missile box: an armoured case with a grid of tube mouths in front.
#declare MissileBox = union {
  object { Block(<-1.1, 0, -0.65>, <1.0, 1.05, 0.65>, 0.1) }
  #for (I, 0, 3)
    #for (J, 0, 2)
      cylinder { <0.9, 0.2 + J * 0.32, -0.42 + I * 0.28>, <1.02, 0.2 + J * 0.32, -0.42 + I * 0.28>, 0.1 texture { Lens } }
    #end
  #end
  texture { Paint }
}

// Arms: a shoulder pauldron, the upper arm, elbow and the weapon forearm,
// hanging from the shoulder at the origin; the forearm runs along -y.
#declare UpperArmLength = 2.0;
#declare Pauldron = union {
  object { Block(<-0.75, -0.5, -0.55>, <0.75, 0.65, 0.6>, 0.22) }
  object { Plate(<-0.85, -0.9, 0.55>, <0.85, 0.45, 0.7>, 0.12) rotate x * -6 }
  sphere { 0, 0.6 texture { JointMetal } }
  texture { Paint }
}
#declare UpperArm = union {
  cylinder { 0, -y * UpperArmLength, 0.38 texture { JointMetal } }
  object { Block(<-0.5, -1.6, -0.48>, <0.5, -0.5, 0.48>, 0.14) texture { Paint } }
  Ram(<-0.45, -0.5, 0>, <-0.45, -UpperArmLength - 0.5, 0>, 0.11, Paint)
  object { Axle(-y * UpperArmLength, 0.35, 0.5) }
}
// Rotary cannon: six barrels round a drum, the ammunition case above.
#declare Cannon = union {
  object { Block(<-0.55, -1.5, -0.55>, <0.55, 0.2, 0.55>, 0.14) texture { Paint } }
  cylinder { -y * 1.4, -y * 2.0, 0.42 texture { DarkPaint } }
  #for (K, 0, 5)
    cylinder { -y * 1.9, -y * 3.6, 0.09 translate vrotate(x * 0.26, y * (K * 60 + 15)) texture { JointMetal } }
  #end
  cylinder { -y * 3.25, -y * 3.4, 0.38 texture { JointMetal } }
  cylinder { -y * 2.3, -y * 2.4, 0.36 texture { JointMetal } }
  object { Block(<0.45, -1.3, -0.4>, <1.0, -0.2, 0.4>, 0.1) texture { DarkPaint } }
}
// Heavy gun: a long armoured breech, the barrel and a slotted muzzle brake.
#declare HeavyGun = union {
  object { Block(<-0.5, -1.8, -0.5>, <0.55, 0.2, 0.5>, 0.14) texture { Paint } }
  cylinder { -y * 1.7, -y * 3.9, 0.16 texture { DarkPaint } }
  cylinder { -y * 1.7, -y * 2.3, 0.24 texture { DarkPaint } }
  difference {
    cylinder { -y * 3.8, -y * 4.3, 0.24 }
    cylinder { -y * 3.7, -y * 4.4, 0.12 }
    box { <-0.3, -4.0, -0.06>, <0.3, -4.15, 0.06> }
    texture { JointMetal }
  }
  object { Block(<-0.85, -1.4, -0.32>, <-0.45, -0.3, 0.32>, 0.08) texture { DarkPaint } }
}
#macro Arm(Raise, Bend, Weapon, S)
  union {
    object { Pauldron scale <1, 1, S> }
    union {
      object { UpperArm }
      object { Weapon rotate z * Bend translate -y * UpperArmLength }
      rotate z * Raise
    }
  }
#end

// The upper body turns and leans on the pelvis' ring.
#declare Upper = union {
  object { Hull translate y * 0.95 }
  object { Arm(RaiseR, BendR, Cannon, -1) translate <0.1, 3.2, -2.85> }
  object { Arm(RaiseL, BendL, HeavyGun, 1) translate <0.1, 3.2, 2.85> }
  object { MissileBox translate <-0.6, 4.35, -1.35> }
  // The box's mount on the hull and its feed.
  object { Block(<-1.0, 3.4, -1.75>, <-0.1, 4.4, -0.95>, 0.1) texture { DarkPaint } }
  cylinder { <-0.9, 3.6, -1.9>, <-0.9, 4.36, -1.9>, 0.07 texture { JointMetal } }
  rotate z * Lean
  rotate y * Twist
}

#declare HipL = <HipX, HipY, 1.65>;
#declare HipR = <HipX, HipY, -1.65>;
union {
  Leg(HipL, FootL, 1)
  Leg(HipR, FootR, -1)
  object { Pelvis translate <HipX, HipY, 0> }
  object { Upper translate <HipX, HipY + 0.05, 0> }
  translate <0, -5.6, 0>
  rotate y * Yaw
}
