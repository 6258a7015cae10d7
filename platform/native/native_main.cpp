#include "native_main.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <optional>
#include <stdexcept>
#include <string>

#include <SDL.h>

#include "components/no_embedding.h"
#include "components/pugi_xml.h"
#include "components/rating_prompt.h"
#include "components/stb_pictures.h"
#include "mixer_sound.h"
#include "native_system.h"
#include "sdl_text_input.h"
#include "net/curl_http.h"
#include "net/curl_library.h"
#include "window_loop.h"

namespace rt {

namespace {

void benchmarkOptions(WindowOptions& o) {
  // Unset leaves the caller's choice alone; set to anything but "1" turns the report off, even if
  // the caller asked for it.
  if (const char* v = std::getenv("ER_BENCH_FIRST_FRAME")) o.reportFirstFrame = std::strcmp(v, "1") == 0;
  if (const char* v = std::getenv("ER_BENCH_FRAMES")) o.reportFrames = std::strcmp(v, "1") == 0;
  if (const char* v = std::getenv("ER_BENCH_QUIT_AFTER_MS")) {
    double ms = 0;
    auto [end, ec] = std::from_chars(v, v + std::strlen(v), ms);
    // The whole value has to be a positive number: "250" sets 250 ms, while "250ms" and "0" leave
    // the option as it was.
    if (ec == std::errc() && *end == '\0' && ms > 0) o.quitAfterMs = ms;
  }
}

// The rating prompt keeps its few facts in the user's data folder; where the
// system offers none, in memory for this launch.
std::unique_ptr<RatingStore> ratingStore() {
  char* dir = SDL_GetPrefPath("", "escape-room");
  if (!dir) return std::make_unique<MemoryRatingStore>();
  // SDL's path ends with a separator, so the file name is appended directly.
  std::string path = std::string(dir) + "rating-prompt.json";
  SDL_free(dir);
  return std::make_unique<FileRatingStore>(path);
}

// The runtime with its services, and the game started on it.
struct Started {
  std::unique_ptr<Runtime> runtime;
  NativeSystem* system = nullptr;
  std::shared_ptr<void> playing;  // declared after the runtime: goes first
  std::chrono::steady_clock::time_point at;
};

// Everything but the window's keyboard, which the window brings.
// `shown` turns true once the first frame is on the screen.
Started startGame(int w, int h, const std::filesystem::path& soundFolder, const NativeGame& game,
                  const std::atomic<bool>& shown) {
  Started s;
  s.runtime = std::make_unique<Runtime>(std::max(1, w), std::max(1, h));
  Runtime& runtime = *s.runtime;
  auto sound = std::make_unique<MixerSound>(soundFolder);
  // The device starts opening once the first frame is shown: finding it loads
  // the sound libraries and probes the system's sound, which beside the
  // window's opening and the first frame's drawing slowed both down. Sounds
  // asked for meanwhile start at a later turn.
  runtime.addPoller([sound = sound.get(), &shown] {
    if (shown.load(std::memory_order_relaxed)) sound->poll();
  });
  runtime.services().sound = std::move(sound);
  auto system = std::make_unique<NativeSystem>(runtime);
  s.system = system.get();
  runtime.services().system = std::move(system);
  // libcurl loads once the first frame is shown (runNative): the requests of
  // the start wait for it.
  auto http = std::make_unique<CurlHttp>([&runtime](std::function<void()> fn) { runtime.post(std::move(fn)); },
                                         kUserAgent, programCurl());
  CurlHttp* poll = http.get();
  runtime.services().http = std::move(http);
  runtime.addPoller([poll] { poll->poll(); });
  runtime.services().xml = std::make_unique<PugiXml>();
  runtime.services().pictures = std::make_unique<StbPictures>([&runtime](std::function<void()> fn) { runtime.post(std::move(fn)); });
  // No web view or player component here: pages open in the system browser.
  runtime.services().webView = std::make_unique<SystemBrowserWebView>(runtime.system());
  runtime.services().video = std::make_unique<NoVideoPlayers>();
  runtime.services().rating = std::make_unique<RatingPrompt>(runtime, ratingStore());
  s.playing = game(runtime);
  s.at = std::chrono::steady_clock::now();
  return s;
}

}  // namespace

int runNative(WindowOptions options, const std::filesystem::path& soundFolder, const NativeGame& game,
              const PlaysAtSize& playsAt) {
  benchmarkOptions(options);
  // Loading libcurl (some 25 libraries) and opening the sound device beside
  // the window's opening or the first frame's drawing would slow both down:
  // the first screen needs neither.
  std::atomic<bool> shown{false};
  options.firstFrameShown = [&shown, chained = std::move(options.firstFrameShown)] {
    shown = true;
    startProgramCurl();
    if (chained) chained();
  };
  // The recording's file is checked before anything opens.
  std::optional<std::ofstream> record;
  if (!options.record.empty()) {
    record.emplace(options.record, std::ios::out | std::ios::trunc);
    if (!*record)
      throw std::runtime_error("cannot write the recording " + options.record + ": " + std::strerror(errno));
  }

  // The game is set up and started on a thread of its own while the window
  // opens here: by the time there is a window its first frame has run, and
  // its clock goes on from there. (SDL's video
  // belongs to this thread; the game reaches it only through services that
  // wait for the window.)
  const int askedW = options.width, askedH = options.height;
  std::future<Started> starting = std::async(std::launch::async, [askedW, askedH, &soundFolder, &game, &shown] {
    struct SdlThreadData {
      ~SdlThreadData() { SDL_TLSCleanup(); }  // SDL's own data for this thread, which it frees only for its own
    } cleanup;
    return startGame(askedW, askedH, soundFolder, game, shown);
  });
  SdlWindow window(options);
  std::optional<Started> started;
  try {
    started.emplace(starting.get());
    int w = 0, h = 0;
    window.drawableSize(w, h);
    if (w != askedW || h != askedH) {
      // The window opened at another size than asked for (a high-density
      // screen, a phone's whole screen): a game that plays as well there
      // learns the size as it would a resize; another is set up again at it.
      if (playsAt && playsAt(askedW, askedH, w, h)) {
        started->runtime->resize(w, h);
      } else {
        started.reset();
        started.emplace(startGame(w, h, soundFolder, game, shown));
      }
    }
  } catch (const std::exception& e) {
    window.showError(std::string("The game cannot start.\n\n") + e.what());
    throw;
  }
  Runtime& runtime = *started->runtime;
  started->system->windowOpened();
  runtime.services().textInput = std::make_unique<SdlTextInput>(window);
  int code = runWindow(runtime, window, options, record ? &*record : nullptr, started->at);
  started.reset();
  if (record) {
    record->flush();
    if (!*record) throw std::runtime_error("the recording " + options.record + " could not be written completely");
  }
  return code;
}

}  // namespace rt
