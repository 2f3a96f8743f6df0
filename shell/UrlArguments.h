#pragma once

#include <string>
#include <vector>

namespace qn {

// The arguments that are URLs of the app's own scheme, in order: the links the desktop hands a
// launch.
std::vector<std::string> urlArguments(const std::vector<std::string>& arguments);

}  // namespace qn
