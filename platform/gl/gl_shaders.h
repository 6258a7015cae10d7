#pragma once
// The renderer's shader programs, in the GLSL that OpenGL ES 2, WebGL 1
// and desktop GL 2.1 all accept once the right #version line is put in front
// (precision statements only where GL_ES is defined).

namespace rt::gl {

// Put in front of every fragment shader: the best float precision the GPU
// offers there (vertex shaders have high precision by default).
inline constexpr const char* kFragmentPrecision = R"(
#ifdef GL_ES
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
#endif
)";

// Textured quads and solid fills in one program, so a run of both batches into
// one draw call. Positions arrive in target pixels; uProj maps them to clip
// space (and flips y for the window, whose rows go bottom up).
inline constexpr const char* kDrawVertex = R"(
attribute vec2 aPos;
attribute vec3 aUv;     // texture coordinates; z is 1 for a quad, 0 for a fill
attribute vec4 aClamp;  // the region's outermost texel centres: u0, v0, u1, v1
attribute vec4 aMul;    // colour transform multipliers
attribute vec4 aOff;    // colour transform offsets, in 0..1
uniform vec4 uProj;
varying vec3 vUv;
varying vec4 vClamp;
varying vec4 vMul;
varying vec4 vOff;
void main() {
  vUv = aUv;
  vClamp = aClamp;
  vMul = aMul;
  vOff = aOff;
  gl_Position = vec4(aPos * uProj.xy + uProj.zw, 0.0, 1.0);
}
)";

// The colour transform works on unpremultiplied colour; texels a picture
// leaves transparent stay transparent, while a fill (white, opaque before its
// transform) takes its colour from the offsets. Compiled a second time with
// DIFFERENCE defined, for drawing with blending off over a copy of the pixels
// below (uDst): c = cs + cb - 2 min(cs ab, cb as), a = as + ab - as ab. (A
// branch on a uniform instead costs software rasterizers the copy's fetch on
// every pixel of every sprite.)
inline constexpr const char* kDrawFragment = R"(
uniform sampler2D uTex;
#ifdef DIFFERENCE
uniform sampler2D uDst;
uniform vec4 uDstMap;  // uDst coordinates = gl_FragCoord.xy * xy + zw
#endif
varying vec3 vUv;
varying vec4 vClamp;
varying vec4 vMul;
varying vec4 vOff;
void main() {
  vec4 c = texture2D(uTex, clamp(vUv.xy, vClamp.xy, vClamp.zw));
  c = mix(vec4(1.0), c, vUv.z);
  // Without branches: sign(c.a) keeps what was transparent so.
  vec3 rgb = clamp(c.rgb / max(c.a, 1.0 / 4096.0), 0.0, 1.0);
  rgb = clamp(rgb * vMul.rgb + vOff.rgb, 0.0, 1.0);
  float a = clamp(c.a * vMul.a + vOff.a, 0.0, 1.0) * sign(c.a);
  vec4 s = vec4(rgb * a, a);
#ifdef DIFFERENCE
  vec4 d = texture2D(uDst, gl_FragCoord.xy * uDstMap.xy + uDstMap.zw);
  float ao = s.a + d.a - s.a * d.a;
  vec3 co = s.rgb + d.rgb - 2.0 * min(s.rgb * d.a, d.rgb * s.a);
  s = vec4(clamp(co, vec3(0.0), vec3(ao)), ao);
#endif
  gl_FragColor = s;
}
)";

// Full-layer passes of a glow, drawn into layers whose row 0 is the top row,
// so gl_FragCoord addresses the source texels directly.
inline constexpr const char* kBlurVertex = R"(
attribute vec2 aPos;
uniform vec4 uProj;
void main() { gl_Position = vec4(aPos * uProj.xy + uProj.zw, 0.0, 1.0); }
)";

// One box pass along uStep over the source's alpha (reach uFull whole texels
// and a fractional uEdge beyond, as the compositor's box), with texels outside
// the layer counting as transparent. The finishing pass tints the blurred
// alpha, caps it, and lays the layer over it.
inline constexpr const char* kBlurFragment = R"(
uniform sampler2D uSrc;
uniform sampler2D uLayer;
uniform vec2 uTexel;       // 1 / the source's texture size
uniform vec2 uLayerTexel;  // 1 / the layer's texture size
uniform vec2 uSize;    // the layer's size in pixels
uniform vec2 uStep;
uniform float uFull;
uniform float uEdge;
uniform float uNorm;
uniform float uFinish;
uniform vec4 uGlow;    // colour, and the glow's alpha as the cap
uniform float uScale;  // strength times alpha
float alphaAt(vec2 p) {
  if (p.x < 0.0 || p.y < 0.0 || p.x > uSize.x || p.y > uSize.y) return 0.0;
  return texture2D(uSrc, p * uTexel).a;
}
void main() {
  vec2 p = gl_FragCoord.xy;
  if (uFinish > 0.5) {
    float g = min(uGlow.a, texture2D(uSrc, p * uTexel).a * uScale);
    vec4 layer = texture2D(uLayer, p * uLayerTexel);
    gl_FragColor = layer + vec4(uGlow.rgb * g, g) * (1.0 - layer.a);
    return;
  }
  float sum = alphaAt(p);
  for (int i = 1; i <= 128; ++i) {
    float k = float(i);
    if (k > uFull) break;
    sum += alphaAt(p + uStep * k) + alphaAt(p - uStep * k);
  }
  if (uEdge > 0.0) {
    float k = uFull + 1.0;
    sum += uEdge * (alphaAt(p + uStep * k) + alphaAt(p - uStep * k));
  }
  gl_FragColor = vec4(sum * uNorm);
}
)";

// Shows the kept frame: a quad over the whole window, one texel per pixel.
inline constexpr const char* kBlitVertex = R"(
attribute vec2 aPos;
varying vec2 vUv;
void main() {
  vUv = aPos * 0.5 + 0.5;
  gl_Position = vec4(aPos, 0.0, 1.0);
}
)";

inline constexpr const char* kBlitFragment = R"(
uniform sampler2D uTex;
varying vec2 vUv;
void main() { gl_FragColor = texture2D(uTex, vUv); }
)";

}  // namespace rt::gl
