// The mirror's picture data: the base64 text of a "frame" or "still" line and the picture bytes
// it carries. The input is tried both ways: as base64 text (then the decoded bytes as a
// picture) and as picture bytes straight away, so the fuzzer can work on JPEG and PNG headers
// directly.
//
// Checked besides the sanitizers: the table-driven base64 decoder agrees with a plain one, and a
// decoded picture has the size its pixels say, within the pixel limit.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/Base64.h"
#include "base/ImageDecode.h"

namespace {

void check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "frame_data_fuzz: %s\n", what);
  std::abort();
}

// Base64 as its definition reads, one character at a time.
std::optional<std::vector<uint8_t>> plainBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  const std::string_view alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  size_t padding = 0;
  if (text.ends_with("==")) {
    padding = 2;
  } else if (text.ends_with("=")) {
    padding = 1;
  }
  std::vector<uint8_t> out;
  uint32_t bits = 0;
  int count = 0;
  for (size_t i = 0; i < text.size() - padding; ++i) {
    const size_t value = alphabet.find(text[i]);
    if (value == std::string_view::npos) return std::nullopt;
    bits = (bits << 6) | static_cast<uint32_t>(value);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<uint8_t>(bits >> count));
    }
  }
  return out;
}

void checkPicture(std::span<const uint8_t> bytes) {
  const qn::ImageRef image = qn::decodeImage(bytes);
  if (!image) return;
  check(image->width > 0 && image->height > 0, "a picture without pixels");
  check(int64_t{image->width} * image->height <= qn::kMaxImagePixels, "a picture above the limit");
  check(image->pixels.size() == size_t(image->width) * size_t(image->height) * 4,
        "a picture whose pixels do not fill it");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto decoded = qn::decodeBase64(text);
  check(decoded == plainBase64(text), "the base64 decoder disagrees with the plain one");
  if (decoded) checkPicture(*decoded);
  checkPicture(std::span(data, size));
  return 0;
}
