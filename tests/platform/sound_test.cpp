// The sound services: what the headless recorder keeps of each play, how both
// backends check their files, and that a machine without audio stays playable.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "headless/recording_sound.h"
#include "services/sound.h"
#ifdef ER_HAVE_NATIVE
#include <SDL_mixer.h>

#include "native/mixer_sound.h"
#endif

namespace fs = std::filesystem;

namespace {

const fs::path kAssets = fs::path(ER_SOURCE_DIR) / "assets" / "sounds";

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

std::uint64_t le(const std::string& s, std::size_t at, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(s[at + i]);
  return v;
}

// The length of an Ogg Vorbis file straight from its pages: the granule
// position of the last page over the rate in the identification header.
double oggLengthMs(const fs::path& p) {
  std::string s = readAll(p);
  std::uint64_t granule = 0, rate = 0;
  std::size_t at = 0;
  while (at + 27 <= s.size() && s.compare(at, 4, "OggS") == 0) {
    std::size_t segments = static_cast<unsigned char>(s[at + 26]);
    std::size_t body = 0;
    for (std::size_t i = 0; i < segments; ++i) body += static_cast<unsigned char>(s[at + 27 + i]);
    std::size_t start = at + 27 + segments;
    if (rate == 0) rate = le(s, start + 12, 4);  // "\x01vorbis", version, channels, rate
    granule = le(s, at + 6, 8);
    at = start + body;
  }
  return rate ? 1000.0 * static_cast<double>(granule) / static_cast<double>(rate) : -1.0;
}

// A sounds folder of its own per test, with copies of a few real assets, and a
// recorder on a clock the test moves by hand.
class Recorder : public ::testing::Test {
 protected:
  void SetUp() override {
    // Named by process too: other build folders may run the same test at once.
    dir = fs::temp_directory_path() /
          ("er_sound_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* id : {"bg", "type", "door"}) {
      fs::copy_file(kAssets / (std::string(id) + ".ogg"), dir / (std::string(id) + ".ogg"));
    }
    rec.emplace([this] { return now; }, dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }

  fs::path dir;
  double now = 0.0;
  std::optional<rt::RecordingSound> rec;
};

TEST_F(Recorder, RecordsEachPlayWithItsChannelAndVolumes) {
  now = 100;
  rt::ChannelId music = rec->play("bg", rt::kLoopForever);
  now = 150;
  rt::ChannelId tap = rec->play("type");
  ASSERT_NE(music, 0);
  ASSERT_NE(tap, 0);
  EXPECT_NE(music, tap);

  now = 200;
  rec->setVolume(music, 0.25);
  now = 210;
  rec->setVolume(music, 1.7);   // clamped
  rec->setVolume(tap + 50, 0.1);  // no such channel: nothing happens

  const auto& plays = rec->plays();
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_EQ(plays[0].id, "bg");
  EXPECT_EQ(plays[0].channel, music);
  EXPECT_EQ(plays[0].loops, rt::kLoopForever);
  EXPECT_EQ(plays[0].at, 100);
  EXPECT_EQ(plays[0].volume, 1.0);
  EXPECT_EQ(plays[0].volumeAt(199), 1.0);  // a new channel starts at full volume
  EXPECT_EQ(plays[0].volumeAt(200), 0.25);
  ASSERT_EQ(plays[0].volumeChanges.size(), 2u);
  EXPECT_EQ(plays[0].volumeChanges[0].at, 200);
  EXPECT_EQ(plays[0].volumeChanges[1].volume, 1.0);
  EXPECT_EQ(plays[1].id, "type");
  EXPECT_EQ(plays[1].at, 150);
  EXPECT_TRUE(plays[1].volumeChanges.empty());
}

TEST_F(Recorder, EffectEndsByItselfAfterItsLength) {
  const double len = oggLengthMs(dir / "type.ogg");
  ASSERT_GT(len, 10.0);
  ASSERT_NEAR(*rec->lengthMs("type"), len, 1e-9);
  struct Case {
    int loops;
    double startMs, passLength;
  };
  double start = 0;
  for (Case c : {Case{1, 0, len}, Case{0, 0, len}, Case{3, 0, len}, Case{2, 30, len - 30}}) {
    SCOPED_TRACE(::testing::Message() << "loops " << c.loops << " from " << c.startMs);
    now = start += 10000;
    rt::ChannelId ch = rec->play("type", c.loops, c.startMs);
    const double end = start + std::max(1, c.loops) * c.passLength;
    EXPECT_NEAR(rec->plays().back().endsAt.value_or(-1), end, 1e-9);
    now = end - 0.5;
    ASSERT_EQ(rec->playing().size(), 1u);
    EXPECT_EQ(rec->playing()[0].channel, ch);
    now = end;
    EXPECT_TRUE(rec->playing().empty());
    rec->setVolume(ch, 0.3);  // too late: the sound is over
    EXPECT_TRUE(rec->plays().back().volumeChanges.empty());
  }
  now = 0;
  rec->play("bg", rt::kLoopForever);
  now = 1e12;
  EXPECT_EQ(rec->playing().size(), 1u);
  EXPECT_FALSE(rec->plays().back().endsAt);
}

TEST_F(Recorder, StopAllCutsEverySoundingChannelAtThatMoment) {
  const double tapLength = *rec->lengthMs("type");
  now = 0;
  rt::ChannelId music = rec->play("bg", rt::kLoopForever);
  rec->play("type");  // over long before the stop
  now = 500;
  rec->play("door");
  rec->play("door");
  now = 520;
  rec->stopAll();

  const auto& plays = rec->plays();
  EXPECT_EQ(plays[0].stoppedAt, 520.0);
  EXPECT_FALSE(plays[1].stoppedAt) << "ended by itself at " << tapLength;
  EXPECT_EQ(plays[2].stoppedAt, 520.0);
  EXPECT_EQ(plays[3].stoppedAt, 520.0);
  EXPECT_TRUE(rec->playing().empty());

  rec->setVolume(music, 0.2);  // a stopped channel ignores it
  EXPECT_TRUE(plays[0].volumeChanges.empty());

  now = 900;
  rt::ChannelId again = rec->play("bg", rt::kLoopForever);
  EXPECT_GT(again, music);  // a fresh channel, never a reused one
  ASSERT_EQ(rec->playing().size(), 1u);
  EXPECT_EQ(rec->playing()[0].at, 900);
  rec->stopAll();
  EXPECT_EQ(rec->plays()[0].stoppedAt, 520.0);  // an old stop keeps its time
}

TEST_F(Recorder, TakeEventsHandsOutEachPlayVolumeChangeAndStopOnce) {
  rt::ChannelId music = rec->play("bg", rt::kLoopForever);
  rec->setVolume(music, 0.4);
  rt::ChannelId door = rec->play("door");
  auto first = rec->takeEvents();
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0].kind, rt::SoundEvent::Kind::Play);
  EXPECT_EQ(first[0].volume, 1.0) << "a new channel starts at full volume";
  EXPECT_EQ(first[1].kind, rt::SoundEvent::Kind::Volume);
  EXPECT_EQ(first[1].channel, music);
  EXPECT_EQ(first[1].volume, 0.4);
  EXPECT_EQ(first[2].id, "door");
  EXPECT_TRUE(rec->takeEvents().empty());

  // Focus lost: every channel still sounding stops, each noted once.
  now = 10000;  // the door has ended by then
  rec->stopAll();
  rec->stopAll();
  rec->stop(door);
  auto stops = rec->takeEvents();
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_EQ(stops[0].kind, rt::SoundEvent::Kind::Stop);
  EXPECT_EQ(stops[0].id, "bg");
  EXPECT_EQ(stops[0].volume, 0.4);
  EXPECT_EQ(stops[0].at, 10000);
  rec->setVolume(music, 1.0);  // a stopped channel ignores it
  rec->play("nothing-here");
  auto missing = rec->takeEvents();
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_EQ(missing[0].channel, 0);
}

TEST_F(Recorder, VerifyNamesEachBadSoundAndItsFile) {
  write("text.ogg", "this is not a sound at all\n");
  std::string door = readAll(dir / "door.ogg");
  write("cut.ogg", door.substr(0, door.size() / 2));
  write("headers.ogg", door.substr(0, 4096));  // identification and setup, no audio

  EXPECT_TRUE(rec->verify({"bg", "type", "door"}).empty());
  struct Case {
    const char* id;
    const char* file;  // the message names this
  };
  for (Case c : {Case{"ghost", "ghost.ogg"}, Case{"text", "text.ogg"}, Case{"cut", "cut.ogg"},
                 Case{"headers", "headers.ogg"}, Case{"../bg", nullptr}}) {
    SCOPED_TRACE(c.id);
    auto problems = rec->verify({"type", c.id});
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find(std::string("\"") + c.id + "\""), std::string::npos) << problems[0];
    if (c.file) {
      EXPECT_NE(problems[0].find((dir / c.file).string()), std::string::npos) << problems[0];
    }
  }
  EXPECT_FALSE(rec->has("../bg"));  // a name never reaches outside the folder
  EXPECT_FALSE(rec->has("ghost"));
  EXPECT_TRUE(rec->has("door"));
}

TEST_F(Recorder, UnreadableSoundPlaysNothingButIsRecorded) {
  write("text.ogg", "not a sound");
  now = 40;
  EXPECT_EQ(rec->play("text"), 0);
  EXPECT_EQ(rec->play("ghost"), 0);
  ASSERT_EQ(rec->plays().size(), 2u);
  EXPECT_EQ(rec->plays()[1].id, "ghost");
  EXPECT_EQ(rec->plays()[1].channel, 0);
  EXPECT_TRUE(rec->playing().empty());
  EXPECT_NE(rec->play("type"), 0);
}

TEST(SoundAssets, EveryGameSoundIsShippedAndReadable) {
  rt::RecordingSound assets([] { return 0.0; }, kAssets);
  const std::vector<std::string> ids{"bg",      "Arrowsnd", "collect", "door", "fix",
                                     "correct", "type",     "swap",    "but",  "cong"};
  EXPECT_TRUE(assets.verify(ids).empty());
  const double music = *assets.lengthMs("bg");
  EXPECT_GE(music, 30000.0);
  EXPECT_LE(music, 60000.0);
  EXPECT_GE(*assets.lengthMs("cong"), 2000.0);
  EXPECT_LE(*assets.lengthMs("cong"), 4000.0);
}

#ifdef ER_HAVE_NATIVE
// Sets SDL's audio driver for one scope and puts the old value back.
class AudioDriver {
 public:
  explicit AudioDriver(const char* name) {
    if (const char* old = std::getenv("SDL_AUDIODRIVER")) saved_ = old;
    setenv("SDL_AUDIODRIVER", name, 1);
  }
  ~AudioDriver() {
    if (saved_) {
      setenv("SDL_AUDIODRIVER", saved_->c_str(), 1);
    } else {
      unsetenv("SDL_AUDIODRIVER");
    }
  }

 private:
  std::optional<std::string> saved_;
};

TEST(MixerSound, NoAudioDeviceMeansSilenceNotFailure) {
  // "none" is no driver at all, as on a machine without sound; "dummy" is a
  // device that swallows the sound.
  for (const char* driver : {"none", "dummy"}) {
    SCOPED_TRACE(driver);
    AudioDriver use(driver);
    ::testing::internal::CaptureStderr();
    std::string notice;
    {
      rt::MixerSound sound(kAssets);
      rt::ChannelId music = sound.play("bg", rt::kLoopForever);
      rt::ChannelId tap = sound.play("type", 1, 20);
      EXPECT_NE(music, 0);
      EXPECT_NE(tap, 0);
      EXPECT_NE(music, tap);
      sound.setVolume(music, 0.5);
      sound.setVolume(12345, 0.5);
      sound.stopAll();
      sound.setVolume(music, 0.2);
      EXPECT_TRUE(sound.verify({"type", "Arrowsnd"}).empty());
      auto problems = sound.verify({"ghost"});
      ASSERT_EQ(problems.size(), 1u);
      EXPECT_NE(problems[0].find("ghost.ogg"), std::string::npos);
      EXPECT_EQ(sound.silent(), std::string(driver) == "none");
    }
    notice = ::testing::internal::GetCapturedStderr();
    if (std::string(driver) == "none") {
      EXPECT_EQ(std::count(notice.begin(), notice.end(), '\n'), 1) << notice;
      EXPECT_NE(notice.find("silent"), std::string::npos) << notice;
    } else {
      EXPECT_EQ(notice, "");
    }
  }
}

TEST(MixerSound, WhatTheGameWritesToStderrWhileTheDeviceOpensIsKept) {
  AudioDriver use("dummy");
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  ::testing::internal::CaptureStderr();
  {
    rt::MixerSound sound(kAssets, [released] {
      released.wait_for(std::chrono::seconds(10));
      return rt::MixerSound::openSdlDevice();
    });
    sound.poll();
    std::fprintf(stderr, "a line of the game's\n");
    release.set_value();
    EXPECT_FALSE(sound.silent());
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "a line of the game's\n");
}

TEST(MixerSound, SoundsAskedForWhileTheDeviceOpensStartWhenItHasOpened) {
  AudioDriver use("dummy");
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> heldBack{false};
  rt::MixerSound sound(kAssets, [released, &heldBack] {
    // Had the game waited for the device, it would still be waiting here.
    heldBack = released.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    return rt::MixerSound::openSdlDevice();
  });
  const rt::RecordingSound lengths([] { return 0.0; }, kAssets);
  sound.poll();  // the loop's first turn: the device starts opening

  // Each gets its channel at once, and volume and stop act on it.
  const rt::ChannelId music = sound.play("bg", rt::kLoopForever);
  const rt::ChannelId stopped = sound.play("cong");
  const rt::ChannelId over = sound.play("type");
  EXPECT_EQ(sound.play("ghost"), 0);
  sound.setVolume(music, 0.5);
  sound.stop(stopped);
  // "type" is over by the time the device opens; "cong" is not.
  std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(*lengths.lengthMs("type")) + 50));
  const rt::ChannelId effect = sound.play("cong");
  sound.poll();  // the device is not there yet: nothing waits
  for (rt::ChannelId c : {music, stopped, over, effect}) EXPECT_NE(c, 0);
  EXPECT_EQ((std::set<rt::ChannelId>{music, stopped, over, effect}.size()), 4u);

  release.set_value();
  EXPECT_FALSE(sound.silent());  // waits for the device, and starts what waited
  EXPECT_TRUE(heldBack);
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
  EXPECT_EQ(Mix_Playing(-1), 1);  // "cong" once: the one stopped never started, "type" stayed unheard
  sound.stop(music);
  sound.stop(effect);
  EXPECT_EQ(Mix_PlayingMusic(), 0);
  EXPECT_EQ(Mix_Playing(-1), 0);
}
#endif

}  // namespace
