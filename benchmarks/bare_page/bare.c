// The bare page the browser figures are measured beside: one WebGL 1 clear
// from a tiny wasm module, its first frame's time in window.bareFirstFrame.
#include <GLES2/gl2.h>
#include <emscripten.h>
#include <emscripten/html5.h>

static EM_BOOL frame(double time, void* data) {
  (void)time; (void)data;
  glClearColor(0.11f, 0.08f, 0.06f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  EM_ASM(window.bareFirstFrame = performance.now());
  return EM_FALSE;
}

int main(void) {
  EmscriptenWebGLContextAttributes a;
  emscripten_webgl_init_context_attributes(&a);
  a.majorVersion = 1; a.alpha = EM_FALSE; a.antialias = EM_FALSE; a.depth = EM_FALSE;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE c = emscripten_webgl_create_context("#bare", &a);
  emscripten_webgl_make_context_current(c);
  emscripten_request_animation_frame_loop(frame, 0);
  return 0;
}
