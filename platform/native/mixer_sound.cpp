#include "native/mixer_sound.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <system_error>
#include <thread>

#include "native/mixer_library.h"
#include "services/sound_file.h"

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#define ER_HAVE_ALSA 1
#endif

namespace rt {

namespace {

constexpr int kFirstChannels = 16;
constexpr int kMaxChannels = 256;

// While SDL looks for a device, ALSA prints its own lines about a missing
// card; the one notice below already says it, so ALSA's are held back (by its
// own error handler: everything else on stderr, the game's lines from its
// other threads included, goes on as ever).
#ifdef ER_HAVE_ALSA
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
#endif

void quietAlsa() {
#ifdef ER_HAVE_ALSA
  static const bool once = [] {
    // The library SDL loads for ALSA; it stays loaded, so the handler stays set.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return false;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler) setHandler(ignoreAlsaError);
    return true;
  }();
  (void)once;
#endif
}

std::string oneLine(std::string s) {
  std::replace(s.begin(), s.end(), '\n', ' ');
  return s.empty() ? "unknown reason" : s;
}

}  // namespace

std::string MixerSound::openSdlDevice() {
  std::string why;
  const MixerLibrary* mix = mixerLibrary(why);
  if (!mix) return why;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return oneLine(SDL_GetError());
  if (mix->Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    why = oneLine(SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return why;
  }
  return {};
}

MixerSound::MixerSound(std::filesystem::path folder, DeviceOpener open)
    : folder_(std::move(folder)), openDevice_(std::move(open)) {}

void MixerSound::beginOpening() {
  if (opening_) return;
  opening_ = true;
  // Finding and opening the device takes a while (a sound server that does
  // not answer, then ALSA, whose giving up waits on a thread of SDL's), and
  // loads the sound libraries: it goes on beside the game on a thread of its
  // own, from the first poll() on (the window game's first frame shown), so
  // that it slows down neither the window's opening nor that frame.
  opener_ = std::thread([this] {
    quietAlsa();
    why_ = openDevice_();
    if (why_.empty()) open_ = true;
    SDL_TLSCleanup();  // SDL's own data for this thread (its error text), which it frees only for its own threads
    opened_ = true;
  });
}

bool MixerSound::settled() {
  if (setUp_) return true;
  if (!opening_ || !opened_) return false;
  if (opener_.joinable()) opener_.join();
  setUp_ = true;
  if (open_ && !(mix_ = mixerLibrary(why_))) open_ = false;  // an opener that did without the mixer
  if (!open_) {
    std::fprintf(stderr, "sound: no audio device (%s); the game plays silent\n", oneLine(why_).c_str());
    waiting_.clear();
    return true;
  }
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  if (mix_->Mix_QuerySpec(&frequency, &format, &channels) != 0) {
    rate_ = frequency;
    frameBytes_ = static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8) * channels;
  }
  mix_->Mix_AllocateChannels(kFirstChannels);
  owner_.assign(kFirstChannels, 0);
  startWaiting();
  return true;
}

void MixerSound::ready() const {
  auto& self = const_cast<MixerSound&>(*this);  // opening is done once, whoever asks first
  self.beginOpening();
  if (self.opener_.joinable()) self.opener_.join();
  self.settled();
}

void MixerSound::startWaiting() {
  std::vector<Waiting> waiting = std::move(waiting_);
  waiting_.clear();
  const auto now = std::chrono::steady_clock::now();
  for (const Waiting& w : waiting) {
    // A sound that would be over by now stays unheard rather than come late;
    // the others start from where they were asked to.
    const double late = std::chrono::duration<double, std::milli>(now - w.asked).count();
    const bool once = w.loops != kLoopForever && w.loops <= 1;
    if (once && w.startMs + late >= lengthMs(w.id)) continue;
    if (start(w.channel, w.id, w.loops, w.startMs) != 0 && w.volume != 1) setVolume(w.channel, w.volume);
  }
}

MixerSound::~MixerSound() {
  waiting_.clear();
  if (!opening_) return;  // never asked to open: SDL's audio was not touched
  ready();
  if (!open_) return;
  mix_->Mix_HaltChannel(-1);
  mix_->Mix_HaltMusic();
  for (auto& [id, music] : streams_)
    if (music) mix_->Mix_FreeMusic(music);
  // Chunks from an offset point into their whole sound: free them first.
  for (auto& [key, chunk] : tails_) mix_->Mix_FreeChunk(chunk);
  for (auto& [id, chunk] : chunks_) {
    if (chunk) mix_->Mix_FreeChunk(chunk);
  }
  mix_->Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerSound::has(std::string_view id) const {
  std::filesystem::path path = soundPath(folder_, id);
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

Mix_Chunk* MixerSound::load(std::string_view id) const {
  auto it = chunks_.find(id);
  if (it != chunks_.end()) return it->second;
  Mix_Chunk* chunk = nullptr;
  std::string problem;
  SoundFileInfo info;
  problem = readSoundFile(folder_, id, false, info);
  if (problem.empty()) {
    std::filesystem::path path = soundPath(folder_, id);
    chunk = mix_->Mix_LoadWAV_RW(SDL_RWFromFile(path.string().c_str(), "rb"), 1);
    if (!chunk) problem = "sound \"" + std::string(id) + "\": " + path.string() +
                          " does not load: " + oneLine(SDL_GetError());
  }
  if (!chunk && reported_.insert(std::string(id)).second) {
    std::fprintf(stderr, "%s\n", problem.c_str());
  }
  // A failure is remembered too, so a missing sound is not searched for on every play.
  chunks_.emplace(std::string(id), chunk);
  return chunk;
}

Mix_Chunk* MixerSound::from(std::string_view id, Mix_Chunk* whole, double startMs) const {
  auto frames = static_cast<unsigned>(std::llround(startMs * rate_ / 1000.0));
  Uint32 offset = frames * static_cast<Uint32>(frameBytes_);
  if (frames == 0) return whole;
  if (offset >= whole->alen) return nullptr;
  auto key = std::make_pair(std::string(id), frames);
  auto it = tails_.find(key);
  if (it != tails_.end()) return it->second;
  // A view into the decoded sound; it does not own the samples.
  Mix_Chunk* tail = mix_->Mix_QuickLoad_RAW(whole->abuf + offset, whole->alen - offset);
  if (!tail) return whole;
  tails_.emplace(std::move(key), tail);
  return tail;
}

int MixerSound::freeMixerChannel() {
  int channel = mix_->Mix_GroupAvailable(-1);
  if (channel >= 0) return channel;
  // Every channel is busy: add more rather than cut a sound short.
  int count = static_cast<int>(owner_.size());
  if (count >= kMaxChannels) return -1;
  count = std::min(count * 2, kMaxChannels);
  mix_->Mix_AllocateChannels(count);
  owner_.resize(static_cast<std::size_t>(count), 0);
  return mix_->Mix_GroupAvailable(-1);
}

double MixerSound::lengthMs(std::string_view id) const {
  auto it = lengths_.find(id);
  if (it != lengths_.end()) return it->second;
  SoundFileInfo info;
  double ms = readSoundFile(folder_, id, false, info).empty() ? info.lengthMs() : 0;
  lengths_.emplace(std::string(id), ms);
  return ms;
}

std::string MixerSound::unreadable(std::string_view id) const {
  if (lengthMs(id) > 0) return {};  // read before: a sound with audio in it
  SoundFileInfo info;
  std::string problem = readSoundFile(folder_, id, false, info);
  if (problem.empty()) problem = "sound \"" + std::string(id) + "\": holds no audio";
  if (reported_.insert(std::string(id)).second) std::fprintf(stderr, "%s\n", problem.c_str());
  return problem;
}

ChannelId MixerSound::stream(ChannelId ours, std::string_view id, int loops, double startMs) {
  auto it = streams_.find(id);
  if (it == streams_.end()) {
    std::filesystem::path path = soundPath(folder_, id);
    Mix_Music* music = mix_->Mix_LoadMUS(path.string().c_str());
    if (!music && reported_.insert(std::string(id)).second)
      std::fprintf(stderr, "sound \"%s\": %s does not load: %s\n", std::string(id).c_str(), path.string().c_str(),
                   oneLine(SDL_GetError()).c_str());
    it = streams_.emplace(std::string(id), music).first;
  }
  if (!it->second) return 0;
  // One stream at a time: a new one takes the place of the last.
  mix_->Mix_HaltMusic();
  streaming_ = 0;
  int passes = loops == kLoopForever ? -1 : std::max(loops, 1);
  mix_->Mix_VolumeMusic(MIX_MAX_VOLUME);
  if (mix_->Mix_FadeInMusicPos(it->second, passes, 0, std::max(0.0, startMs) / 1000.0) < 0) return 0;
  streaming_ = ours;
  return streaming_;
}

ChannelId MixerSound::start(ChannelId ours, std::string_view id, int loops, double startMs) {
  if (lengthMs(id) > kStreamFromMs) return stream(ours, id, loops, startMs);
  Mix_Chunk* whole = load(id);
  if (!whole) return 0;
  Mix_Chunk* chunk = startMs > 0 ? from(id, whole, startMs) : whole;
  if (!chunk) return ours;  // starts past its end: a channel that is already over
  int channel = freeMixerChannel();
  if (channel < 0) return 0;
  // SDL_mixer counts repeats after the first pass; -1 repeats for ever.
  int repeats = loops == kLoopForever ? -1 : std::max(loops, 1) - 1;
  mix_->Mix_Volume(channel, MIX_MAX_VOLUME);  // a channel keeps the last play's volume otherwise
  if (mix_->Mix_PlayChannelTimed(channel, chunk, repeats, -1) < 0) return 0;
  owner_[static_cast<std::size_t>(channel)] = ours;
  return ours;
}

ChannelId MixerSound::play(std::string_view id, int loops, double startMs) {
  if (!settled()) {
    if (!unreadable(id).empty()) return 0;
    ChannelId ours = next_++;
    waiting_.push_back({ours, std::string(id), loops, startMs, 1.0, std::chrono::steady_clock::now()});
    return ours;
  }
  if (!open_) return next_++;
  return start(next_++, id, loops, startMs);
}

void MixerSound::setVolume(ChannelId channel, double volume) {
  if (channel <= 0 || std::isnan(volume)) return;
  if (!settled()) {
    for (Waiting& w : waiting_)
      if (w.channel == channel) w.volume = std::clamp(volume, 0.0, 1.0);
    return;
  }
  if (!open_) return;
  if (channel == streaming_) {
    if (mix_->Mix_PlayingMusic()) mix_->Mix_VolumeMusic(static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * MIX_MAX_VOLUME)));
    return;
  }
  auto it = std::find(owner_.begin(), owner_.end(), channel);
  if (it == owner_.end()) return;  // stale: the mixer channel has played something since
  int mixerChannel = static_cast<int>(it - owner_.begin());
  if (!mix_->Mix_Playing(mixerChannel)) return;
  int level = static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * MIX_MAX_VOLUME));
  mix_->Mix_Volume(mixerChannel, level);
}

void MixerSound::stop(ChannelId channel) {
  if (channel <= 0) return;
  if (!settled()) {
    std::erase_if(waiting_, [channel](const Waiting& w) { return w.channel == channel; });
    return;
  }
  if (!open_) return;
  if (channel == streaming_) {
    mix_->Mix_HaltMusic();
    streaming_ = 0;
    return;
  }
  auto it = std::find(owner_.begin(), owner_.end(), channel);
  if (it == owner_.end()) return;  // stale: the mixer channel has played something since
  mix_->Mix_HaltChannel(static_cast<int>(it - owner_.begin()));
}

void MixerSound::stopAll() {
  if (!settled()) {
    waiting_.clear();
    return;
  }
  if (!open_) return;
  mix_->Mix_HaltChannel(-1);
  mix_->Mix_HaltMusic();
  streaming_ = 0;
}

std::vector<std::string> MixerSound::verify(const std::vector<std::string>& ids) const {
  // The headers and the stream's end, not every sample: a file that is not
  // Vorbis, holds no audio or was cut short is named at start; the effects are
  // decoded on first play and the music is streamed.
  std::vector<std::string> problems;
  for (const std::string& id : ids) {
    SoundFileInfo info;
    std::string problem = readSoundFile(folder_, id, false, info);
    if (problem.empty()) {
      lengths_[id] = info.lengthMs();
    } else {
      problems.push_back(std::move(problem));
    }
  }
  return problems;
}

}  // namespace rt
