/*
 * Fetches http and https addresses through one libcurl multi handle that all requests share. get()
 * files the callback under a new id, then starts the transfer or queues the request while libcurl
 * is still loading. Transfers advance only inside poll(), so it has to be called again and again:
 * it starts the queue, lets libcurl work and turns finished transfers into results. Errors found
 * before a transfer runs leave the same way as results, through callbacks_.answer() and post_.
 */
#include "curl_http.h"

#include "curl_functions.h"
#include "curl_library.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#if LIBCURL_VERSION_NUM < 0x075500
#error "libcurl 7.85 or newer is needed (protocol allow-lists by name)"
#endif

namespace rt {

namespace {

// A fourth redirect makes the transfer fail.
constexpr long kMaxRedirects = 3;
constexpr long kMaxConnectMs = 10000;
// Far beyond any real use; keeps the conversion to long defined.
constexpr double kMaxTimeoutMs = 24.0 * 3600 * 1000;

CURLM* multiOf(void* m) { return static_cast<CURLM*>(m); }

// The address as libcurl will fetch it, or an error when it is not a complete
// http or https address. Parsed by libcurl itself so that the check and the
// transfer cannot read the address differently.
bool normaliseWebAddress(const CurlLibrary& curl, const std::string& url, std::string& out, std::string& error) {
  CURLU* u = curl.curl_url();
  if (!u) {
    error = "out of memory";
    return false;
  }
  // Both strings stay null until libcurl fills them, and curl_free takes null, so the cleanup
  // below serves every branch.
  bool ok = false;
  char* scheme = nullptr;
  char* full = nullptr;
  // With no flags set, libcurl refuses an address without a scheme instead of guessing one.
  if (CURLUcode uc = curl.curl_url_set(u, CURLUPART_URL, url.c_str(), 0); uc != CURLUE_OK) {
    error = "not a valid address (" + std::string(curl.curl_url_strerror(uc)) + "): " + url;
  } else if (curl.curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK ||
             (std::string_view(scheme) != "http" && std::string_view(scheme) != "https")) {
    error = "only http and https addresses are fetched: " + url;
  } else if (curl.curl_url_get(u, CURLUPART_URL, &full, 0) != CURLUE_OK) {
    error = "not a valid address: " + url;
  } else {
    out = full;
    ok = true;
  }
  curl.curl_free(scheme);
  curl.curl_free(full);
  curl.curl_url_cleanup(u);
  return ok;
}

// 304 lies in the range but sends the client to its cached copy, not to another address.
bool isRedirectStatus(int s) { return s >= 300 && s < 400 && s != 304; }

}  // namespace

// One request in flight. libcurl holds this object's address (callback data, private pointer,
// error buffer), so it must not move while the handle lives; start() therefore keeps it on the
// heap.
struct CurlHttp::Transfer {
  const CurlLibrary* curl = nullptr;
  RequestId id = 0;
  CURL* easy = nullptr;
  CURLM* multi = nullptr;
  bool wantBody = true;
  size_t maxBytes = 0;
  std::string body;
  // A callback can only make libcurl report a write error; this flag and stoppedAtHeaders tell
  // poll() the reason.
  bool tooLarge = false;
  // Header state while only the headers are wanted.
  int status = 0;
  bool hasLocation = false;
  bool stoppedAtHeaders = false;
  char error[CURL_ERROR_SIZE] = {};

  // A handle must leave the multi handle before it is cleaned up.
  ~Transfer() {
    if (!easy) return;
    if (multi) curl->curl_multi_remove_handle(multi, easy);
    curl->curl_easy_cleanup(easy);
  }

  // Returning any count but the one received ends the transfer with CURLE_WRITE_ERROR. For an
  // empty call zero is the matching count, so it stops nothing.
  static size_t onBody(char* data, size_t size, size_t n, void* self) {
    auto* t = static_cast<Transfer*>(self);
    size_t bytes = size * n;
    if (bytes == 0) return 0;
    if (!t->wantBody) {
      // The first body byte: the headers are all in, and the rest is not read.
      t->stoppedAtHeaders = true;
      return 0;
    }
    // The limit itself still fits: with maxBytes 10 and 8 bytes held, 2 more are taken, while 3
    // stop the transfer and none of them is kept.
    if (t->body.size() + bytes > t->maxBytes) {
      t->tooLarge = true;
      return 0;
    }
    t->body.append(data, bytes);
    return bytes;
  }

  // Only installed when the body is not wanted: stops at the end of the final
  // header block. Interim (1xx) blocks and redirects that will be followed
  // carry on.
  static size_t onHeader(char* data, size_t size, size_t n, void* self) {
    auto* t = static_cast<Transfer*>(self);
    size_t bytes = size * n;
    std::string_view line(data, bytes);
    // Each status line opens a new header block, so what a redirect or interim answer left behind
    // is cleared. From "HTTP/1.1 200 OK" the digits after the first space build 2, 20, 200.
    if (line.starts_with("HTTP/")) {
      t->status = 0;
      t->hasLocation = false;
      if (size_t sp = line.find(' '); sp != std::string_view::npos) {
        int s = 0;
        for (size_t i = sp + 1; i < line.size() && i <= sp + 3 && line[i] >= '0' && line[i] <= '9'; ++i)
          s = s * 10 + (line[i] - '0');
        t->status = s;
      }
    } else if (line.size() >= 9) {
      // Nine characters are the length of "location:". Header names ignore case, hence the
      // lowering.
      std::string name(line.substr(0, 9));
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      if (name == "location:") t->hasLocation = true;
    }
    if (line == "\r\n" || line == "\n") {
      if (t->status >= 100 && t->status < 200) return bytes;
      // libcurl follows it; if it does not, the first body byte stops it.
      if (isRedirectStatus(t->status) && t->hasLocation) return bytes;
      // A 301 with a Location passes above; the 200 block after it ends here, and poll() counts
      // the resulting write error as success.
      t->stoppedAtHeaders = true;
      return 0;
    }
    return bytes;
  }
};

// The other constructor runs first, so a missing post throws before the load is started.
CurlHttp::CurlHttp(Post post, std::string userAgent) : CurlHttp(std::move(post), std::move(userAgent), programCurl()) {
  startProgramCurl();
}

CurlHttp::CurlHttp(Post post, std::string userAgent, std::shared_future<CurlLoad> library)
    : post_(std::move(post)), userAgent_(std::move(userAgent)), loading_(std::move(library)) {
  if (!post_) throw std::invalid_argument("CurlHttp needs a way to post answers");
  // Waiting on a future without a state is undefined, and loaded() does so unchecked.
  if (!loading_.valid()) throw std::invalid_argument("CurlHttp needs a load of libcurl");
}

// The transfers go before the multi handle, because each one's destructor still removes its handle
// from it.
CurlHttp::~CurlHttp() {
  callbacks_.clear();
  waiting_.clear();
  transfers_.clear();
  if (multi_) curl_->curl_multi_cleanup(multiOf(multi_));
}

// True means the load is settled, not that it worked: after a failure curl_ stays null and
// unavailable_ holds the message. The zero wait keeps this from blocking.
bool CurlHttp::loaded() {
  if (settled_) return true;
  if (loading_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
  settled_ = true;
  const CurlLoad& load = loading_.get();
  if (!load.library) {
    unavailable_ = "no HTTP: " + load.why;
    return true;
  }
  multi_ = load.library->curl_multi_init();
  // curl_ is set only together with a working multi_, so testing curl_ in start() covers both.
  if (multi_) curl_ = load.library;
  else unavailable_ = "no HTTP: libcurl cannot create a transfer set";
  return true;
}

void CurlHttp::failLater(RequestId id, std::string error) {
  HttpResult r;
  r.error = std::move(error);
  post_(callbacks_.answer(id, std::move(r)));
}

RequestId CurlHttp::get(const HttpRequest& req, std::function<void(const HttpResult&)> done) {
  RequestId id = nextId_++;
  // Filed before start(), which may fail at once and needs the callback to answer.
  callbacks_.add(id, std::move(done));
  // Those that wait start in the order asked, at the next poll().
  if (waiting_.empty() && loaded()) start(id, req);
  else waiting_.emplace_back(id, req);
  return id;
}

void CurlHttp::start(RequestId id, const HttpRequest& req) {
  if (!curl_) {
    failLater(id, unavailable_);
    return;
  }
  const CurlLibrary& curl = *curl_;
  std::string url, error;
  if (!normaliseWebAddress(curl, req.url, url, error)) {
    failLater(id, std::move(error));
    return;
  }
  // Every request ends within a time limit; zero would mean none to libcurl.
  if (!(req.timeoutMs > 0) || !std::isfinite(req.timeoutMs)) {
    failLater(id, "invalid time limit for " + req.url);
    return;
  }
  // Rounding up matters: 0.4 ms becomes 1, where truncation would give 0, no limit at all.
  long timeoutMs = static_cast<long>(std::ceil(std::min(req.timeoutMs, kMaxTimeoutMs)));

  auto t = std::make_unique<Transfer>();
  t->curl = &curl;
  t->id = id;
  t->wantBody = req.wantBody;
  t->maxBytes = req.maxBytes;
  t->easy = curl.curl_easy_init();
  if (!t->easy) {
    failLater(id, "libcurl: cannot create a transfer");
    return;
  }
  CURL* e = t->easy;
  // libcurl copies string options, so the local url may go out of scope; the error buffer is not
  // copied and lives in the Transfer.
  curl.curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl.curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl.curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl.curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl.curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
  // Keeps libcurl from using signals for its timeouts, which do not mix with threads.
  curl.curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl.curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs);
  // A 3000 ms request gets 3000 ms to connect, a 60000 ms one 10000.
  curl.curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, std::min(timeoutMs, kMaxConnectMs));
  curl.curl_easy_setopt(e, CURLOPT_USERAGENT, userAgent_.c_str());
  curl.curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
  curl.curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
  curl.curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
  curl.curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  if (req.wantBody) {
    // Fails before the first byte when the announced length is already too much.
    curl.curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(std::min<size_t>(req.maxBytes, std::numeric_limits<curl_off_t>::max())));
    curl.curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
  } else {
    curl.curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl.curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
  }

  if (CURLMcode mc = curl.curl_multi_add_handle(multiOf(multi_), e); mc != CURLM_OK) {
    failLater(id, std::string("libcurl: ") + curl.curl_multi_strerror(mc));
    return;
  }
  // Set only once the handle has joined, so a Transfer given up earlier skips the removal.
  t->multi = multiOf(multi_);
  transfers_.emplace(id, std::move(t));
}

void CurlHttp::drop(RequestId id) { transfers_.erase(id); }

// The request may be queued or in flight, so both places are cleared.
void CurlHttp::cancel(RequestId id) {
  callbacks_.remove(id);
  std::erase_if(waiting_, [id](const auto& w) { return w.first == id; });
  drop(id);
}

void CurlHttp::poll() {
  if (!waiting_.empty() && loaded()) {
    // Emptied before the loop, so a get() made during it starts directly instead of growing the
    // list being walked.
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (const auto& [id, req] : waiting) start(id, req);
  }
  // Also guards curl_: without a library no transfer exists, so it is not null below.
  if (transfers_.empty()) return;
  int running = 0;
  if (CURLMcode mc = curl_->curl_multi_perform(multiOf(multi_), &running); mc != CURLM_OK) {
    // The whole set is broken: fail everything rather than leave it hanging.
    std::vector<RequestId> ids;
    for (const auto& [id, t] : transfers_) ids.push_back(id);
    // Ids are gathered first because drop() erases from transfers_.
    for (RequestId id : ids) {
      drop(id);
      failLater(id, std::string("libcurl: ") + curl_->curl_multi_strerror(mc));
    }
    return;
  }
  int left = 0;
  while (CURLMsg* msg = curl_->curl_multi_info_read(multiOf(multi_), &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    CURLcode code = msg->data.result;
    Transfer* t = nullptr;
    curl_->curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
    if (!t) continue;

    HttpResult r;
    // Both must hold: a transfer that ended with another code, such as a timeout, is not taken for
    // a deliberate stop.
    if (t->stoppedAtHeaders && code == CURLE_WRITE_ERROR) {
      r.ok = true;
      r.status = t->status;
    } else if (t->tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      // Reached by onBody's count or by the announced length.
      r.error = "response too large";
    } else if (code == CURLE_OK) {
      long status = 0;
      curl_->curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
      r.ok = true;
      r.status = static_cast<int>(status);
      if (t->wantBody) r.body = std::move(t->body);
    } else {
      r.error = t->error[0] ? std::string(t->error) : std::string(curl_->curl_easy_strerror(code));
    }
    // Copied out because drop() destroys t.
    RequestId id = t->id;
    drop(id);  // msg is not touched after this
    post_(callbacks_.answer(id, std::move(r)));
  }
}

}  // namespace rt
