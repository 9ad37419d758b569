// Main battle tank, generic and unmarked: sloped hull on seven road wheels
// a side under skirts, a flat angular turret, a long smoothbore gun.
// Front towards +x, tracks on y = 0; about 7.9 m hull, 9.8 m with the gun.
#ifndef (View) #declare View = 1; #end
#declare Yaw = 0; #declare TurretTurn = 0; #declare GunLift = 2;
#switch (View)
  #case (1) #declare Yaw = 0;    #break
  #case (2) #declare Yaw = 35;   #declare TurretTurn = -8; #break
  #case (3) #declare Yaw = -145; #declare TurretTurn = 30; #declare GunLift = 5; #break
  #case (4) #declare Yaw = 62;   #declare TurretTurn = -35; #declare GunLift = 0; #break
#end
#declare CameraTarget = <0, 0, 0>;
#declare CameraDistance = 55;
#declare CameraPitch = 9;
#declare CameraAngle = 13.5;
#include "daylight.inc"
#include "machines.inc"

#declare Paint = MattePaint(srgb <0.55, 0.50, 0.38>)
#declare Track = texture { pigment { srgb <0.17, 0.16, 0.15> } normal { gradient x 0.6 scale 0.16 }
                           finish { ambient 0 diffuse 0.7 specular 0.15 roughness 0.04 } }

#declare Hull = union {
  // Glacis, deck and the raised engine deck, as one side profile pushed across.
  prism { linear_sweep linear_spline -1.75, 1.75, 8,
          <4.0, 0.95>, <3.5, 1.55>, <1.6, 1.75>, <-3.5, 1.8>, <-3.95, 1.55>, <-3.9, 0.75>, <3.6, 0.55>, <4.0, 0.95>
          rotate x * -90 }
  // Skirts over the upper run of the tracks.
  #local S = -1;
  #while (S <= 1)
    box { <-3.9, 0.95, 1.7 * S>, <3.7, 1.5, 1.8 * S> }
    #local S = S + 2;
  #end
  texture { Paint }
}

#macro TrackSide(S)
  union {
    #local K = 0;
    #while (K < 7)
      cylinder { <-2.85 + K * 0.95, 0.42, 1.05 * S>, <-2.85 + K * 0.95, 0.42, 1.6 * S>, 0.38 texture { DarkMetal } }
      #local K = K + 1;
    #end
    // The track belt: a rounded loop around the wheels.
    difference {
      union {
        box { <-3.4, 0.0, 1.0 * S>, <3.4, 0.85, 1.68 * S> }
        cylinder { <-3.4, 0.55, 1.0 * S>, <-3.4, 0.55, 1.68 * S>, 0.55 }
        cylinder { <3.4, 0.6, 1.0 * S>, <3.4, 0.6, 1.68 * S>, 0.5 }
      }
      box { <-3.3, 0.12, 0.9 * S>, <3.3, 0.75, 1.8 * S> }
      texture { Track }
    }
  }
#end

#declare Turret = union {
  prism { linear_sweep linear_spline -1.55, 1.55, 7,
          <2.5, 2.0>, <1.6, 2.7>, <-2.2, 2.75>, <-2.6, 2.55>, <-2.5, 1.85>, <1.2, 1.8>, <2.4, 1.95>
          rotate x * -90 }
  // Bustle rack, hatches, sights.
  box { <-3.1, 1.95, -1.4>, <-2.5, 2.45, 1.4> texture { DarkMetal } }
  cylinder { <-0.5, 2.7, 0.65>, <-0.5, 2.9, 0.65>, 0.42 }
  cylinder { <-0.4, 2.7, -0.7>, <-0.4, 2.85, -0.7>, 0.36 }
  box { <0.4, 2.65, -1.2>, <1.1, 3.05, -0.7> }
  box { <1.05, 2.75, -1.15>, <1.12, 2.98, -0.75> texture { Canopy } }
  cylinder { <-1.6, 2.7, 1.0>, <-1.6, 3.6, 1.0>, 0.025 texture { DarkMetal } }
  // Gun: mantlet, barrel with the fume extractor, muzzle.
  union {
    box { <2.2, -0.35, -0.55>, <2.75, 0.35, 0.55> }
    cylinder { <2.6, 0, 0>, <7.7, 0, 0>, 0.1 }
    cylinder { <4.6, 0, 0>, <5.5, 0, 0>, 0.16 }
    cylinder { <7.5, 0, 0>, <7.75, 0, 0>, 0.13 }
    rotate z * GunLift
    translate y * 2.25
  }
  texture { Paint }
  rotate y * TurretTurn
}

union {
  object { Hull }
  TrackSide(1)
  TrackSide(-1)
  object { Turret translate x * -0.4 }
  translate <-1.8, -1.4, 0>
  rotate y * Yaw
}
