#pragma once

#include <curl/curl.h>

namespace qn {

// libcurl, opened the first time one of its calls is needed rather than when the program starts:
// it brings a dozen libraries (two TLS stacks among them) that a program's start has no use for.
// The calls are those of <curl/curl.h>; curl_global_init has run.
struct Curl {
  decltype(&curl_easy_init) easyInit;
  decltype(&curl_easy_setopt) easySetopt;
  decltype(&curl_easy_perform) easyPerform;
  decltype(&curl_easy_getinfo) easyGetinfo;
  decltype(&curl_easy_cleanup) easyCleanup;
  decltype(&curl_url) url;
  decltype(&curl_url_set) urlSet;
  decltype(&curl_url_get) urlGet;
  decltype(&curl_url_cleanup) urlCleanup;
  decltype(&curl_free) free;

  // Null when libcurl cannot be opened or lacks a call; asked again, the answer stays.
  static const Curl* library();
};

}  // namespace qn
