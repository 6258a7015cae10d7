#pragma once
// SDL2_mixer, loaded when the sound device is first opened (on the thread
// that opens it) rather than with the program: it brings a dozen libraries of
// its own (codecs, a synthesiser), whose loading would otherwise come before
// the game's main and hold up the window's opening.

#include <string>

#include <SDL_mixer.h>

namespace rt {

// The functions the sound service calls, each by its SDL_mixer name.
#define ER_MIXER_FUNCTIONS(X)                                                                                   \
  X(Mix_OpenAudio) X(Mix_CloseAudio) X(Mix_QuerySpec) X(Mix_AllocateChannels) X(Mix_LoadWAV_RW) X(Mix_LoadMUS) \
  X(Mix_QuickLoad_RAW) X(Mix_FreeChunk) X(Mix_FreeMusic) X(Mix_PlayChannelTimed) X(Mix_FadeInMusicPos)         \
  X(Mix_HaltChannel) X(Mix_HaltMusic) X(Mix_GroupAvailable) X(Mix_Playing) X(Mix_PlayingMusic) X(Mix_Volume)   \
  X(Mix_VolumeMusic)

struct MixerLibrary {
#define ER_MIXER_POINTER(name) decltype(&::name) name = nullptr;
  ER_MIXER_FUNCTIONS(ER_MIXER_POINTER)
#undef ER_MIXER_POINTER
};

// The library, loaded on the first call (from any thread, once); null when it
// cannot be, with the reason in `why`.
const MixerLibrary* mixerLibrary(std::string& why);

}  // namespace rt
