#include "base/Curl.h"

#include "base/LateLibrary.h"

namespace qn {

namespace {

// The run-time name of the library the headers describe (Debian's libcurl4).
constexpr const char* kLibrary = "libcurl.so.4";

bool bindCurl(LateLibrary& library, Curl& curl) {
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
  return library.complete() && globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
}

}  // namespace

// curl_global_init runs once, on the thread that first asks, as the library requires.
const Curl* Curl::library() {
  return LateLibrary::once<Curl>(kLibrary, bindCurl);
}

}  // namespace qn
