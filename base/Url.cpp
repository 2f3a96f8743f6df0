#include "base/Url.h"

#include <memory>

#include "base/Curl.h"
#include "base/Text.h"

namespace qn {

namespace {

bool isSchemeChar(char c, bool first) {
  const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (first) return alpha;
  return alpha || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// No URL holds these: a browser drops tabs and line breaks before it reads one, so a decision on
// what is left could differ from what it loads.
bool hasForbiddenCharacter(std::string_view text) {
  for (unsigned char c : text) {
    if (c <= 0x20 || c == 0x7f) return true;
  }
  return false;
}

using Handle = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

std::optional<std::string> part(const Curl& lib, CURLU* handle, CURLUPart which) {
  char* value = nullptr;
  if (lib.urlGet(handle, which, &value, 0) != CURLUE_OK || !value) return std::nullopt;
  std::string text(value);
  lib.free(value);
  return text;
}

// "mailto:a@b.c?subject=x": no "//" and so no authority, which libcurl does not read.
Url opaque(std::string scheme, std::string_view rest) {
  Url url;
  url.scheme = std::move(scheme);
  if (const size_t hash = rest.find('#'); hash != std::string_view::npos)
    rest = rest.substr(0, hash);
  if (const size_t question = rest.find('?'); question != std::string_view::npos) {
    url.query = std::string(rest.substr(question + 1));
    rest = rest.substr(0, question);
  }
  url.path = std::string(rest);
  return url;
}

}  // namespace

std::optional<Url> Url::parse(std::string_view text) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0 || hasForbiddenCharacter(text))
    return std::nullopt;
  for (size_t i = 0; i < colon; ++i) {
    if (!isSchemeChar(text[i], i == 0)) return std::nullopt;
  }
  const std::string_view rest = text.substr(colon + 1);
  if (!rest.starts_with("/")) return opaque(toLowerAscii(text.substr(0, colon)), rest);

  // Without the parser no URL with an authority is read: none is taken for what it is not.
  const Curl* lib = Curl::library();
  if (lib == nullptr) return std::nullopt;
  Handle handle(lib->url(), lib->urlCleanup);
  if (!handle) return std::nullopt;
  const std::string whole(text);
  if (lib->urlSet(handle.get(), CURLUPART_URL, whole.c_str(), CURLU_NON_SUPPORT_SCHEME) !=
      CURLUE_OK)
    return std::nullopt;
  Url url;
  url.scheme = part(*lib, handle.get(), CURLUPART_SCHEME).value_or("");
  url.host = part(*lib, handle.get(), CURLUPART_HOST);
  url.port = part(*lib, handle.get(), CURLUPART_PORT);
  url.path = part(*lib, handle.get(), CURLUPART_PATH).value_or("");
  url.query = part(*lib, handle.get(), CURLUPART_QUERY);
  return url;
}

std::optional<std::string> Url::queryItem(std::string_view name) const {
  if (!query) return std::nullopt;
  for (const std::string& item : split(*query, '&', false)) {
    const size_t equals = item.find('=');
    const auto itemName = percentDecode(std::string_view(item).substr(0, equals));
    if (!itemName || *itemName != name) continue;
    if (equals == std::string::npos) return std::nullopt;
    return percentDecode(std::string_view(item).substr(equals + 1));
  }
  return std::nullopt;
}

std::optional<std::string> percentDecode(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      decoded += text[i];
      continue;
    }
    const int high = i + 1 < text.size() ? hexValue(text[i + 1]) : -1;
    const int low = i + 2 < text.size() ? hexValue(text[i + 2]) : -1;
    if (high < 0 || low < 0) return std::nullopt;
    decoded += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return decoded;
}

}  // namespace qn
