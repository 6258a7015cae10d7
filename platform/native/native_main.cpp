#include "native_main.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

#include "mixer_sound.h"
#include "native_system.h"
#include "net/curl_http.h"
#include "window_loop.h"

namespace rt {

namespace {

void benchmarkOptions(WindowOptions& o) {
  if (const char* v = std::getenv("ER_BENCH_FIRST_FRAME")) o.reportFirstFrame = std::strcmp(v, "1") == 0;
  if (const char* v = std::getenv("ER_BENCH_QUIT_AFTER_MS")) {
    double ms = 0;
    auto [end, ec] = std::from_chars(v, v + std::strlen(v), ms);
    if (ec == std::errc() && *end == '\0' && ms > 0) o.quitAfterMs = ms;
  }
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

  SdlWindow window(options);
  int w = 0, h = 0;
  window.drawableSize(w, h);
  Runtime runtime(std::max(1, w), std::max(1, h));
  runtime.services().system = std::make_unique<NativeSystem>(runtime);
  runtime.services().sound = std::make_unique<MixerSound>(soundFolder);
  auto http = std::make_unique<CurlHttp>([&runtime](std::function<void()> fn) { runtime.post(std::move(fn)); });
  CurlHttp* poll = http.get();
  runtime.services().http = std::move(http);
  runtime.addPoller([poll] { poll->poll(); });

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
