#include "native_main.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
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
#include "window_loop.h"

namespace rt {

namespace {

void benchmarkOptions(WindowOptions& o) {
  if (const char* v = std::getenv("ER_BENCH_FIRST_FRAME")) o.reportFirstFrame = std::strcmp(v, "1") == 0;
  if (const char* v = std::getenv("ER_BENCH_FRAMES")) o.reportFrames = std::strcmp(v, "1") == 0;
  if (const char* v = std::getenv("ER_BENCH_QUIT_AFTER_MS")) {
    double ms = 0;
    auto [end, ec] = std::from_chars(v, v + std::strlen(v), ms);
    if (ec == std::errc() && *end == '\0' && ms > 0) o.quitAfterMs = ms;
  }
}

// The rating prompt keeps its few facts in the user's data folder; where the
// system offers none, in memory for this launch.
std::unique_ptr<RatingStore> ratingStore() {
  char* dir = SDL_GetPrefPath("", "escape-room");
  if (!dir) return std::make_unique<MemoryRatingStore>();
  std::string path = std::string(dir) + "rating-prompt.json";
  SDL_free(dir);
  return std::make_unique<FileRatingStore>(path);
}

}  // namespace

int runNative(WindowOptions options, const std::filesystem::path& soundFolder, const NativeGame& game) {
  benchmarkOptions(options);
  // The recording's file is checked before anything opens.
  std::optional<std::ofstream> record;
  if (!options.record.empty()) {
    record.emplace(options.record, std::ios::out | std::ios::trunc);
    if (!*record)
      throw std::runtime_error("cannot write the recording " + options.record + ": " + std::strerror(errno));
  }

  // The sound device opens while the window does.
  auto sound = std::make_unique<MixerSound>(soundFolder);
  SdlWindow window(options);
  int w = 0, h = 0;
  window.drawableSize(w, h);
  Runtime runtime(std::max(1, w), std::max(1, h));
  runtime.services().system = std::make_unique<NativeSystem>(runtime);
  // Sounds asked for while the device still opens start at a later turn.
  runtime.addPoller([s = sound.get()] { s->poll(); });
  runtime.services().sound = std::move(sound);
  runtime.services().textInput = std::make_unique<SdlTextInput>(window);
  auto http = std::make_unique<CurlHttp>([&runtime](std::function<void()> fn) { runtime.post(std::move(fn)); });
  CurlHttp* poll = http.get();
  runtime.services().http = std::move(http);
  runtime.addPoller([poll] { poll->poll(); });
  runtime.services().xml = std::make_unique<PugiXml>();
  runtime.services().pictures = std::make_unique<StbPictures>([&runtime](std::function<void()> fn) { runtime.post(std::move(fn)); });
  // No web view or player component here: pages open in the system browser.
  runtime.services().webView = std::make_unique<SystemBrowserWebView>(runtime.system());
  runtime.services().video = std::make_unique<NoVideoPlayers>();
  runtime.services().rating = std::make_unique<RatingPrompt>(runtime, ratingStore());

  std::shared_ptr<void> playing;
  try {
    playing = game(runtime);
  } catch (const std::exception& e) {
    window.showError(std::string("The game cannot start.\n\n") + e.what());
    throw;
  }
  int code = runWindow(runtime, window, options, record ? &*record : nullptr);
  playing.reset();
  if (record) {
    record->flush();
    if (!*record) throw std::runtime_error("the recording " + options.record + " could not be written completely");
  }
  return code;
}

}  // namespace rt
