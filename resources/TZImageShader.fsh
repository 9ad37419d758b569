// Photo adjustments, applied in this order to the photo's colour:
//   exposure      rgb * customExposure
//   gamma         rgb ^ (1 / customGamma)          (above 1 lifts the midtones)
//   saturation    mix(luma, rgb, customSaturation) (Rec. 601 luma; 0 is grey)
//   tint overlay  overlay blend with customTintOverlay (0.5 is neutral)
//   vignette      radial darkening toward the corners, round in pixels
//   top gradient  "topGradient.png" on unit 1 multiplied in from the top,
//                 scaled by customTopGradient (its alpha is the strength,
//                 its colour the tint; white or transparent leaves the photo)
// The photo is premultiplied: the adjustments work on the straight colour
// and the result is premultiplied again, then multiplied by the fragment
// colour (sprite colour and opacity). At gamma 1, saturation 1, exposure 1,
// tint 0.5, vignette 0 and top gradient 0 the photo is drawn as it is.
//
// A host may build the program with only some of the stages: it defines
// STAGES_CHOSEN and, for each stage kept, EXPOSURE, GAMMA, SATURATION, TINT,
// VIGNETTE or GRADIENT. Built as it stands, every stage runs.
#ifndef STAGES_CHOSEN
#define EXPOSURE 1
#define GAMMA 1
#define SATURATION 1
#define TINT 1
#define VIGNETTE 1
#define GRADIENT 1
#endif
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif

varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;

uniform sampler2D u_texture;
uniform sampler2D u_filterTexture;

uniform vec2 contentSize;
uniform float customGamma;
uniform float customSaturation;
uniform float customExposure;
uniform vec3 customTintOverlay;
uniform float customVignette;
uniform float customTopGradient;

const vec3 kLuma = vec3(0.299, 0.587, 0.114);
// The vignette starts at this share of the centre-to-corner distance.
const float kVignetteStart = 0.3;

vec3 overlay(vec3 base, vec3 blend) {
    vec3 low = 2.0 * base * blend;
    vec3 high = 1.0 - 2.0 * (1.0 - base) * (1.0 - blend);
    return mix(low, high, step(0.5, base));
}

void main() {
    vec4 texel = texture2D(u_texture, v_texCoord);
    float alpha = texel.a;
    vec3 rgb = alpha > 0.0 ? texel.rgb / alpha : vec3(0.0);

#ifdef EXPOSURE
    rgb = clamp(rgb * customExposure, 0.0, 1.0);
#endif
#ifdef GAMMA
    rgb = pow(clamp(rgb, 0.0, 1.0), vec3(1.0 / max(customGamma, 0.01)));
#endif
#ifdef SATURATION
    rgb = clamp(mix(vec3(dot(rgb, kLuma)), rgb, customSaturation), 0.0, 1.0);
#endif
#ifdef TINT
    rgb = overlay(rgb, clamp(customTintOverlay, 0.0, 1.0));
#endif

#ifdef VIGNETTE
    // Distance from the centre in pixels, 1 at the corners.
    vec2 size = max(contentSize, vec2(1.0));
    float r = length((v_texCoord * 2.0 - 1.0) * size) / length(size);
    float fall = smoothstep(kVignetteStart, 1.0, r);
    rgb *= clamp(1.0 - customVignette * fall * fall * (3.0 - 2.0 * fall), 0.0, 1.0);
#endif

#ifdef GRADIENT
    // mix(rgb, rgb * tint, strength) with a premultiplied gradient texel.
    vec4 gradient = texture2D(u_filterTexture, v_texCoord);
    rgb *= clamp(1.0 - customTopGradient * (gradient.a - gradient.rgb), 0.0, 1.0);
#endif

    gl_FragColor = vec4(clamp(rgb, 0.0, 1.0) * alpha, alpha) * v_fragmentColor;
}
