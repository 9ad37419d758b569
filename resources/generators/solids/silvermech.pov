// Sleek two-legged machine in brushed and polished metal, generic and
// unmarked: a cockpit pod with a wrap-round canopy between two weapon arms,
// back-bent legs on three-toed feet. Front towards +x, feet on y = 0;
// about 7.5 m tall.
#ifndef (View) #declare View = 1; #end
// Pose: the body's height, shift and pitch, each foot's x and lift, the
// arms' aim.
#declare Yaw = 0; #declare BodyY = 5.5; #declare BodyX = 0; #declare BodyPitch = 0;
#declare FootL = <0.5, 0, 0>; #declare FootR = <-0.4, 0, 0>; #declare Aim = 0; #declare Turn = 0;
#switch (View)
  #case (1) #declare Yaw = 4; #break
  #case (2) #declare Yaw = 36; #declare BodyY = 5.3; #declare FootL = <1.7, 0, 0>; #declare FootR = <-1.5, 0.5, 0>;
            #declare BodyPitch = -5; #declare Aim = -6; #break
  #case (3) #declare Yaw = -140; #declare FootL = <-1.2, 0, 0>; #declare FootR = <1.3, 0, 0>; #declare BodyY = 5.4; #break
  #case (4) #declare Yaw = -38; #declare BodyY = 4.9; #declare FootL = <1.1, 0, 0>; #declare FootR = <-1.0, 0, 0>;
            #declare Aim = 12; #declare Turn = 10; #break
  #case (5) #declare Yaw = 62; #declare BodyY = 5.25; #declare FootL = <-1.5, 0.6, 0>; #declare FootR = <1.5, 0, 0>;
            #declare BodyPitch = -6; #declare Aim = -4; #break
#end
#declare CameraTarget = <0, 0, 0>;
#declare CameraDistance = 60;
#declare CameraPitch = 6;
#declare CameraAngle = 8.6;
#include "daylight.inc"
#include "robot.inc"

#declare Brushed = BrushedMetal(srgb <0.66, 0.67, 0.68>, 0.2)
#declare Polished = BrushedMetal(srgb <0.74, 0.75, 0.76>, 0.8)
#declare Graphite = texture {
  pigment { srgb <0.2, 0.21, 0.22> }

  finish { ambient 0 diffuse 0.5 specular 0.5 roughness 0.015 metallic reflection 0.12 }
}

#declare ThighLength = 2.1; #declare ShinLength = 2.3; #declare FootLength = 1.25;
#declare ToeY = 0.35;

// Three splayed toes and a back spur; the foot joint at the origin.
#declare Foot = union {
  #for (K, -1, 1)
    union {
      object { Plate(<0, -0.18, -0.16>, <1.15, 0.12, 0.16>, 0.08) }
      cone { <1.1, -0.04, 0>, 0.14, <1.5, -0.2, 0>, 0.04 texture { Graphite } }
      rotate y * (K * 22)
    }
  #end
  object { Plate(<-0.8, -0.18, -0.14>, <0, 0.08, 0.14>, 0.06) }
  sphere { 0, 0.3 texture { JointMetal } }
  texture { Brushed }
  translate y * ToeY
}
// Thigh (knee at y 0, hip at the top) and shin (ankle at 0, knee at the top):
// slim shells of polished plate over dark struts.
#declare Thigh = union {
  cylinder { 0, y * ThighLength, 0.2 texture { Graphite } }
  intersection {
    sphere { 0, 1 scale <0.5, ThighLength * 0.52, 0.42> translate y * ThighLength * 0.55 }
    plane { -z, 0.36 }
    plane { z, 0.36 }
  }
  texture { Polished }
}
#declare Shin = union {
  cylinder { 0, y * ShinLength, 0.15 texture { Graphite } }
  intersection {
    sphere { 0, 1 scale <0.32, ShinLength * 0.45, 0.3> translate y * ShinLength * 0.62 }
    plane { x, 0.12 }
  }
  object { Plate(<0.1, 0.4, -0.17>, <0.3, ShinLength - 0.3, 0.17>, 0.06) texture { Polished } }
  texture { Brushed }
}
#declare Metatarsal = union {
  cylinder { 0, y * FootLength, 0.13 texture { Graphite } }
  object { Plate(<-0.2, 0.15, -0.15>, <0.05, FootLength - 0.1, 0.15>, 0.06) }
  texture { Brushed }
}

// A leg from the hip H to the foot F (x, lift), its heel raised behind.
#macro Leg(H, F, S)
  #local Toe = <F.x, ToeY + F.y, H.z + S * 0.15>;
  #local Ankle = Toe + vrotate(<-FootLength, 0, 0>, z * (F.y > 0 ? -75 : -58));
  #local Knee = KneeOf(H, Ankle, ThighLength, ShinLength, 1);
  union {
    object { Foot translate Toe - y * ToeY rotate z * 0 }
    object { Metatarsal Along(Toe, Ankle, z) }
    object { Shin Along(Ankle, Knee, z) }
    object { Thigh Along(Knee, H, z) }
    object { Axle(Ankle, 0.2, 0.2) }
    object { Axle(Knee, 0.26, 0.3) }
    object { Axle(H, 0.36, 0.45) }
    Ram(OnPart(Knee, H, <0.3, 1.5, 0.32 * S>), OnPart(Ankle, Knee, <0.25, 1.6, 0.22 * S>), 0.07, Brushed)
    Ram(OnPart(Ankle, Knee, <-0.2, 1.3, 0>), OnPart(Toe, Ankle, <-0.25, 0.7, 0>), 0.06, Brushed)
  }
#end

// Cockpit pod: a flattened egg cut flat below, the canopy wrapping its
// nose, polished cheek plates, a sensor ridge and vents.
#declare Pod = union {
  difference {
    intersection { sphere { 0, 1 scale <1.9, 1.0, 1.2> } plane { -y, 0.55 } }
    box { <-2, -0.2, -0.06>, <2, 0.06, 0.06> translate z * 1.2 texture { Graphite } }
  }
  intersection {
    sphere { 0, 1 scale <1.93, 1.03, 1.23> }
    plane { x, 0.9 inverse }
    plane { y, 0.55 }
    plane { y, -0.15 inverse }
    texture { Lens }
  }
  #for (S, -1, 1, 2)
    intersection {
      sphere { 0, 1 scale <1.5, 0.72, 1.3> translate <-0.35, 0.05, 0> }
      plane { -z * S, -0.95 }
      texture { Polished }
    }
    // Intake under each cheek and a lamp.
    intersection {
      sphere { 0, 1 scale <1.5, 0.72, 1.3> translate <-0.35, 0.05, 0> }
      box { <-0.6, -0.4, 0>, <0.4, -0.1, 1.4 * S> }
      texture { Graphite }
      scale <1, 1, 1.01>
    }
    sphere { <1.05, -0.35, 0.75 * S>, 0.09 texture { Lens } }
  #end
  object { Plate(<-1.5, 0.85, -0.18>, <0.4, 1.1, 0.18>, 0.07) texture { Polished } }
  sphere { <0.5, 0.95, 0>, 0.12 texture { Lens } }
  cylinder { <-1.2, 1.0, 0.3>, <-1.35, 2.3, 0.3>, 0.02 texture { Graphite } }
  // The hip block below the pod.
  object { Block(<-0.8, -1.0, -0.9>, <0.6, -0.4, 0.9>, 0.12) texture { Graphite } }
  texture { Brushed }
}
// Weapon arm: a shoulder joint and a long twin-rail gun along +x.
#macro Gun(S)
  union {
    sphere { 0, 0.34 texture { JointMetal } }
    object { Block(<-0.6, -0.3, -0.26>, <1.1, 0.25, 0.26>, 0.08) texture { Polished } }
    cylinder { <1.0, 0, 0>, <2.2, 0, 0>, 0.17 texture { Graphite } }
    #for (K, 0, 5)
      cylinder { <1.15 + K * 0.18, 0, 0>, <1.22 + K * 0.18, 0, 0>, 0.2 texture { Brushed } }
    #end
    cylinder { <2.1, 0, 0>, <3.3, 0, 0>, 0.08 texture { Graphite } }
    difference {
      cylinder { <3.1, 0, 0>, <3.45, 0, 0>, 0.12 }
      cylinder { <3.0, 0, 0>, <3.5, 0, 0>, 0.06 }
      texture { Graphite }
    }
    cylinder { <-0.5, -0.36, 0>, <0.9, -0.36, 0>, 0.12 texture { Brushed } }
    box { <-0.3, 0.2, -0.12>, <0.6, 0.32, 0.12> texture { Graphite } }
    translate z * 0.35 * S
  }
#end

#declare Upper = union {
  object { Pod }
  object { Gun(-1) rotate z * Aim translate <0.2, -0.25, -1.45> }
  object { Gun(1) rotate z * Aim translate <0.2, -0.25, 1.45> }
  rotate z * BodyPitch
  rotate y * Turn
}

#declare HipL = <BodyX - 0.1, BodyY - 0.75, 0.95>;
#declare HipR = <BodyX - 0.1, BodyY - 0.75, -0.95>;
union {
  Leg(HipL, FootL, 1)
  Leg(HipR, FootR, -1)
  object { Upper translate <BodyX, BodyY, 0> }
  translate <0, -4.0, 0>
  rotate y * Yaw
}
