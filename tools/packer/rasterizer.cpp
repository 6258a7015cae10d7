/*
 * Runs one external process per job, keeping up to a given number alive at a time, and turns their
 * outcomes into a single error or none. The main loop alternates between filling free places and
 * waiting for any child to end, matching each ended process to its job by pid. After the first
 * failure no further jobs start, but those already running are still waited for. Each child writes
 * its error output to its own file, which is read back only when that job fails.
 */
#include "rasterizer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>

#include "pack_error.h"

extern char** environ;

namespace pack {
namespace {

// Keeps the last 600 bytes, marked with a leading "...", since the end of the output usually holds
// the actual error. A file that cannot be opened gives an empty string, and the caller then leaves
// the detail out.
std::string readTail(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  constexpr size_t kMax = 600;
  if (text.size() > kMax) text = "..." + text.substr(text.size() - kMax);
  return text;
}

// Owns the list of redirections handed to each child. Copying is disabled because two objects
// would destroy the same list.
class Spawner {
 public:
  Spawner() {
    posix_spawn_file_actions_init(&actions_);
  }
  ~Spawner() { posix_spawn_file_actions_destroy(&actions_); }
  Spawner(const Spawner&) = delete;
  Spawner& operator=(const Spawner&) = delete;

  // Returns the pid, or the errno of a failed start.
  std::pair<pid_t, int> start(const std::string& exe, const RasterJob& job, const std::filesystem::path& errFile) {
    // The list is rebuilt for each start, as the error file differs per job. The constructor's
    // init makes this destroy valid on the first call too.
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawn_file_actions_init(&actions_);
    posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions_, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    // Absolute paths start with '/', so no file name can pass for an option.
    std::vector<std::string> args = {exe, "-w", std::to_string(job.width), "-h", std::to_string(job.height),
                                     "-o", job.png.string(), job.svg.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    // The argument array must end with a null pointer. The other entries point into args, which
    // therefore has to live until the spawn call returns.
    argv.push_back(nullptr);

    pid_t pid = 0;
    // posix_spawnp returns the error number directly instead of setting errno, so rc is passed on
    // to the caller.
    int rc = posix_spawnp(&pid, exe.c_str(), &actions_, nullptr, argv.data(), environ);
    return {rc == 0 ? pid : -1, rc};
  }

 private:
  posix_spawn_file_actions_t actions_;
};

}  // namespace

void rasterize(const std::string& rsvgConvert, const std::vector<RasterJob>& jobs,
               const std::filesystem::path& scratch, unsigned parallel) {
  // With zero places the loop below would never start a job and would spin forever.
  if (parallel == 0) parallel = 1;
  Spawner spawner;
  std::map<pid_t, size_t> running;
  std::map<size_t, std::string> failures;  // by job index, so the report does not depend on timing
  size_t next = 0;
  auto errFile = [&](size_t i) { return scratch / ("rsvg-" + std::to_string(i) + ".err"); };

  // Keeps going while there is work to start or a child to wait for. A recorded failure disables
  // the first half, leaving only the waiting.
  while ((next < jobs.size() && failures.empty()) || !running.empty()) {
    while (next < jobs.size() && failures.empty() && running.size() < parallel) {
      auto [pid, err] = spawner.start(rsvgConvert, jobs[next], errFile(next));
      if (pid < 0) {
        failures[next] = jobs[next].svg.string() + ": cannot run \"" + rsvgConvert + "\": " + std::strerror(err) +
                         " (it comes with the librsvg2-bin package)";
      } else {
        running[pid] = next;
      }
      ++next;
    }
    // Happens when a start failed and nothing else is running. Waiting without children would be
    // an error, while the loop condition now ends the loop.
    if (running.empty()) continue;

    int status = 0;
    pid_t pid = waitpid(-1, &status, 0);
    if (pid < 0) {
      if (errno == EINTR) continue;
      throw PackError(std::string("waiting for rsvg-convert: ") + std::strerror(errno));
    }
    auto it = running.find(pid);
    // waitpid(-1) reports any child of this process, so one that was not started here is ignored.
    if (it == running.end()) continue;
    size_t job = it->second;
    running.erase(it);

    std::optional<std::string> why;
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
      why = "exit status " + std::to_string(WEXITSTATUS(status));
    else if (WIFSIGNALED(status))
      why = "killed by signal " + std::to_string(WTERMSIG(status));
    else if (!std::filesystem::exists(jobs[job].png))
      why = "no picture written";
    if (why) {
      std::string detail = readTail(errFile(job));
      failures[job] = jobs[job].svg.string() + ": rsvg-convert failed (" + *why + ")" +
                      (detail.empty() ? "" : ": " + detail);
    }
  }
  // The map is ordered by job index, so its first entry is the lowest failing job, not the one
  // that failed first in time.
  if (!failures.empty()) throw PackError(failures.begin()->second);
}

}  // namespace pack
