// Tyrannosaur, about 12 m long, head towards +x, standing on y = 0.
// View (declared on the command line) picks the turn and the pose.
#ifndef (View) #declare View = 1; #end
#declare Yaw = 0; #declare Stride = 0.6; #declare HeadLift = 0; #declare JawOpen = 4; #declare TailSwing = 0;
#switch (View)
  #case (1) #declare Yaw = 0;    #declare Stride = 0.7;  #break
  #case (2) #declare Yaw = 52;   #declare Stride = -0.4; #declare TailSwing = -10; #break
  #case (3) #declare Yaw = 18;   #declare Stride = 0.2;  #declare HeadLift = 14; #declare JawOpen = 34; #break
  #case (4) #declare Yaw = -145; #declare Stride = 0.8;  #declare TailSwing = 12; #break
  #case (5) #declare Yaw = 200;  #declare Stride = -0.9; #declare HeadLift = -8; #declare JawOpen = 10; #break
#end
#declare CameraTarget = <0, 3.0, 0>;
#declare CameraDistance = 45;
#declare CameraPitch = 5;
#declare CameraAngle = 17;
#include "daylight.inc"
#include "organic.inc"

#declare Skin = ReptileSkin(srgb <0.30, 0.26, 0.18>, srgb <0.62, 0.55, 0.42>, srgb <0.27, 0.20, 0.12>, 3.4, 2.2, 0.035)

// Neck pivot and head pose.
#declare NeckBase = <2.1, 3.35, 0>;
#macro HeadPoint(P) vrotate(P - NeckBase, z * HeadLift) + NeckBase #end
#declare Hinge = <3.35, 3.75, 0>;
#macro JawPoint(P) HeadPoint(vrotate(P - Hinge, z * -JawOpen) + Hinge) #end

// One leg: S = +1 left, -1 right; Phase swings it forward (+) or back (-).
#macro Leg(S, Phase)
  #local Hip = <-0.4, 3.0, 0.62 * S>;
  #local Knee = <0.45 + Phase * 0.55, 1.75 + abs(Phase) * 0.1, 0.78 * S>;
  #local Ankle = <-0.35 + Phase * 1.0, 0.62 + max(Phase, 0) * 0.25, 0.66 * S>;
  #local Ball = <0.05 + Phase * 1.15, 0.14 + max(Phase, 0) * 0.12, 0.62 * S>;
  Tube(Hip + <0.1, 0.1, 0>, Knee, 0.95, 0.45)
  Lump(Hip + <0.3, -0.45, 0.1 * S>, 0.5)
  Tube(Knee, Ankle, 0.42, 0.2)
  Tube(Ankle, Ball, 0.19, 0.15)
  #local T = -1;
  #while (T <= 1)
    Tube(Ball, Ball + <0.75, -0.08 - max(Phase, 0) * 0.05, 0.22 * T * S>, 0.13, 0.06)
    #local T = T + 1;
  #end
  Tube(Ball, Ball + <-0.22, -0.06, 0.12 * S>, 0.08, 0.05)
#end

#declare Body = blob {
  threshold BlobThreshold
  // Spine from the tail tip to the back of the skull.
  #local N1 = HeadPoint(<2.65, 3.7, 0>);
  #local N2 = HeadPoint(<3.05, 3.95, 0>);
  #local N3 = HeadPoint(<3.35, 4.0, 0>);
  #local T1 = vrotate(<-6.6, 2.35, 0>, y * TailSwing);
  #local T2 = vrotate(<-5.3, 2.6, 0>, y * TailSwing * 0.7);
  #local T3 = vrotate(<-3.9, 2.85, 0>, y * TailSwing * 0.35);
  #local Spine = array[11] { T1, T2, T3, <-2.5, 3.05, 0>, <-1.1, 3.25, 0>,
    <0.2, 3.2, 0>, <1.3, 3.1, 0>, NeckBase, N1, N2, N3 }
  #local Radii = array[11] { 0.05, 0.24, 0.44, 0.66, 0.86, 0.92, 0.8, 0.58, 0.5, 0.46, 0.44 }
  #declare ChainWidth = 0.66;
  Chain(Spine, Radii)
  // Belly and chest hang below the spine.
  Lump(<0.3, 2.7, 0>, 0.42)
  Lump(<1.2, 2.65, 0>, 0.3)
  Lump(<-1.0, 2.85, 0>, 0.38)
  // Skull, snout, brow ridges; the lower jaw turns about the hinge.
  Tube(HeadPoint(<3.25, 4.0, 0>), HeadPoint(<4.6, 3.72, 0>), 0.42, 0.24)
  Tube(HeadPoint(<3.3, 3.8, 0.22>), HeadPoint(<4.5, 3.55, 0.14>), 0.24, 0.13)
  Tube(HeadPoint(<3.3, 3.8, -0.22>), HeadPoint(<4.5, 3.55, -0.14>), 0.24, 0.13)
  Lump(HeadPoint(<3.55, 4.22, 0.2>), 0.12)
  Lump(HeadPoint(<3.55, 4.22, -0.2>), 0.12)
  Tube(JawPoint(<3.2, 3.55, 0.18>), JawPoint(<4.45, 3.38, 0.1>), 0.22, 0.1)
  Tube(JawPoint(<3.2, 3.55, -0.18>), JawPoint(<4.45, 3.38, -0.1>), 0.22, 0.1)
  Tube(JawPoint(<3.0, 3.45, 0>), JawPoint(<3.6, 3.35, 0>), 0.3, 0.18)
  // Small arms.
  #local A = -1;
  #while (A <= 1)
    Tube(<1.65, 2.75, 0.5 * A>, <1.95, 2.3, 0.62 * A>, 0.14, 0.09)
    Tube(<1.95, 2.3, 0.62 * A>, <2.3, 2.45, 0.55 * A>, 0.08, 0.05)
    #local A = A + 2;
  #end
  Leg(1, Stride)
  Leg(-1, -Stride)
  texture { Skin }
}

// Eyes, teeth and the inside of the mouth.
#declare Eye = sphere { 0, 0.08
  texture { pigment { rgb <0.25, 0.16, 0.04> } finish { ambient 0 diffuse 0.4 specular 0.9 roughness 0.002 reflection 0.06 } } }
#declare Tooth = cone { <0, 0, 0>, 0.035, <0, -0.12, 0>, 0.0
  texture { pigment { rgb <0.86, 0.80, 0.64> } finish { ambient 0 diffuse 0.8 specular 0.3 roughness 0.02 } } }
#declare Mouth = union {
  #local K = 0;
  #while (K < 9)
    #local T = K / 8;
    object { Tooth translate HeadPoint(<3.45 + T * 1.0, 3.64 - T * 0.2, (0.3 - T * 0.14)>) }
    object { Tooth translate HeadPoint(<3.45 + T * 1.0, 3.64 - T * 0.2, -(0.3 - T * 0.14)>) }
    object { Tooth rotate z * 180 translate JawPoint(<3.5 + T * 0.9, 3.5 - T * 0.13, (0.22 - T * 0.1)>) }
    object { Tooth rotate z * 180 translate JawPoint(<3.5 + T * 0.9, 3.5 - T * 0.13, -(0.22 - T * 0.1)>) }
    #local K = K + 1;
  #end
  object { Eye translate HeadPoint(<3.62, 4.1, 0.36>) }
  object { Eye translate HeadPoint(<3.62, 4.1, -0.36>) }
}

union {
  object { Body }
  object { Mouth }
  translate x * 1.0
  rotate y * Yaw
}
