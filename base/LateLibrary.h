#pragma once

#include <optional>

namespace qn {

// A shared library opened when its calls are first needed rather than when the program starts,
// its calls looked up by name. It stays open for the life of the program, as a linked library
// would: a function taken from it may be called at any time.
class LateLibrary {
 public:
  // soname: the run-time name, such as "libcurl.so.4".
  explicit LateLibrary(const char* soname);
  LateLibrary(const LateLibrary&) = delete;
  LateLibrary& operator=(const LateLibrary&) = delete;

  // Sets call to the library's function of that name, looked up in the library and in the
  // libraries it needs; null when there is none.
  template <typename Call>
  void bind(Call& call, const char* name) {
    call = reinterpret_cast<Call>(symbol(name));
    complete_ = complete_ && call != nullptr;
  }

  // The library opened and every call bound so far was found.
  bool complete() const { return complete_; }

  // A library's calls, set up once, by one thread, the first time they are asked for:
  // setUp(library, calls) binds them and says whether they may be used. Null when they may not;
  // asked again, the answer stays. Calls is a type of its own for each library.
  template <typename Calls>
  static const Calls* once(const char* soname, bool (*setUp)(LateLibrary&, Calls&)) {
    static const std::optional<Calls> calls = [&]() -> std::optional<Calls> {
      LateLibrary library(soname);
      Calls bound{};
      if (!setUp(library, bound)) return std::nullopt;
      return bound;
    }();
    return calls ? &*calls : nullptr;
  }

 private:
  void* symbol(const char* name) const;

  void* handle_;
  bool complete_;
};

}  // namespace qn
