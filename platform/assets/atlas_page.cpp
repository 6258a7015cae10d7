#include "atlas_page.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A private copy of the decoder (static functions), so it cannot clash with any
// other part of the program that brings its own.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#ifdef ER_HAVE_WEBP
#include <webp/decode.h>
#endif

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "loader.h"
#include "core/texture.h"

namespace rt {

namespace {

// Bytes 4 to 7 of a RIFF file hold a length, so they are skipped. The size test comes first, so a
// file under 12 bytes is not read past its end.
bool isWebp(const unsigned char* b, size_t n) {
  return n >= 12 && std::memcmp(b, "RIFF", 4) == 0 && std::memcmp(b + 8, "WEBP", 4) == 0;
}

std::string sizeProblem(int w, int h, int width, int height) {
  return "the picture is " + std::to_string(w) + " x " + std::to_string(h) + " pixels, the index says " +
         std::to_string(width) + " x " + std::to_string(height);
}

// The page's pixels, premultiplied, into `out`; "" or what is wrong.
std::string decode(const std::vector<unsigned char>& bytes, int width, int height, std::vector<uint8_t>& out) {
  if (bytes.empty()) return "the file is empty";
  // Four bytes a pixel, widened before multiplying: a 2048 x 2048 page takes 16,777,216 bytes.
  const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  if (isWebp(bytes.data(), bytes.size())) {
#ifdef ER_HAVE_WEBP
    int w = 0, h = 0;
    if (!WebPGetInfo(bytes.data(), bytes.size(), &w, &h)) return "not a readable WebP picture";
    // Must come before the decoding: the buffer and the row stride below follow the index's size,
    // not the file's.
    if (w != width || h != height) return sizeProblem(w, h, width, height);
    out.resize(size);
    if (!WebPDecodeRGBAInto(bytes.data(), bytes.size(), out.data(), out.size(), width * 4)) {
      out.clear();
      return "not a readable WebP picture (damaged)";
    }
#else
    return "a WebP page, which this build does not decode";
#endif
  } else {
    int w = 0, h = 0, channels = 0;
    // The 4 asks for RGBA whatever the file holds, so a picture without alpha comes out opaque.
    // The pointer's deleter frees the decoder's buffer on each return below.
    std::unique_ptr<stbi_uc, void (*)(void*)> data(
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4), stbi_image_free);
    if (!data) return std::string("not a readable picture (") + stbi_failure_reason() + ")";
    if (w != width || h != height) return sizeProblem(w, h, width, height);
    out.assign(data.get(), data.get() + size);
  }
  // Premultiplies with rounding to the nearest: colour 200 at alpha 128 gives (25600 + 127) / 255
  // = 100. Alpha 255 would leave the colour as it is, so those pixels are skipped; alpha 0 turns
  // the colour to 0.
  for (size_t i = 0; i < size; i += 4) {
    const unsigned a = out[i + 3];
    if (a == 255) continue;
    for (size_t c = 0; c < 3; ++c) out[i + c] = static_cast<uint8_t>((out[i + c] * a + 127) / 255);
  }
  return {};
}

// Pages, their decodings and the driver's copies of them are megabytes each
// and come and go as the game moves between screens. glibc's allocator raises
// its threshold for mapping a block on its own to the largest such block freed
// so far, so after the first page every later one would be carved from its
// arenas and kept there once freed (some 60 MB more held once the room is in).
// A fixed threshold of a megabyte gives each back to the system when it goes.
void givePageSizedBlocksBack() {
#ifdef __GLIBC__
  static const bool set = mallopt(M_MMAP_THRESHOLD, 1 << 20) == 1;
  (void)set;
#endif
}

// An empty file is no error here; decode reports it.
std::string readAll(const std::filesystem::path& file, std::vector<unsigned char>& bytes) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return "cannot read the file";
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return {};
}

// A few worker threads that decode pages away from the game's thread; they
// end with the program.
class Decoders {
 public:
  static Decoders& get() {
    static Decoders d;
    return d;
  }
  void submit(std::function<void()> job) {
    {
      std::lock_guard<std::mutex> lock(m_);
      jobs_.push_back(std::move(job));
      // The threads start with the first job, under the lock, so two first callers cannot both
      // start them. One core, or an unknown count of 0, gives 1 worker; 4 cores give 3; 8 give 4.
      if (threads_.empty()) {
        unsigned n = std::clamp(std::thread::hardware_concurrency(), 2u, 5u) - 1;
        for (unsigned i = 0; i < n; ++i) threads_.emplace_back([this] { work(); });
      }
    }
    cv_.notify_one();
  }
  // Jobs still queued are dropped, while one already running is finished before its thread is
  // joined. The flag is set under the lock so that a worker about to sleep cannot miss it.
  ~Decoders() {
    {
      std::lock_guard<std::mutex> lock(m_);
      stop_ = true;
      jobs_.clear();
    }
    cv_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

 private:
  void work() {
    while (true) {
      std::function<void()> job;
      {
        std::unique_lock<std::mutex> lock(m_);
        cv_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (stop_) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      // Run with the lock released, so other workers can take jobs and submit does not wait for a
      // decoding.
      job();
    }
  }
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  bool stop_ = false;
};

// One decoding of a page, shared by the worker that does it and the page.
struct Decoding {
  std::mutex m;
  std::condition_variable cv;
  // Set under m together with pixels and error; the page reads those two only once this is true.
  bool done = false;
  std::vector<uint8_t> pixels;
  std::string error;
};

// A page is idle (no job_), decoding (job_ set) or failed. Taking the pixels makes it idle again,
// so they can be decoded anew after a release; failed is final.
class PageFile final : public Texture::Source {
 public:
  PageFile(std::filesystem::path file, std::string name, int w, int h)
      : file_(std::move(file)), name_(std::move(name)), width_(w), height_(h) {}

  // Does nothing while a job is under way or after a failure, so repeated fetches queue one
  // decoding. The job captures copies and a shared Decoding, so it can outlive this page.
  void start() {
    if (job_ || failed_) return;
    auto job = std::make_shared<Decoding>();
    job_ = job;
    Decoders::get().submit([job, file = file_, w = width_, h = height_] {
      std::vector<unsigned char> bytes;
      std::vector<uint8_t> pixels;
      std::string error = readAll(file, bytes);
      if (error.empty()) error = decode(bytes, w, h, pixels);
      // Locked only after the decoding, so a fetch looking at done is not held up by it.
      std::lock_guard<std::mutex> lock(job->m);
      job->pixels = std::move(pixels);
      job->error = std::move(error);
      job->done = true;
      job->cv.notify_all();
    });
  }

  bool fetch(Texture& t) override {
    start();
    // Null here only for a page that has failed.
    if (!job_) return false;
    {
      std::lock_guard<std::mutex> lock(job_->m);
      if (!job_->done) return false;
    }
    // The lock above is gone by now; take locks the same mutex, which cannot be locked twice by
    // one thread.
    return take(t);
  }

  bool wait(Texture& t) override {
    if (failed_) return false;
    if (!job_) {
      // Nothing on its way: decoding here is quicker than handing it over.
      std::vector<unsigned char> bytes;
      std::vector<uint8_t> pixels;
      std::string error = readAll(file_, bytes);
      if (error.empty()) error = decode(bytes, width_, height_, pixels);
      return put(t, std::move(pixels), error);
    }
    {
      std::unique_lock<std::mutex> lock(job_->m);
      job_->cv.wait(lock, [this] { return job_->done; });
    }
    return take(t);
  }

 private:
  // Moving job_ out lets the next ask start afresh. The local pointer is declared before the lock,
  // so the mutex is unlocked before its Decoding can be destroyed.
  bool take(Texture& t) {
    std::shared_ptr<Decoding> job = std::move(job_);
    std::lock_guard<std::mutex> lock(job->m);
    return put(t, std::move(job->pixels), job->error);
  }
  bool put(Texture& t, std::vector<uint8_t> pixels, const std::string& error) {
    if (!error.empty()) {
      failed_ = true;
      std::cerr << "escape-room: " << name_ << ": " << error << "\n";
      return false;
    }
    // The same pixels each time they come: the version stays, so a renderer
    // that still holds them keeps its copy.
    t.rgba = std::move(pixels);
    return true;
  }

  std::filesystem::path file_;
  std::string name_;
  int width_, height_;
  std::shared_ptr<Decoding> job_;
  bool failed_ = false;
};

}  // namespace

void loadAtlasPage(Texture& tex, const std::filesystem::path& file, const std::string& displayName, int width,
                   int height) {
  givePageSizedBlocksBack();
  std::vector<unsigned char> bytes;
  std::string error = readAll(file, bytes);
  std::vector<uint8_t> pixels;
  if (error.empty()) error = decode(bytes, width, height, pixels);
  if (!error.empty()) throw AssetError(displayName + ": " + error);
  tex.resize(width, height);
  tex.rgba = std::move(pixels);
}

void deferAtlasPage(Texture& tex, const std::filesystem::path& file, const std::string& displayName, int width,
                    int height, bool ahead) {
  givePageSizedBlocksBack();
  std::ifstream in(file, std::ios::binary);
  if (!in) throw AssetError(displayName + ": cannot read the file");
  unsigned char head[64] = {};
  in.read(reinterpret_cast<char*>(head), sizeof head);
  const auto got = static_cast<size_t>(in.gcount());
  int w = 0, h = 0, channels = 0;
  if (isWebp(head, got)) {
#ifdef ER_HAVE_WEBP
    if (!WebPGetInfo(head, got, &w, &h)) throw AssetError(displayName + ": not a readable WebP picture");
#else
    throw AssetError(displayName + ": a WebP page, which this build does not decode");
#endif
  } else if (!stbi_info_from_memory(head, static_cast<int>(got), &w, &h, &channels)) {
    throw AssetError(displayName + ": not a readable picture (" + stbi_failure_reason() + ")");
  }
  if (w != width || h != height) throw AssetError(displayName + ": " + sizeProblem(w, h, width, height));
  tex.width = width;
  tex.height = height;
  auto source = std::make_shared<PageFile>(file, displayName, width, height);
  if (ahead) source->start();
  tex.source = std::move(source);
}

}  // namespace rt
