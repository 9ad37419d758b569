// Missiles and bombs in flight, generic and unmarked, nose towards +x:
// View 1 a slim air-to-air missile, 2 a cruise missile with folding wings,
// 3 a heavy finned rocket, 4 a stick of three falling bombs.
#ifndef (View) #declare View = 1; #end
#declare CameraTarget = <0, 0, 0>;
#declare CameraDistance = 40;
#switch (View)
  #case (1) #declare CameraDistance = 21; #break
  #case (2) #declare CameraDistance = 32; #break
  #case (4) #declare CameraDistance = 44; #break
#end
#declare CameraPitch = 6;
#declare CameraAngle = 13;
#include "daylight.inc"
#include "machines.inc"

// Paint worn at the edges, with faint streaks of soot and dust along the body.
#macro WornPaint(Colour)
  texture {
    pigment {
      granite scale <1.5, 0.12, 0.12> turbulence 0.3
      color_map { [0.0 color Colour] [0.6 color Colour * 0.94] [0.85 color Colour * 0.82] [1.0 color Colour * 0.7] }
    }
    normal { granite 0.03 scale 0.2 }
    finish { ambient 0 diffuse 0.72 specular 0.25 roughness 0.02 reflection { 0.0, 0.05 fresnel } }
  }
#end

// A round body of radius R from the tail at x = -L / 2 to an ogive nose of
// length N; its engine nozzle at the tail.
#macro Body(L, R, N, Paint, NosePaint)
  union {
    cylinder { <-L / 2, 0, 0>, <L / 2 - N, 0, 0>, R texture { Paint } }
    intersection {
      sphere { 0, 1 scale <N, R, R> }
      plane { -x, 0 }
      translate x * (L / 2 - N)
      texture { NosePaint }
    }
    // Panel seams.
    #local K = 1;
    #while (K < 4)
      torus { R * 1.001, R * 0.006 rotate z * 90 translate x * (-L / 2 + (L - N) * K / 4) texture { DarkMetal } }
      #local K = K + 1;
    #end
    difference {
      cylinder { <-L / 2 - R * 0.25, 0, 0>, <-L / 2 + 0.01, 0, 0>, R * 0.82 }
      cylinder { <-L / 2 - R * 0.3, 0, 0>, <-L / 2 - R * 0.05, 0, 0>, R * 0.66 }
      texture { DarkMetal }
    }
  }
#end

// Four thin fins in a cross at X: root chord C, span S, swept by Sweep.
#macro Fins(X, R, C, S, Sweep, Paint, Turn)
  union {
    #local K = 0;
    #while (K < 4)
      prism {
        linear_spline -R * 0.04, R * 0.04, 5,
        <0, 0>, <C, 0>, <C - Sweep + C * 0.15, S>, <C - Sweep - C * 0.15, S>, <0, 0>
        rotate x * -90
        translate <X, R * 0.9, 0>
        rotate x * (K * 90 + Turn)
        texture { Paint }
      }
      #local K = K + 1;
    #end
  }
#end

#declare Light = WornPaint(srgb <0.78, 0.79, 0.77>)
#declare Grey = WornPaint(srgb <0.42, 0.44, 0.45>)
#declare Olive = WornPaint(srgb <0.33, 0.35, 0.24>)
#declare Dome = texture {
  pigment { srgb <0.55, 0.55, 0.50> }
  finish { ambient 0 diffuse 0.5 specular 0.6 roughness 0.005 reflection { 0.02, 0.2 fresnel } }
}

#switch (View)
  #case (1)
    union {
      object { Body(3.6, 0.09, 0.45, Light, Dome) }
      object { Fins(0.75, 0.09, 0.22, 0.13, 0.08, Light, 45) }
      object { Fins(-1.8, 0.09, 0.3, 0.2, 0.12, Light, 45) }
      // A band ahead of the fins.
      cylinder { <0.95, 0, 0>, <1.05, 0, 0>, 0.0905 WornPaint(srgb <0.62, 0.52, 0.22>) }
      rotate x * 20
      rotate z * 4
      rotate y * 18
    }
  #break
  #case (2)
    union {
      object { Body(5.6, 0.26, 0.55, Grey, Grey) }
      // Wings folded out below the body, an intake under the tail, tail fins.
      prism {
        linear_spline -0.02, 0.02, 7, <0.75, 0>, <0.45, 1.35>, <0.3, 1.35>, <0.2, 0>, <0.3, -1.35>, <0.45, -1.35>, <0.75, 0>
        translate y * -0.2
        texture { Grey }
      }
      box { <-2.2, -0.36, -0.12>, <-1.2, -0.15, 0.12> texture { Grey } }
      box { <-1.25, -0.35, -0.1>, <-1.2, -0.2, 0.1> texture { DarkMetal } }
      object { Fins(-2.75, 0.26, 0.35, 0.35, 0.2, Grey, 45) }
      rotate x * 14
      rotate z * 3
      rotate y * 24
    }
  #break
  #case (3)
    union {
      object { Body(6.5, 0.42, 2.1, Olive, Olive) }
      object { Fins(-3.2, 0.42, 0.9, 0.6, 0.5, Olive, 0) }
      // Lifting lugs and a cable duct along the body.
      box { <-2.5, 0.38, -0.05>, <1.6, 0.46, 0.05> texture { Olive } }
      rotate x * 30
      rotate z * 10
      rotate y * 20
    }
  #break
  #case (4)
    #declare Bomb = union {
      object { Body(2.2, 0.2, 0.7, Olive, Olive) }
      // Box tail of four fins with a ring.
      object { Fins(-1.3, 0.2, 0.45, 0.1, 0.0, Olive, 45) }
      difference {
        cylinder { <-1.3, 0, 0>, <-1.05, 0, 0>, 0.32 }
        cylinder { <-1.4, 0, 0>, <-1.0, 0, 0>, 0.3 }
        texture { Olive }
      }
      cylinder { <0.25, 0, 0>, <0.32, 0, 0>, 0.2015 WornPaint(srgb <0.60, 0.50, 0.20>) }
      cylinder { <-1.06, 0, 0>, <-1.0, 0, 0>, 0.2015 texture { DarkMetal } }
    }
    union {
      object { Bomb rotate z * -38 translate <-2.0, 1.2, 0> }
      object { Bomb rotate z * -44 translate <0.1, -0.1, 0.6> }
      object { Bomb rotate z * -50 translate <2.2, -1.3, -0.4> }
      rotate y * 16
    }
  #break
#end
