#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qn {

// A URL as libcurl's parser reads it (RFC 3986): the scheme lower-cased, the host with its
// percent-encoding decoded and numeric IPv4 forms written out, the path with its dot segments
// resolved. A URL without an authority ("mailto:a@b.c", "about:blank", "quentra:") has only a
// scheme, a path and a query.
struct Url {
  std::string scheme;
  std::optional<std::string> host;  // none without an authority
  std::optional<std::string> port;
  std::string path;
  std::optional<std::string> query;

  // None when the text is not a well-formed URL with a scheme: among others, when it holds
  // spaces, tabs, line breaks or other control characters, or a port beyond 65535.
  static std::optional<Url> parse(std::string_view text);

  // The first query item named exactly name, percent-decoded; none when absent or without "=".
  std::optional<std::string> queryItem(std::string_view name) const;
};

// Decodes %XX sequences; none when a "%" is not followed by two hex digits.
std::optional<std::string> percentDecode(std::string_view text);

}  // namespace qn
