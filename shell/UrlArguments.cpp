#include "shell/UrlArguments.h"

#include "base/Text.h"
#include "base/Url.h"

namespace qn {

std::vector<std::string> urlArguments(const std::vector<std::string>& arguments) {
  std::vector<std::string> urls;
  for (const std::string& argument : arguments) {
    const auto url = Url::parse(argument);
    if (url && toLowerAscii(url->scheme) == "quentra") urls.push_back(argument);
  }
  return urls;
}

}  // namespace qn
