// The smallest SDL2 program that shows a frame the way the game does: a
// window of the game's size with an OpenGL ES 2 context, one cleared frame
// presented. The window benchmarks hold the game's start-up and memory
// against it. Prints "first-frame <unix ns>" at the present, then stays up
// for ER_BENCH_QUIT_AFTER_MS (default 0) so both programs are measured alike.
#include <GLES2/gl2.h>
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int, char**) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare-sdl: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1200, 720,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_GLContext c = w ? SDL_GL_CreateContext(w) : nullptr;
  if (!c) {
    std::fprintf(stderr, "bare-sdl: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetSwapInterval(1);
  glClearColor(0.2f, 0.3f, 0.4f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  SDL_GL_SwapWindow(w);
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch());
  std::printf("first-frame %lld\n", static_cast<long long>(ns.count()));
  std::fflush(stdout);
  const char* stay = std::getenv("ER_BENCH_QUIT_AFTER_MS");
  Uint64 until = SDL_GetTicks64() + static_cast<Uint64>(stay ? std::atoll(stay) : 0);
  SDL_Event e;
  while (SDL_GetTicks64() < until)
    if (SDL_WaitEventTimeout(&e, 50) && e.type == SDL_QUIT) break;
  SDL_GL_DeleteContext(c);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}
