#include "companion/LineFramer.h"

namespace qn {

void LineFramer::feed(std::string_view bytes, const LineHandler& onLine) {
  while (!bytes.empty()) {
    const size_t feedAt = bytes.find('\n');
    const std::string_view piece = bytes.substr(0, feedAt);
    if (!skipping_) {
      if (pending_.size() + piece.size() > maxLine_) {
        skipping_ = true;
        pending_.clear();
        pending_.shrink_to_fit();
      } else {
        pending_.append(piece);
      }
    }
    if (feedAt == std::string_view::npos) return;
    if (!skipping_) deliver(onLine);
    skipping_ = false;
    pending_.clear();
    bytes.remove_prefix(feedAt + 1);
  }
}

void LineFramer::finish(const LineHandler& onLine) {
  if (!skipping_ && !pending_.empty()) deliver(onLine);
  pending_.clear();
  skipping_ = false;
}

void LineFramer::deliver(const LineHandler& onLine) {
  std::string_view line = pending_;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  onLine(line);
}

}  // namespace qn
