#pragma once
// The window backend's sound service over SDL2_mixer (loaded with the device,
// mixer_library.h). Each effect is decoded
// once, on first use, from `<folder>/<id>.ogg`; a long sound (the music) is
// streamed from its file instead, one at a time, so it never sits in memory
// as samples. The start-up check reads each file's headers and end only. The
// device is opened on a thread of its own from the first poll() on (the
// loop's first turn), and nothing waits for it: a sound asked for before the
// device is there gets its channel at once (volume and stop act on it as on
// any), and starts as soon as the device opens, unless it would have ended by
// then; poll() starts them.
// Without an audio device the
// game plays silent: one notice on stderr, and play hands out channels that
// make no sound. One instance at a time owns SDL's audio.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "services/sound.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace rt {

struct MixerLibrary;

class MixerSound final : public SoundService {
 public:
  // Opens the device: "" once it is open, else why there is none. Runs on
  // the opening thread.
  using DeviceOpener = std::function<std::string()>;
  // SDL's audio with the mixer on it.
  static std::string openSdlDevice();

  explicit MixerSound(std::filesystem::path folder, DeviceOpener open = openSdlDevice);
  ~MixerSound() override;
  MixerSound(const MixerSound&) = delete;
  MixerSound& operator=(const MixerSound&) = delete;

  bool has(std::string_view id) const override;
  ChannelId play(std::string_view id, int loops = 1, double startMs = 0) override;
  void setVolume(ChannelId channel, double volume) override;
  void stop(ChannelId channel) override;
  void stopAll() override;
  std::vector<std::string> verify(const std::vector<std::string>& ids) const override;

  // Opens the device (the first time), and starts what waited for it once it
  // is open. Never waits.
  void poll() {
    beginOpening();
    settled();
  }

  // Opens the device and waits for the opening to end.
  bool silent() const {
    ready();
    return !open_;
  }

  // Sounds longer than this are streamed rather than decoded whole.
  static constexpr double kStreamFromMs = 10000;

 private:
  // A play asked for before the device was there.
  struct Waiting {
    ChannelId channel;
    std::string id;
    int loops;
    double startMs;
    double volume;
    std::chrono::steady_clock::time_point asked;
  };

  void beginOpening();
  // Waits for the device to be opened (once) and sets the mixer up.
  void ready() const;
  // Whether the device's opening has ended (setting the mixer up and starting
  // what waited, the first time it finds so); never waits.
  bool settled();
  void startWaiting();
  ChannelId start(ChannelId ours, std::string_view id, int loops, double startMs);
  // The problem of a sound that cannot be played, printed once per id ("" when fine).
  std::string unreadable(std::string_view id) const;
  Mix_Chunk* load(std::string_view id) const;
  // The part of `whole` from `startMs` on; null when that is past its end.
  Mix_Chunk* from(std::string_view id, Mix_Chunk* whole, double startMs) const;
  int freeMixerChannel();
  // The sound's length from its headers (0 when it does not read).
  double lengthMs(std::string_view id) const;
  ChannelId stream(ChannelId ours, std::string_view id, int loops, double startMs);

  std::filesystem::path folder_;
  DeviceOpener openDevice_;
  bool opening_ = false;  // the opening thread was started
  std::thread opener_;
  std::atomic<bool> opened_{false};  // the opening thread is done
  bool setUp_ = false;               // and the game's thread has seen so
  std::string why_;  // why there is no device
  bool open_ = false;
  const MixerLibrary* mix_ = nullptr;  // once open
  std::vector<Waiting> waiting_;
  int frameBytes_ = 4;
  int rate_ = 44100;
  // Loading is a cache, so verify (const) may fill it.
  mutable std::map<std::string, Mix_Chunk*, std::less<>> chunks_;
  mutable std::map<std::pair<std::string, unsigned>, Mix_Chunk*> tails_;  // chunks from an offset
  mutable std::set<std::string, std::less<>> reported_;  // ids whose failure was printed
  std::vector<ChannelId> owner_;  // by mixer channel: the id that last played there
  mutable std::map<std::string, double, std::less<>> lengths_;
  std::map<std::string, Mix_Music*, std::less<>> streams_;
  ChannelId streaming_ = 0;  // the channel the music stream plays on, while it plays
  ChannelId next_ = 1;
};

}  // namespace rt
