#include "base/Curl.h"

#include <dlfcn.h>

#include <optional>
#include <type_traits>

namespace qn {

namespace {

// The run-time name of the library the headers describe (Debian's libcurl4).
constexpr const char* kLibrary = "libcurl.so.4";

std::optional<Curl> open() {
  // Kept open for the life of the program, as a linked library would be.
  void* handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return std::nullopt;
  bool complete = true;
  const auto bind = [&](auto& call, const char* name) {
    call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(dlsym(handle, name));
    complete = complete && call != nullptr;
  };
  Curl curl{};
  decltype(&curl_global_init) globalInit = nullptr;
  bind(globalInit, "curl_global_init");
  bind(curl.easyInit, "curl_easy_init");
  bind(curl.easySetopt, "curl_easy_setopt");
  bind(curl.easyPerform, "curl_easy_perform");
  bind(curl.easyGetinfo, "curl_easy_getinfo");
  bind(curl.easyCleanup, "curl_easy_cleanup");
  bind(curl.url, "curl_url");
  bind(curl.urlSet, "curl_url_set");
  bind(curl.urlGet, "curl_url_get");
  bind(curl.urlCleanup, "curl_url_cleanup");
  bind(curl.free, "curl_free");
  if (!complete || globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) return std::nullopt;
  return curl;
}

}  // namespace

// A function's static is set up once, by one thread, as curl_global_init requires.
const Curl* Curl::library() {
  static const std::optional<Curl> curl = open();
  return curl ? &*curl : nullptr;
}

}  // namespace qn
