#include "base/Curl.h"

#include <optional>

#include "base/LateLibrary.h"

namespace qn {

namespace {

// The run-time name of the library the headers describe (Debian's libcurl4).
constexpr const char* kLibrary = "libcurl.so.4";

std::optional<Curl> open() {
  LateLibrary library(kLibrary);
  Curl curl{};
  decltype(&curl_global_init) globalInit = nullptr;
  library.bind(globalInit, "curl_global_init");
  library.bind(curl.easyInit, "curl_easy_init");
  library.bind(curl.easySetopt, "curl_easy_setopt");
  library.bind(curl.easyPerform, "curl_easy_perform");
  library.bind(curl.easyGetinfo, "curl_easy_getinfo");
  library.bind(curl.easyCleanup, "curl_easy_cleanup");
  library.bind(curl.url, "curl_url");
  library.bind(curl.urlSet, "curl_url_set");
  library.bind(curl.urlGet, "curl_url_get");
  library.bind(curl.urlCleanup, "curl_url_cleanup");
  library.bind(curl.free, "curl_free");
  if (!library.complete() || globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) return std::nullopt;
  return curl;
}

}  // namespace

// A function's static is set up once, by one thread, as curl_global_init requires.
const Curl* Curl::library() {
  static const std::optional<Curl> curl = open();
  return curl ? &*curl : nullptr;
}

}  // namespace qn
