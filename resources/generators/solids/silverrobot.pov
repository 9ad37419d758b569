// Humanoid robot in polished metal, generic and unmarked: a helmet head
// with a visor band, shell plates over a dark frame, ringed waist and
// joints. Front towards +x, feet on y = 0; about 6.3 m tall.
#ifndef (View) #declare View = 1; #end
// Pose: hip height, each foot's ankle (x, lift, pitch), each arm's swing
// and elbow bend, the chest's and head's turn.
#declare Yaw = 30; #declare HipY = 3.05; #declare Turn = 0; #declare HeadTurn = 0;
#declare FootL = <0.1, 0, 0>; #declare FootR = <-0.1, 0, 0>;
#declare SwingL = 4; #declare SwingR = -4; #declare ElbowL = 14; #declare ElbowR = 14;
#switch (View)
  #case (1) #declare Yaw = 50; #break
  #case (2) #declare Yaw = 6; #declare HipY = 2.95; #declare FootL = <0.9, 0, 0>; #declare FootR = <-0.85, 0.25, -24>;
            #declare SwingL = -24; #declare SwingR = 22; #declare ElbowL = 18; #declare ElbowR = 34; #break
  #case (3) #declare Yaw = -118; #declare Turn = -28; #declare HeadTurn = -30; #declare FootL = <0.35, 0, 0>; #declare FootR = <-0.3, 0, 0>;
            #declare SwingL = 10; #declare SwingR = -14; #declare ElbowL = 28; #declare ElbowR = 10; #break
#end
#declare CameraTarget = <0, 0, 0>;
#declare CameraDistance = 60;
#declare CameraPitch = 5;
#declare CameraAngle = 5.98;
#include "daylight.inc"
#include "robot.inc"

#declare Shell = BrushedMetal(srgb <0.76, 0.77, 0.79>, 0.85)
#declare Satin = BrushedMetal(srgb <0.64, 0.65, 0.66>, 0.3)
#declare Frame = texture {
  pigment { srgb <0.16, 0.165, 0.17> }
  finish { ambient 0 diffuse 0.55 specular 0.45 roughness 0.02 metallic reflection 0.08 }
}

#declare ThighLength = 1.45; #declare ShinLength = 1.45; #declare AnkleY = 0.42;

// A rounded shell: an ellipsoid of half size R at P cut to the box A-B.
#macro ShellPart(P, R, A, B)
  intersection { sphere { 0, 1 scale R translate P } box { A, B } }
#end

#declare Foot = union {
  object { Block(<-0.4, -AnkleY + 0.06, -0.25>, <0.45, -0.05, 0.25>, 0.08) }
  object { Block(<0.35, -AnkleY + 0.06, -0.24>, <0.82, -AnkleY + 0.26, 0.24>, 0.07) rotate z * 0 }
  object { Block(<-0.45, -AnkleY, -0.26>, <0.86, -AnkleY + 0.08, 0.26>, 0.03) texture { Frame } }
  sphere { 0, 0.17 texture { Frame } }
  texture { Shell }
}
#declare Shin = union {
  cylinder { 0, y * ShinLength, 0.11 texture { Frame } }
  ShellPart(<0.02, ShinLength * 0.55, 0>, <0.25, ShinLength * 0.48, 0.22>, <-0.3, 0.15, -0.3>, <0.3, ShinLength - 0.1, 0.3>)
  object { Plate(<0.1, 0.35, -0.15>, <0.28, ShinLength - 0.3, 0.15>, 0.05) texture { Satin } }
  // Knee cap.
  sphere { <0.12, ShinLength, 0>, 1 scale <0.16, 0.2, 0.18> translate <0.1, 0, 0> texture { Satin } }
  texture { Shell }
}
#declare Thigh = union {
  cylinder { 0, y * ThighLength, 0.13 texture { Frame } }
  ShellPart(<0, ThighLength * 0.58, 0>, <0.28, ThighLength * 0.5, 0.25>, <-0.35, 0.2, -0.35>, <0.35, ThighLength, 0.35>)
  object { Plate(<0.1, 0.45, -0.18>, <0.3, ThighLength - 0.25, 0.18>, 0.05) texture { Satin } }
  box { <-0.3, ThighLength * 0.55, -0.27>, <0.3, ThighLength * 0.55 + 0.03, 0.27> texture { Frame } }
  texture { Shell }
}
#macro Leg(H, F, S)
  #local Ankle = <F.x, AnkleY + F.y, H.z>;
  #local Knee = KneeOf(H, Ankle, ThighLength, ShinLength, 1);
  union {
    object { Foot rotate z * F.z translate Ankle }
    object { Shin Along(Ankle, Knee, z) }
    object { Thigh Along(Knee, H, z) }
    object { Axle(Knee, 0.14, 0.2) }
    sphere { H, 0.2 texture { Frame } }
    Ram(OnPart(Knee, H, <-0.22, 0.9, 0>), OnPart(Ankle, Knee, <-0.2, ShinLength - 0.45, 0>), 0.045, Satin)
    Ram(OnPart(Ankle, Knee, <0.2, 0.5, 0.12 * S>), Ankle + vrotate(<0.3, -0.25, 0.12 * S>, z * F.z), 0.04, Satin)
  }
#end

// Arm hanging along -y from the shoulder at the origin: upper arm, elbow,
// forearm and a hand with its thumb.
#declare UpperArm = 1.15; #declare ForeArm = 1.05;
#macro Arm(Swing, Elbow, S)
  union {
    sphere { 0, 0.3 texture { Satin } }
    ShellPart(<0, 0.05, 0.05 * S>, <0.36, 0.32, 0.36>, <-0.4, -0.1, -0.4>, <0.4, 0.4, 0.4>)
    cylinder { 0, -y * UpperArm, 0.09 texture { Frame } }
    ShellPart(<0, -UpperArm * 0.5, 0>, <0.19, UpperArm * 0.42, 0.19>, <-0.3, -UpperArm, -0.3>, <0.3, -0.2, 0.3>)
    union {
      sphere { 0, 0.13 texture { Frame } }
      cylinder { 0, -y * ForeArm, 0.08 texture { Frame } }
      ShellPart(<0, -ForeArm * 0.45, 0>, <0.18, ForeArm * 0.45, 0.17>, <-0.3, -ForeArm + 0.1, -0.3>, <0.3, -0.12, 0.3>)
      // Hand: a palm block, three jointed fingers curled in, the thumb.
      union {
        object { Block(<-0.15, -0.3, -0.09>, <0.15, 0, 0.09>, 0.03) texture { Satin } }
        #for (K, -1, 1)
          union {
            box { <-0.035, -0.2, -0.04>, <0.035, 0, 0.04> }
            box { <-0.03, -0.17, -0.035>, <0.03, 0, 0.035> rotate x * (-35 * S) translate -y * 0.2 }
            translate <K * 0.095, -0.29, 0>
          }
        #end
        union {
          box { <-0.035, -0.2, -0.04>, <0.035, 0, 0.04> }
          rotate x * (-40 * S)
          translate <0.08, -0.05, 0.08 * S>
        }
        translate -y * (ForeArm + 0.02)
        texture { Frame }
      }
      rotate z * Elbow
      translate -y * UpperArm
    }
    Ram(<0.14, -0.35, 0>, <0.14, -UpperArm, 0> + vrotate(<0.12, -0.35, 0>, z * Elbow), 0.035, Satin)
    rotate x * (6 * S)
    rotate z * Swing
    texture { Shell }
  }
#end

// Chest, waist and pelvis; head on its neck.
#declare Chest = union {
  ShellPart(<0, 0.55, 0>, <0.6, 0.85, 0.95>, <-0.6, 0, -1>, <0.6, 1.15, 1>)
  // Shoulder yoke and the collar.
  object { Block(<-0.4, 0.95, -1.0>, <0.35, 1.2, 1.0>, 0.1) texture { Satin } }
  // Pectoral plates, a vented core between them, the back pack.
  #for (S, -1, 1, 2)
    object { Plate(<0, -0.22, -0.3>, <0.12, 0.22, 0.3>, 0.05) rotate y * (-12 * S) translate <0.52, 0.85, 0.42 * S> texture { Satin } }
  #end
  #for (K, 0, 3)
    box { <0.5, 0.35 + K * 0.1, -0.14>, <0.6, 0.39 + K * 0.1, 0.14> texture { Frame } }
  #end
  object { Block(<-0.95, 0.2, -0.6>, <-0.45, 1.05, 0.6>, 0.1) texture { Satin } }
  #for (K, 0, 4)
    box { <-0.97, 0.35 + K * 0.13, -0.45>, <-0.9, 0.41 + K * 0.13, 0.45> texture { Frame } }
  #end
  // Chest plate seams and a lamp.
  box { <0.5, 0.3, -0.02>, <0.62, 1.05, 0.02> texture { Frame } }
  sphere { <0.58, 0.78, 0.35>, 0.05 texture { Lens } }
  sphere { <0.58, 0.78, -0.35>, 0.05 texture { Lens } }
  texture { Shell }
}
#declare Waist = union {
  #for (K, 0, 3)
    torus { 0.4 - K * 0.015, 0.08 scale <0.85, 1, 1.2> translate y * (K * 0.15) }
  #end
  cylinder { 0, y * 0.5, 0.38 scale <0.85, 1, 1.2> }
  texture { Frame }
}
#declare Pelvis = union {
  ShellPart(<0, 0.05, 0>, <0.45, 0.4, 0.7>, <-0.5, -0.3, -0.8>, <0.5, 0.3, 0.8>)
  #for (S, -1, 1, 2)
    object { Plate(<-0.3, -0.55, 0>, <0.3, 0.15, 0.08>, 0.05) rotate x * (10 * S) translate z * 0.68 * S texture { Satin } }
  #end
  texture { Shell }
}
#declare Head = union {
  cylinder { 0, y * 0.3, 0.12 texture { Frame } }
  #for (S, -1, 1, 2)
    cylinder { <-0.12, -0.05, 0.16 * S>, <-0.05, 0.32, 0.1 * S>, 0.03 texture { RamChrome } }
  #end
  union {
    ShellPart(<0, 0.3, 0>, <0.34, 0.38, 0.3>, <-0.4, 0, -0.4>, <0.4, 0.8, 0.4>)
    // Visor band round the front.
    intersection {
      sphere { 0, 1 scale <0.35, 0.39, 0.31> translate y * 0.3 }
      plane { x, 0.08 inverse }
      box { <0, 0.3, -0.4>, <0.5, 0.45, 0.4> }
      texture { Lens }
    }
    // Ear pods and the crest along the top.
    cylinder { <-0.05, 0.32, -0.36>, <-0.05, 0.32, 0.36>, 0.12 texture { Satin } }
    cylinder { <-0.05, 0.32, -0.38>, <-0.05, 0.32, 0.38>, 0.06 texture { Frame } }
    object { Plate(<-0.25, 0.55, -0.04>, <0.22, 0.72, 0.04>, 0.03) texture { Satin } }
    translate y * 0.2
    rotate y * HeadTurn
  }
  texture { Shell }
}

#declare Upper = union {
  object { Waist }
  object { Chest translate y * 0.5 }
  object { Arm(SwingL, ElbowL, 1) translate <0, 1.45, 1.22> }
  object { Arm(SwingR, ElbowR, -1) translate <0, 1.45, -1.22> }
  object { Head translate y * 1.65 }
  rotate y * Turn
}

#declare HipL = <0, HipY, 0.38>;
#declare HipR = <0, HipY, -0.38>;
union {
  Leg(HipL, FootL, 1)
  Leg(HipR, FootR, -1)
  object { Pelvis translate y * HipY }
  object { Upper translate y * (HipY + 0.25) }
  translate <0, -3.1, 0>
  rotate y * Yaw
}
