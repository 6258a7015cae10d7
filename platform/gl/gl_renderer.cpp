#include "gl_renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>
#include <string>
#include <unordered_map>

#include "gl_shaders.h"
#include "render/damage.h"
#include "render/pixel_rules.h"

namespace rt {

namespace {

using Kind = RenderCommand::Kind;

using pixels::Box;
using pixels::commandMatrix;
using pixels::finite;
using pixels::kFar;
using pixels::toInt;
using pixels::commandBox;
using pixels::glowBlur;
using pixels::glowMargin;
using pixels::glowPasses;
using pixels::groupExtent;
using pixels::transformChannel;

struct Vertex {
  float x, y;
  float u, v, textured;
  float cu0, cv0, cu1, cv1;
  float mr, mg, mb, ma;
  float orr, og, ob, oa;
};
static_assert(sizeof(Vertex) == 17 * sizeof(float));

constexpr int kMaxQuads = 16384;  // 4 vertices each, indexed with 16 bits
constexpr double kLift = 1.0 / 256;  // of a pixel, see push()

GLuint compile(GLenum type, const std::string& src, const char* name) {
  GLuint s = glCreateShader(type);
  const char* text = src.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    glDeleteShader(s);
    throw GlError(std::string("the ") + name + " shader does not compile: " + log);
  }
  return s;
}

GLuint link(const std::string& header, const char* vs, const char* fs, const char* name,
            std::initializer_list<const char*> attributes) {
  GLuint v = compile(GL_VERTEX_SHADER, header + vs, name);
  GLuint f = 0;
  try {
    f = compile(GL_FRAGMENT_SHADER, header + gl::kFragmentPrecision + fs, name);
  } catch (...) {
    glDeleteShader(v);
    throw;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  GLuint loc = 0;
  for (const char* a : attributes) glBindAttribLocation(p, loc++, a);  // aPos at 0, as desktop GL wants
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  // Programs are made once and seldom: the compiler's own tables (megabytes
  // in a software driver) go until the next one is made.
  glReleaseShaderCompiler();
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    glDeleteProgram(p);
    throw GlError(std::string("the ") + name + " shaders do not link: " + log);
  }
  return p;
}

}  // namespace

struct GlRenderer::Impl {
  // A texture as the GPU holds it, texW × texH pixels (a layer may use less of it).
  struct Tex {
    GLuint name = 0;
    int texW = 0, texH = 0;
  };
  struct Cached {
    Tex tex;
    uint32_t version = 0;
    uint64_t lastUsed = 0;
  };
  // An offscreen layer: a texture with a framebuffer, reused across frames.
  struct Layer {
    Tex tex;
    GLuint fbo = 0;
    bool busy = false;
  };
  // Where drawing goes now: the window or a layer, covering `area`, of which
  // only `clip` is drawn (the window's damage; all of a layer).
  struct Target {
    Layer* layer = nullptr;  // null: the window
    Box area;
    const RenderCommand* begin = nullptr;
    Box clip;
  };
  // The window's last frame in a texture of its own: a frame that changes a
  // little of it is drawn there, clipped to what changed, and shown whole.
  struct Kept {
    Tex tex;
    GLuint fbo = 0;
    bool valid = false;   // holds the last frame drawn
    bool broken = false;  // this GPU cannot draw into it: every frame is drawn whole
  };

  // The drawing program, plain or blending by difference.
  struct Draw {
    GLuint program = 0;
    GLint proj = -1, tex = -1, dst = -1, dstMap = -1;
  };

  Stats& stats;
  Draw plain, difference;
  Draw* current = &plain;
  GLuint blurProgram = 0;
  GLint bProj = -1, bSrc = -1, bLayer = -1, bTexel = -1, bSize = -1, bStep = -1, bFull = -1, bEdge = -1,
        bNorm = -1, bFinish = -1, bGlow = -1, bScale = -1, bLayerTexel = -1;
  GLuint vbo = 0, ibo = 0;
  GLuint white = 0;
  GLint maxTexture = 2048;
  GLint screenFbo = 0;
  GLint windowFbo = 0;  // where the window target draws: the screen or the kept frame
  bool screenHasAlpha = false;
  GLint alphaAskedOf = -1;  // the framebuffer screenHasAlpha was asked of
  Kept kept;
  GLuint blitProgram = 0;
  GLint blitTex = -1;
  // What the last frame drew, to find what the next one changes.
  RenderList last;
  int lastW = 0, lastH = 0;
  uint32_t lastBackground = 0;
  bool lastKnown = false;
  bool smallBefore = false;  // the last frame changed less than half the window
  std::vector<uint64_t> sentSinceLast;  // textures whose pixels went up since it
  Tex scratch[2];  // copies of the pixels below a difference: window (maybe RGB), layers (RGBA)
  std::unordered_map<uint64_t, Cached> textures;
  std::vector<std::unique_ptr<Layer>> layers;
  std::vector<Target> targets;
  std::vector<Vertex> batch;
  GLuint batchTexture = 0;
  uint64_t frame = 0;
  std::string header;  // the #version line of this context's shaders
  bool warnedSize = false, warnedLayer = false;

  explicit Impl(Stats& s) : stats(s) {}

  void init() {
    const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!v) throw GlError("no OpenGL context is current");
#ifdef __EMSCRIPTEN__
    bool es = true;
#else
    bool es = std::strstr(v, "OpenGL ES") != nullptr;
#endif
    header = es ? "#version 100\n" : "#version 120\n";
    makeDraw(plain, "", "drawing");
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);

    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    std::vector<uint16_t> indices(static_cast<size_t>(kMaxQuads) * 6);
    for (int q = 0; q < kMaxQuads; ++q) {
      uint16_t b = static_cast<uint16_t>(q * 4);
      uint16_t* i = &indices[static_cast<size_t>(q) * 6];
      i[0] = b; i[1] = static_cast<uint16_t>(b + 1); i[2] = static_cast<uint16_t>(b + 2);
      i[3] = static_cast<uint16_t>(b + 2); i[4] = static_cast<uint16_t>(b + 1); i[5] = static_cast<uint16_t>(b + 3);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_STATIC_DRAW);

    // Fills sample this when nothing else is bound, so the sampler is complete.
    const uint8_t px[4] = {255, 255, 255, 255};
    white = newTexture(1, 1, GL_RGBA, GL_NEAREST, px);
    batch.reserve(4096);
  }

  ~Impl() {
    for (auto& [id, c] : textures) glDeleteTextures(1, &c.tex.name);
    for (auto& l : layers) {
      glDeleteFramebuffers(1, &l->fbo);
      glDeleteTextures(1, &l->tex.name);
    }
    for (Tex& s : scratch)
      if (s.name) glDeleteTextures(1, &s.name);
    if (white) glDeleteTextures(1, &white);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (ibo) glDeleteBuffers(1, &ibo);
    for (Draw* d : {&plain, &difference})
      if (d->program) glDeleteProgram(d->program);
    if (blurProgram) glDeleteProgram(blurProgram);
    if (blitProgram) glDeleteProgram(blitProgram);
    if (kept.fbo) glDeleteFramebuffers(1, &kept.fbo);
    if (kept.tex.name) glDeleteTextures(1, &kept.tex.name);
  }

  void makeDraw(Draw& d, const std::string& defines, const char* name) {
    d.program = link(header + defines, gl::kDrawVertex, gl::kDrawFragment, name, {"aPos", "aUv", "aClamp", "aMul", "aOff"});
    d.proj = glGetUniformLocation(d.program, "uProj");
    d.tex = glGetUniformLocation(d.program, "uTex");
    d.dst = glGetUniformLocation(d.program, "uDst");
    d.dstMap = glGetUniformLocation(d.program, "uDstMap");
  }

  // The programs for differences and glows are compiled when a frame first
  // needs them: most screens need neither, and compiling costs a software
  // rasterizer tens of milliseconds and megabytes.
  Draw& differenceProgram() {
    if (!difference.program) makeDraw(difference, "#define DIFFERENCE 1\n", "difference");
    return difference;
  }

  void makeBlur() {
    if (blurProgram) return;
    blurProgram = link(header, gl::kBlurVertex, gl::kBlurFragment, "glow", {"aPos"});
    bProj = glGetUniformLocation(blurProgram, "uProj");
    bSrc = glGetUniformLocation(blurProgram, "uSrc");
    bLayer = glGetUniformLocation(blurProgram, "uLayer");
    bTexel = glGetUniformLocation(blurProgram, "uTexel");
    bSize = glGetUniformLocation(blurProgram, "uSize");
    bStep = glGetUniformLocation(blurProgram, "uStep");
    bFull = glGetUniformLocation(blurProgram, "uFull");
    bEdge = glGetUniformLocation(blurProgram, "uEdge");
    bNorm = glGetUniformLocation(blurProgram, "uNorm");
    bFinish = glGetUniformLocation(blurProgram, "uFinish");
    bGlow = glGetUniformLocation(blurProgram, "uGlow");
    bScale = glGetUniformLocation(blurProgram, "uScale");
    bLayerTexel = glGetUniformLocation(blurProgram, "uLayerTexel");
  }

  static GLuint newTexture(int w, int h, GLenum format, GLint filter, const void* pixels) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
    return t;
  }

  // The GPU copy of a texture, sent when first seen and again when its version moves.
  const Tex* upload(const Texture& t) {
    if (auto it = textures.find(t.id); it != textures.end() && it->second.version == t.version &&
                                       it->second.tex.texW == t.width && it->second.tex.texH == t.height) {
      it->second.lastUsed = frame;
      return &it->second.tex;  // its pixels here may be gone: the GPU holds them
    }
    if (t.width <= 0 || t.height <= 0 ||
        t.rgba.size() != static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4)
      return nullptr;
    if (t.width > maxTexture || t.height > maxTexture) {
      if (!warnedSize)
        std::cerr << "escape-room: a " << t.width << "x" << t.height << " texture is larger than this GPU's "
                  << maxTexture << " pixels; it is not drawn\n";
      warnedSize = true;
      return nullptr;
    }
    auto [it, fresh] = textures.try_emplace(t.id);
    Cached& c = it->second;
    c.lastUsed = frame;
    if (!fresh && c.version == t.version && c.tex.texW == t.width && c.tex.texH == t.height) return &c.tex;
    flush();  // the batch may still sample the old pixels
    if (!fresh && c.tex.texW == t.width && c.tex.texH == t.height) {
      glBindTexture(GL_TEXTURE_2D, c.tex.name);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, t.rgba.data());
    } else {
      if (c.tex.name) glDeleteTextures(1, &c.tex.name);
      c.tex = {newTexture(t.width, t.height, GL_RGBA, GL_LINEAR, t.rgba.data()), t.width, t.height};
    }
    c.version = t.version;
    ++stats.uploads;
    sentSinceLast.push_back(t.id);
    batchTexture = 0;  // binding changed under the batch
    return &c.tex;
  }

  void evict() {
    for (auto it = textures.begin(); it != textures.end();) {
      if (it->second.lastUsed + kEvictAfterFrames < frame) {
        glDeleteTextures(1, &it->second.tex.name);
        it = textures.erase(it);
      } else {
        ++it;
      }
    }
  }

  // --- targets ---

  void useProgramForDrawing(Draw& d) {
    current = &d;
    glUseProgram(d.program);
    const Target& t = targets.back();
    float w = static_cast<float>(t.area.width()), h = static_cast<float>(t.area.height());
    float x0 = static_cast<float>(t.area.x0), y0 = static_cast<float>(t.area.y0);
    // Layers keep their top row at GL row 0 (like uploaded textures); the window is bottom up.
    if (t.layer)
      glUniform4f(d.proj, 2 / w, 2 / h, -1 - 2 * x0 / w, -1 - 2 * y0 / h);
    else
      glUniform4f(d.proj, 2 / w, -2 / h, -1 - 2 * x0 / w, 1 + 2 * y0 / h);
    glUniform1i(d.tex, 0);
    if (d.dst >= 0) glUniform1i(d.dst, 1);
  }

  void bindTarget() {
    const Target& t = targets.back();
    if (t.layer) {
      glBindFramebuffer(GL_FRAMEBUFFER, t.layer->fbo);
      glEnable(GL_SCISSOR_TEST);
      glScissor(0, 0, t.area.width(), t.area.height());
    } else {
      glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(windowFbo));
      if (t.clip.x0 > t.area.x0 || t.clip.y0 > t.area.y0 || t.clip.x1 < t.area.x1 || t.clip.y1 < t.area.y1) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(t.clip.x0, t.area.height() - t.clip.y1, t.clip.width(), t.clip.height());
      } else {
        glDisable(GL_SCISSOR_TEST);
      }
    }
    glViewport(0, 0, t.area.width(), t.area.height());
    useProgramForDrawing(plain);
  }

  Layer* acquireLayer(int w, int h) {
    Layer* best = nullptr;
    for (auto& l : layers)
      if (!l->busy && l->tex.texW >= w && l->tex.texH >= h &&
          (!best || l->tex.texW * l->tex.texH < best->tex.texW * best->tex.texH))
        best = l.get();
    if (!best) {
      auto round = [this](int v) { return std::min(static_cast<int>(maxTexture), (v + 255) / 256 * 256); };
      auto l = std::make_unique<Layer>();
      l->tex = {newTexture(round(w), round(h), GL_RGBA, GL_NEAREST, nullptr), round(w), round(h)};
      glGenFramebuffers(1, &l->fbo);
      glBindFramebuffer(GL_FRAMEBUFFER, l->fbo);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, l->tex.name, 0);
      GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
      if (status != GL_FRAMEBUFFER_COMPLETE) {
        glDeleteFramebuffers(1, &l->fbo);
        glDeleteTextures(1, &l->tex.name);
        if (!warnedLayer)
          std::cerr << "escape-room: this GPU cannot draw into a texture (status 0x" << std::hex << status << std::dec
                    << "); glows are left out\n";
        warnedLayer = true;
        bindTarget();
        return nullptr;
      }
      layers.push_back(std::move(l));
      best = layers.back().get();
    }
    best->busy = true;
    return best;
  }

  // A layer for a group over `area`, cleared to transparent.
  Layer* openLayer(const Box& area) {
    Layer* l = acquireLayer(area.width(), area.height());
    if (!l) return nullptr;
    glBindFramebuffer(GL_FRAMEBUFFER, l->fbo);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, area.width(), area.height());
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    return l;
  }

  // --- batching ---

  void flush() {
    if (batch.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.size() * sizeof(Vertex)), batch.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    auto attr = [](GLuint loc, int n, size_t offset) {
      glEnableVertexAttribArray(loc);
      glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                            reinterpret_cast<const void*>(offset));  // NOLINT: GL takes offsets as pointers
    };
    attr(0, 2, offsetof(Vertex, x));
    attr(1, 3, offsetof(Vertex, u));
    attr(2, 4, offsetof(Vertex, cu0));
    attr(3, 4, offsetof(Vertex, mr));
    attr(4, 4, offsetof(Vertex, orr));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, batchTexture ? batchTexture : white);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.size() / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
    for (GLuint loc = 1; loc <= 4; ++loc) glDisableVertexAttribArray(loc);
    ++stats.drawCalls;
    batch.clear();
  }

  // Appends one rectangle: `m` maps (0..w, 0..h) to stage pixels; texture
  // coordinates run from (s0, t0) to (s1, t1); `clamp` bounds the sampling.
  void push(const Matrix& m, double w, double h, GLuint texture, bool textured, float s0, float t0, float s1,
            float t1, const float clamp[4], const float mul[4], const float off[4]) {
    // Fills draw with any texture bound, so they join the quads around them.
    if (textured && texture != batchTexture) {
      if (batchTexture != 0) flush();
      batchTexture = texture;
    }
    if (batch.size() / 4 >= static_cast<size_t>(kMaxQuads)) flush();
    // The window is bottom up, which turns GL's rule for pixel centres right on
    // an edge upside down. Lifting the corners a fraction of a pixel gives the
    // compositor's rule again (a centre on a top edge is in, on a bottom edge
    // out); the texture coordinates move along so every pixel samples where it did.
    double lift = targets.back().layer ? 0 : kLift;
    float ds = 0, dt = 0;
    if (lift != 0 && textured && m.isInvertible()) {
      Point d = m.inverted().applyVector({0, -lift});
      ds = static_cast<float>(d.x / w) * (s1 - s0);
      dt = static_cast<float>(d.y / h) * (t1 - t0);
    }
    const double cx[4] = {0, w, 0, w}, cy[4] = {0, 0, h, h};
    const float su[4] = {s0, s1, s0, s1}, sv[4] = {t0, t0, t1, t1};
    for (int i = 0; i < 4; ++i) {
      Point p = m.apply({cx[i], cy[i]});
      p.y -= lift;
      batch.push_back({static_cast<float>(p.x), static_cast<float>(p.y), su[i] + ds, sv[i] + dt, textured ? 1.0f : 0.0f,
                       clamp[0], clamp[1], clamp[2], clamp[3], mul[0], mul[1], mul[2], mul[3], off[0], off[1],
                       off[2], off[3]});
    }
  }

  static void transformOf(const ColorTransform& ct, float mul[4], float off[4]) {
    mul[0] = static_cast<float>(ct.redMultiplier);
    mul[1] = static_cast<float>(ct.greenMultiplier);
    mul[2] = static_cast<float>(ct.blueMultiplier);
    mul[3] = static_cast<float>(ct.alphaMultiplier);
    off[0] = static_cast<float>(ct.redOffset / 255);
    off[1] = static_cast<float>(ct.greenOffset / 255);
    off[2] = static_cast<float>(ct.blueOffset / 255);
    off[3] = static_cast<float>(ct.alphaOffset / 255);
  }

  void quadOf(const Tex& tex, const RenderCommand& c) {
    // Sample only the region's own texels, as the compositor does.
    int x0 = std::max(0, toInt(std::floor(c.srcX))), y0 = std::max(0, toInt(std::floor(c.srcY)));
    int x1 = std::min(tex.texW, toInt(std::ceil(c.srcX + c.srcW))) - 1;
    int y1 = std::min(tex.texH, toInt(std::ceil(c.srcY + c.srcH))) - 1;
    if (x1 < x0 || y1 < y0) return;
    float iw = 1.0f / static_cast<float>(tex.texW), ih = 1.0f / static_cast<float>(tex.texH);
    const float clamp[4] = {(static_cast<float>(x0) + 0.5f) * iw, (static_cast<float>(y0) + 0.5f) * ih,
                            (static_cast<float>(x1) + 0.5f) * iw, (static_cast<float>(y1) + 0.5f) * ih};
    float mul[4], off[4];
    transformOf(c.color, mul, off);
    push(c.matrix, c.srcW, c.srcH, tex.name, true, c.srcX * iw, c.srcY * ih, (c.srcX + c.srcW) * iw,
         (c.srcY + c.srcH) * ih, clamp, mul, off);
  }

  void fillOf(const RenderCommand& c) {
    // The fill's colour is worked out here with the compositor's rounding; the
    // shader starts from opaque white and takes it all from the offsets.
    const ColorTransform& ct = c.color;
    double a = (c.fill >> 24) & 0xFF, r = (c.fill >> 16) & 0xFF, g = (c.fill >> 8) & 0xFF, b = c.fill & 0xFF;
    uint8_t na = transformChannel(a, ct.alphaMultiplier, ct.alphaOffset);
    if (na == 0) return;
    const float clamp[4] = {0, 0, 1, 1}, mul[4] = {0, 0, 0, 0};
    const float off[4] = {transformChannel(r, ct.redMultiplier, ct.redOffset) / 255.0f,
                          transformChannel(g, ct.greenMultiplier, ct.greenOffset) / 255.0f,
                          transformChannel(b, ct.blueMultiplier, ct.blueOffset) / 255.0f, na / 255.0f};
    push(commandMatrix(c), c.srcW, c.srcH, 0, false, 0, 0, 0, 0, clamp, mul, off);
  }

  // Draws one command through whatever it needs for its blend mode.
  void command(const RenderCommand& c, const Tex* tex) {
    Box box = commandBox(c).intersect(targets.back().clip);
    if (box.empty()) return;
    if (c.blend != BlendMode::Difference) {
      if (tex) quadOf(*tex, c);
      else fillOf(c);
      return;
    }
    flush();
    if (copyBelow(box)) {
      glDisable(GL_BLEND);
    } else {
      // No copy of the pixels below: the nearest blend ES 2 has, |a - b| ≈ a + b - 2ab.
      useProgramForDrawing(plain);
      glBlendFuncSeparate(GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    if (tex) quadOf(*tex, c);
    else fillOf(c);
    flush();
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (current != &plain) useProgramForDrawing(plain);
  }

  // Copies the target's pixels under `box` into a scratch texture bound to unit 1
  // and makes the difference program current, reading from it.
  bool copyBelow(const Box& box) {
    const Target& t = targets.back();
    int w = box.width(), h = box.height();
    int gx = box.x0 - t.area.x0;
    int gy = t.layer ? box.y0 - t.area.y0 : t.area.height() - (box.y1 - t.area.y0);
    bool rgba = t.layer || screenHasAlpha;
    Tex& s = scratch[t.layer ? 1 : 0];
    if (s.texW < w || s.texH < h) {
      if (s.name) glDeleteTextures(1, &s.name);
      int sw = std::min(static_cast<int>(maxTexture), std::max(w, s.texW));
      int sh = std::min(static_cast<int>(maxTexture), std::max(h, s.texH));
      s = {newTexture(sw, sh, rgba ? GL_RGBA : GL_RGB, GL_NEAREST, nullptr), sw, sh};
      if (w > sw || h > sh) return false;
    }
    for (int n = 0; n < 8 && glGetError() != GL_NO_ERROR; ++n) {
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, s.name);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, gx, gy, w, h);
    glActiveTexture(GL_TEXTURE0);
    if (glGetError() != GL_NO_ERROR) return false;
    useProgramForDrawing(differenceProgram());
    float iw = 1.0f / static_cast<float>(s.texW), ih = 1.0f / static_cast<float>(s.texH);
    glUniform4f(difference.dstMap, iw, ih, -static_cast<float>(gx) * iw, -static_cast<float>(gy) * ih);
    return true;
  }

  // --- groups ---

  void beginGroup(const std::vector<RenderCommand>& cmds, size_t& i) {
    const RenderCommand& c = cmds[i];
    size_t end = i;
    Box extent = groupExtent(cmds, i, end);
    int mx, my;
    glowMargin(c, mx, my);
    // Content just outside the visible area still glows into it.
    Box area = extent.intersect(targets.back().clip.grow(mx, my));
    area.x1 = std::min(area.x1, area.x0 + static_cast<int>(maxTexture));
    area.y1 = std::min(area.y1, area.y0 + static_cast<int>(maxTexture));
    if (area.empty()) {
      i = end;  // nothing of the group can show
      return;
    }
    flush();
    Layer* l = openLayer(area);
    if (!l) {
      // Without layers the group's content goes straight onto the target.
      Target same = targets.back();
      same.begin = nullptr;
      targets.push_back(same);
      bindTarget();
      return;
    }
    targets.push_back({l, area, &c, area});
    bindTarget();
    ++stats.layers;
  }

  void endGroup() {
    if (targets.size() < 2) return;  // an EndGroup without its BeginGroup
    flush();
    Target top = targets.back();
    targets.pop_back();
    if (!top.begin) {  // drawn straight onto the parent
      bindTarget();
      return;
    }
    Layer* result = top.layer;
    Layer* extra[2] = {nullptr, nullptr};
    if (top.begin->hasGlow) {
      Layer* glowed = glow(*top.begin, *top.layer, top.area, extra);
      if (glowed) result = glowed;
    }
    bindTarget();
    RenderCommand q;
    q.kind = Kind::Quad;
    q.srcW = static_cast<float>(top.area.width());
    q.srcH = static_cast<float>(top.area.height());
    q.matrix = Matrix::translation(top.area.x0, top.area.y0);
    q.color = top.begin->color;
    q.blend = top.begin->blend;
    command(q, &result->tex);
    flush();  // the layer is reused once released
    top.layer->busy = false;
    for (Layer* e : extra)
      if (e) e->busy = false;
  }

  // Blurs the layer's alpha pass by pass and lays the layer over the tinted
  // result; returns the layer that holds it (null when layers ran out).
  Layer* glow(const RenderCommand& begin, Layer& layer, const Box& area, Layer* extra[2]) {
    int w = area.width(), h = area.height();
    extra[0] = acquireLayer(w, h);
    extra[1] = extra[0] ? acquireLayer(w, h) : nullptr;
    if (!extra[1]) {
      if (extra[0]) extra[0]->busy = false;
      extra[0] = nullptr;
      return nullptr;
    }
    makeBlur();
    glUseProgram(blurProgram);
    glDisable(GL_BLEND);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, w, h);
    glViewport(0, 0, w, h);
    glUniform4f(bProj, 2.0f / static_cast<float>(w), 2.0f / static_cast<float>(h), -1, -1);
    glUniform1i(bSrc, 0);
    glUniform1i(bLayer, 1);
    glUniform2f(bSize, static_cast<float>(w), static_cast<float>(h));
    // The three layers may differ in size: each is sampled with its own texel size.
    const float quadPos[8] = {0, 0, static_cast<float>(w), 0, 0, static_cast<float>(h), static_cast<float>(w),
                              static_cast<float>(h)};
    glBindBuffer(GL_ARRAY_BUFFER, vbo);  // WebGL has no client-side arrays
    glBufferData(GL_ARRAY_BUFFER, sizeof quadPos, quadPos, GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glUniform2f(bLayerTexel, 1.0f / static_cast<float>(layer.tex.texW), 1.0f / static_cast<float>(layer.tex.texH));

    Layer* src = &layer;
    int next = 0;
    auto pass = [&](double width, float sx, float sy, bool finish) {
      Layer* dst = extra[next];
      next ^= 1;
      glBindFramebuffer(GL_FRAMEBUFFER, dst->fbo);
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, src->tex.name);
      glUniform2f(bTexel, 1.0f / static_cast<float>(src->tex.texW), 1.0f / static_cast<float>(src->tex.texH));
      glUniform1f(bFinish, finish ? 1.0f : 0.0f);
      if (finish) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, layer.tex.name);
        glActiveTexture(GL_TEXTURE0);
      } else {
        double reach = (width - 1) / 2;
        double full = std::floor(reach);
        glUniform2f(bStep, sx, sy);
        glUniform1f(bFull, static_cast<float>(full));
        glUniform1f(bEdge, static_cast<float>(reach - full));
        glUniform1f(bNorm, static_cast<float>(1 / width));
      }
      glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
      ++stats.drawCalls;
      src = dst;
    };
    const GlowFilter& g = begin.glow;
    double bx = glowBlur(g.blurX), by = glowBlur(g.blurY);
    for (int p = glowPasses(g); p > 0; --p) {
      if (bx > 1) pass(bx, 1, 0, false);
      if (by > 1) pass(by, 0, 1, false);
    }
    double alpha = std::clamp(g.alpha, 0.0, 1.0);
    glUniform4f(bGlow, static_cast<float>(((g.color >> 16) & 0xFF) / 255.0),
                static_cast<float>(((g.color >> 8) & 0xFF) / 255.0), static_cast<float>((g.color & 0xFF) / 255.0),
                static_cast<float>(alpha));
    glUniform1f(bScale, static_cast<float>(std::max(0.0, g.strength) * alpha));
    pass(1, 0, 0, true);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The blurred scratch layer is free again; the other holds the result.
    Layer* result = src;
    if (extra[0] == result) {
      extra[1]->busy = false;
      extra[1] = result;
      extra[0] = nullptr;
    } else {
      extra[0]->busy = false;
      extra[0] = nullptr;
    }
    return result;
  }

  // Whether every texture of the list is on the GPU, sending up to `budget`
  // bytes of those whose pixels are here and asking for the others.
  bool prepare(const RenderList& list, size_t budget) {
    bool ready = true;
    size_t sent = 0;
    for (const RenderCommand& c : list.commands()) {
      const Texture* t = c.texture;
      if (!t) continue;
      auto it = textures.find(t->id);
      if (it != textures.end() && it->second.version == t->version && it->second.tex.texW == t->width &&
          it->second.tex.texH == t->height)
        continue;
      if (!t->fetch()) {
        // Pixels on their way hold the frame; a texture with none to come
        // (a picture still downloading, say) just draws nothing yet.
        if (t->source) ready = false;
        continue;
      }
      const size_t bytes = t->rgba.size();
      if (sent > 0 && sent + bytes > budget) {
        ready = false;
        continue;
      }
      if (upload(*t)) {
        sent += bytes;
        t->release();
      }
    }
    flush();
    return ready;
  }

  // --- a frame ---

  // The kept frame at the window's size; false where this GPU cannot draw into it.
  bool ensureKept(int width, int height) {
    if (kept.broken) return false;
    if (kept.fbo && kept.tex.texW == width && kept.tex.texH == height) return true;
    if (!blitProgram) {
      try {
        blitProgram = link(header, gl::kBlitVertex, gl::kBlitFragment, "frame", {"aPos"});
      } catch (const GlError&) {
        kept.broken = true;
        return false;
      }
      blitTex = glGetUniformLocation(blitProgram, "uTex");
    }
    if (kept.fbo) glDeleteFramebuffers(1, &kept.fbo);
    if (kept.tex.name) glDeleteTextures(1, &kept.tex.name);
    kept = {};
    kept.tex = {newTexture(width, height, GL_RGBA, GL_NEAREST, nullptr), width, height};
    glGenFramebuffers(1, &kept.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, kept.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, kept.tex.name, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screenFbo));
    if (!complete) {
      glDeleteFramebuffers(1, &kept.fbo);
      glDeleteTextures(1, &kept.tex.name);
      kept = {};
      kept.broken = true;
    }
    return complete;
  }

  // Copies `box` of the kept frame into the window's framebuffer.
  void showKept(int width, int height, const Box& box) {
    if (box.empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screenFbo));
    if (box.width() < width || box.height() < height) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(box.x0, height - box.y1, box.width(), box.height());
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glDisable(GL_BLEND);
    glViewport(0, 0, width, height);
    glUseProgram(blitProgram);
    glUniform1i(blitTex, 0);
    const float quad[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, kept.tex.name);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    batchTexture = 0;
  }

  static int64_t area(const Box& b) { return b.empty() ? 0 : static_cast<int64_t>(b.width()) * b.height(); }

  // Whether the GPU's copy of a texture is newer than the last frame's.
  bool changedSinceLast(const Texture* t) const {
    if (std::find(sentSinceLast.begin(), sentSinceLast.end(), t->id) != sentSinceLast.end()) return true;
    auto it = textures.find(t->id);
    return it == textures.end() || it->second.version != t->version || it->second.tex.texW != t->width ||
           it->second.tex.texH != t->height;
  }

  void draw(const RenderList& list, int width, int height, uint32_t background, bool screenHoldsLast) {
    ++frame;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screenFbo);
    // Asked once per framebuffer: in a browser the question waits for the
    // GPU process, and with it for every upload still on its way.
    if (screenFbo != alphaAskedOf) {
      GLint alphaBits = 0;
      glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
      screenHasAlpha = alphaBits > 0;
      alphaAskedOf = screenFbo;
    }

    // A frame that changes less than half the window, after one that did too,
    // is drawn into the kept frame where it changed (the first such frame
    // whole), then shown; others are drawn straight into the window. (A screen
    // that changes once and then rests, as the start menu does, never needs
    // the kept frame's memory.)
    const Box whole{0, 0, width, height};
    Box damage = whole;
    if (lastKnown && lastW == width && lastH == height && lastBackground == background)
      damage = pixels::damage(last.commands(), list.commands(), [this](const Texture* t) { return changedSinceLast(t); })
                   .intersect(whole);
    if (damage.empty()) damage = {};
    const bool small = area(damage) * 2 < area(whole);
    const bool keep = small && (kept.valid || smallBefore) && ensureKept(width, height);
    smallBefore = small;
    if (keep && !kept.valid) damage = whole;
    // The window already shows the last frame outside the damage when it was
    // shown from the kept copy too, and nothing has drawn there since.
    const bool onlyDamage = keep && kept.valid && screenHoldsLast;
    windowFbo = keep ? static_cast<GLint>(kept.fbo) : screenFbo;
    if (!keep) damage = whole;

    stats.redrawn = area(damage);
    if (!damage.empty()) {
      glDisable(GL_DEPTH_TEST);
      glDisable(GL_CULL_FACE);
      glEnable(GL_BLEND);
      glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      targets.clear();
      targets.push_back({nullptr, whole, nullptr, damage});
      bindTarget();
      glClearColor(static_cast<float>((background >> 16) & 0xFF) / 255.0f,
                   static_cast<float>((background >> 8) & 0xFF) / 255.0f,
                   static_cast<float>(background & 0xFF) / 255.0f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
      batchTexture = 0;

      const std::vector<RenderCommand>& cmds = list.commands();
      for (size_t i = 0; i < cmds.size(); ++i) {
        const RenderCommand& c = cmds[i];
        switch (c.kind) {
          case Kind::Quad:
            if (c.texture)
              if (const Tex* t = upload(*c.texture)) command(c, t);
            break;
          case Kind::Fill: command(c, nullptr); break;
          case Kind::BeginGroup: beginGroup(cmds, i); break;
          case Kind::EndGroup: endGroup(); break;
        }
      }
      while (targets.size() > 1) endGroup();
      flush();
      glDisable(GL_SCISSOR_TEST);
    } else {
      // Nothing changed where it shows; the textures are still in use.
      for (const RenderCommand& c : list.commands())
        if (c.texture)
          if (auto it = textures.find(c.texture->id); it != textures.end()) it->second.lastUsed = frame;
    }
    stats.fromKept = keep;
    stats.shown = onlyDamage ? damage : whole;
    if (keep) showKept(width, height, stats.shown);
    kept.valid = keep;
    windowFbo = screenFbo;
    last = list;
    lastW = width;
    lastH = height;
    lastBackground = background;
    lastKnown = true;
    sentSinceLast.clear();
    if (frame % 60 == 0) evict();
    stats.cachedTextures = textures.size();
  }
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>(stats_)) { impl_->init(); }

GlRenderer::~GlRenderer() = default;

bool GlRenderer::prepare(const RenderList& list, size_t budgetBytes) {
  stats_.uploads = 0;
  return impl_->prepare(list, budgetBytes);
}

void GlRenderer::drawFrame(const RenderList& list, int width, int height, uint32_t background, bool screenHoldsLast) {
  stats_.drawCalls = stats_.uploads = stats_.layers = 0;
  stats_.redrawn = 0;
  stats_.fromKept = false;
  stats_.shown = {};
  if (width <= 0 || height <= 0) return;
  impl_->draw(list, width, height, background, screenHoldsLast);
}

std::vector<uint8_t> GlRenderer::readPixels(int x, int y, int w, int h, int framebufferHeight) const {
  std::vector<uint8_t> rows(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  if (w <= 0 || h <= 0) return rows;
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(x, framebufferHeight - y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // GL reads bottom up.
  size_t stride = static_cast<size_t>(w) * 4;
  std::vector<uint8_t> out(rows.size());
  for (int r = 0; r < h; ++r)
    std::memcpy(&out[static_cast<size_t>(r) * stride], &rows[static_cast<size_t>(h - 1 - r) * stride], stride);
  return out;
}

const char* GlRenderer::version() const {
  const GLubyte* v = glGetString(GL_VERSION);
  return v ? reinterpret_cast<const char*>(v) : "unknown";
}

}  // namespace rt
