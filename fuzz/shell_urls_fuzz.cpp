// The shell's web host on the simulated desktop, the service page loaded: the input is a URL as
// the page, the engine or the desktop hands it over. It goes through the navigation decision for
// a clicked link, a page's own load and a new-window request, the app's own link handling, the
// launch arguments and the microphone's origin rule.
//
// Checked besides the sanitizers: only a local page loads inside the window or gets the
// microphone; only web and mail addresses go to the system; a URL with a blank or a control
// character is never read as one; whatever reaches the page is one call with one JSON object of
// the two known actions.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/Text.h"
#include "base/Url.h"
#include "shell/SimShell_testing.h"
#include "shell/UrlArguments.h"
#include "shell/web/NavigationPolicy.h"

namespace {

void check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "shell_urls_fuzz: %s\n", what);
  std::abort();
}

// One shell for the whole run: building it costs more than a decision.
struct LoadedShell {
  qn::test::SimShell shell{"/nonexistent/QUENTRA.app/Contents/MacOS/QUENTRA", {}};
  LoadedShell() {
    shell.delegate->config = qn::AppConfig("/nonexistent/quentra-data", 47681);
    shell.delegate->setupWindow();
    shell.webView().loadURL("http://127.0.0.1:47681/", 60);
    shell.webView().finishLoad();
    check(shell.delegate->isPageLoaded, "the service page did not load");
  }
  void forget() {
    shell.opener.urls.clear();
    shell.opener.files.clear();
    shell.webView().loads.clear();
    shell.webView().scripts.clear();
  }
};

bool hasBlankOrControl(std::string_view text) {
  for (unsigned char c : text) {
    if (c <= 0x20 || c == 0x7f) return true;
  }
  return false;
}

bool isWebOrMail(const std::optional<qn::Url>& url) {
  return url && (url->scheme == "http" || url->scheme == "https" || url->scheme == "mailto");
}

void checkDeliveredScripts(const std::vector<std::string>& scripts) {
  static const std::regex identifier("^[a-z0-9][a-z0-9_-]{0,63}$");
  const std::string prefix =
      "if (window.__handleQuentraProtocol) { window.__handleQuentraProtocol(";
  const std::string suffix = "); }";
  for (const std::string& script : scripts) {
    check(script.starts_with(prefix) && script.ends_with(suffix), "a script of another shape");
    const auto payload = nlohmann::json::parse(
        script.substr(prefix.size(), script.size() - prefix.size() - suffix.size()), nullptr,
        false);
    check(payload.is_object(), "a payload that is not one JSON object");
    if (payload["action"] == "skill") {
      check(payload.size() == 2 && std::regex_match(payload["id"].get<std::string>(), identifier),
            "a skill payload with another id");
    } else {
      check(payload["action"] == "ask" && payload.size() == 2 && payload["q"].is_string(),
            "a payload of another action");
      check(qn::isValidUtf8(payload["q"].get<std::string>()), "a question that is not UTF-8");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static LoadedShell loaded;
  qn::AppDelegate& delegate = *loaded.shell.delegate;
  const std::string text(reinterpret_cast<const char*>(data), size);

  const auto url = qn::Url::parse(text);
  check(!url || !hasBlankOrControl(text), "a URL with a blank or a control character");
  const bool local = qn::isLocalURL(text);
  check(!local || (url && url->host), "a local URL without a host");
  check(delegate.decideMediaCapture(text) == (text == "127.0.0.1" || text == "localhost"),
        "the microphone for another origin");
  const bool ownLink = url && qn::toLowerAscii(url->scheme) == "quentra";
  check(qn::urlArguments({text}).size() == (ownLink ? 1u : 0u), "a launch argument misread");

  for (const auto type : {qn::NavigationType::LinkActivated, qn::NavigationType::Other}) {
    for (const bool targetFrame : {true, false}) {
      const qn::NavigationAction action{text, type, targetFrame};
      const qn::NavigationVerdict verdict = qn::decideNavigationPolicy(action);
      const bool inside = verdict.policy == qn::PolicyDecision::Allow;
      check(!inside || local || (type != qn::NavigationType::LinkActivated && targetFrame),
            "a clicked link or a new window that loads another site inside");
      check(verdict.effect != qn::NavigationSideEffect::OpenWithSystem || isWebOrMail(url),
            "something other than a web or mail address handed to the system");
      // The retry probes the service port and may start it: not for a fuzzer.
      if (verdict.effect == qn::NavigationSideEffect::Retry) continue;
      check(delegate.decideNavigation(action) == verdict.policy, "the host decided otherwise");
      loaded.shell.loop.runPending();
    }
  }
  delegate.requestNewWindow({text, qn::NavigationType::LinkActivated, false});
  for (const auto& load : loaded.shell.webView().loads)
    check(qn::isLocalURL(load.content), "a new window that loads another site inside");
  for (const auto& opened : loaded.shell.opener.urls)
    check(isWebOrMail(qn::Url::parse(opened)), "the system asked to open something else");

  delegate.handleCustomURL(text);
  loaded.shell.loop.runPending();
  checkDeliveredScripts(loaded.shell.webView().scripts);
  check(loaded.shell.webView().scripts.empty() || ownLink, "another link reached the page");
  loaded.forget();
  return 0;
}
