#include "companion/SpokenJob.h"

#include "companion/Job.h"

namespace qn {

std::string spokenJob(const std::string& title, const std::string& state, int64_t done,
                      int64_t total, bool zh) {
  std::string said = statusLabel(state, zh);
  // A total of 0 has no progress to tell, and neither has a negative one.
  if (total > 0) {
    const std::string progress = zh ? "已完成 " + std::to_string(done) + "/" + std::to_string(total)
                                    : std::to_string(done) + " of " + std::to_string(total);
    said = said.empty() ? progress : said + (zh ? "，" : ", ") + progress;
  }
  if (title.empty()) return said.empty() ? "Brinket" : said;
  return said.empty() ? title : title + (zh ? "：" : ": ") + said;
}

}  // namespace qn
