#pragma once
// Build-time settings: the hosts of the outside services, the walkthrough
// video, the featured game and the app's store identity. Read from the
// settings file baked into the build, or from one a test or demo points at.

#include <filesystem>
#include <string>

namespace shell {

struct Settings {
  std::string serviceHost;      // the game's web service: probe, catalogue, counter
  std::string webHost;          // the publisher's web host: the page of further apps
  std::string videoHost;        // the video service
  std::string videoId;          // the walkthrough video
  std::string featuredGameUrl;  // the featured game's store page
  std::string storeId;          // the app's identity in the store
  std::string ratingsPageUrl;   // the app's ratings page in the store ("": none)
  double probeTimeoutMs = 6000; // every probe ends within this
  double catalogueTimeoutMs = 10000;  // the feed and each picture arrive within this, or fail

  std::string probeUrl() const { return serviceHost + "/amfphp/gateway.php"; }
  std::string webPageUrl() const { return webHost + "/ourapp_mobile.html"; }
  std::string feedUrl() const { return serviceHost + "/admin/new_xmlview.php"; }
  // The click counter's address for a game number, already in its text form.
  std::string counterUrl(const std::string& id) const { return serviceHost + "/admin/?page=counter&id=" + id; }
};

// Throws std::runtime_error naming the file and the field for a missing file,
// malformed JSON, a missing field or a host that is not an http(s) address.
Settings loadSettings(const std::filesystem::path& file);

}  // namespace shell
