// Planet and moons drawn as light: each a sphere lit by a distant sun from
// the left, on black, its night side dark. View 1 a banded gas giant with a
// pale atmosphere at its rim, 2 an icy blue moon with cracked plains, 3 a
// rust-red cratered moon.
#version 3.7;
global_settings { assumed_gamma 1.0 }
#ifndef (View) #declare View = 1; #end
background { rgb 0 }
camera { orthographic location <0, 0, -10> look_at 0 right x * 2.3 up y * 2.3 }
light_source { <-1.0, 0.35, -0.55> * 1000, rgb <1.0, 0.97, 0.92> * 0.85 }

#declare Craters = normal {
  average normal_map {
    [1 crackle 0.9 form <-1, 1, 0> metric 2 scale 0.12 turbulence 0.1]
    [1 crackle 0.6 form <-1, 1, 0> metric 2 scale 0.05]
    [1 granite 0.25 scale 0.5]
  }
}

#switch (View)
  #case (1)
    sphere {
      0, 1
      texture {
        pigment {
          gradient y scale 2 translate -y turbulence <0.06, 0.02, 0.06> octaves 5 lambda 2.5
          color_map {
            [0.00 srgb <0.55, 0.46, 0.62>] [0.12 srgb <0.72, 0.60, 0.72>] [0.22 srgb <0.42, 0.36, 0.58>]
            [0.33 srgb <0.80, 0.70, 0.76>] [0.41 srgb <0.58, 0.50, 0.70>] [0.50 srgb <0.86, 0.78, 0.80>]
            [0.58 srgb <0.50, 0.42, 0.62>] [0.66 srgb <0.76, 0.64, 0.74>] [0.76 srgb <0.40, 0.34, 0.56>]
            [0.88 srgb <0.70, 0.60, 0.72>] [1.00 srgb <0.50, 0.44, 0.62>]
          }
        }
        finish { ambient 0 diffuse 0.9 }
      }
      rotate z * 18
    }
    // Atmosphere: a thin glowing haze just outside the rim.
    sphere {
      0, 1.04
      pigment { rgbt 1 }
      hollow
      // Lit by the sun: the haze fades out over the night side.
      interior { media {
        emission rgb <0.35, 0.45, 0.8> * 0.9
        density { spherical color_map { [0 rgb 0] [0.05 rgb 0.2] [0.1 rgb 0] [1 rgb 0] } scale 1.04 }
        density { gradient x color_map { [0 rgb 1] [0.5 rgb 0.35] [0.75 rgb 0] [1 rgb 0] } scale 2.2 translate x * -1.1 }
      } }
    }
  #break
  #case (2)
    sphere {
      0, 1
      texture {
        pigment {
          granite scale 0.6 turbulence 0.3
          color_map { [0.0 srgb <0.72, 0.82, 0.90>] [0.6 srgb <0.62, 0.74, 0.86>] [0.8 srgb <0.78, 0.86, 0.92>] [1.0 srgb <0.52, 0.62, 0.74>] }
        }
        normal { average normal_map { [1 crackle 0.3 scale 0.2 turbulence 0.3] [1 wrinkles 0.25 scale 0.3] } }
        finish { ambient 0 diffuse 0.9 }
      }
      texture {
        pigment { crackle scale 0.2 turbulence 0.3 color_map { [0 rgbt <0.45, 0.30, 0.22, 0.2>] [0.04 rgbt 1] [1 rgbt 1] } }
        finish { ambient 0 diffuse 0.9 }
      }
      rotate <20, 30, 0>
    }
  #break
  #case (3)
    sphere {
      0, 1
      texture {
        pigment {
          granite scale 0.8 turbulence 0.4
          color_map { [0.0 srgb <0.62, 0.40, 0.28>] [0.5 srgb <0.55, 0.34, 0.24>] [0.8 srgb <0.70, 0.50, 0.36>] [1.0 srgb <0.40, 0.25, 0.18>] }
        }
        normal { Craters }
        finish { ambient 0 diffuse 0.9 }
      }
      rotate <10, 60, 0>
    }
  #break
#end
