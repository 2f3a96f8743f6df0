// The GTK web view against a real WebKitGTK engine and a loopback server: loading, load events,
// script messages and the translation of navigation and new-window requests.

#include <gtk/gtk.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "tests/e2e/gtk/WebViewFixture.h"

namespace qn::test {
namespace {

bool asked(const LoopbackHttpServer& server, const std::string& path) {
  auto requests = server.requests();
  return std::find(requests.begin(), requests.end(), path) != requests.end();
}

// The engine's page processes among this process's descendants.
std::vector<pid_t> pageProcesses() {
  std::map<pid_t, pid_t> parentOf;
  std::map<pid_t, std::string> nameOf;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) continue;
    const pid_t pid = std::stoi(name);
    nameOf[pid] = line.substr(line.find('(') + 1, line.rfind(')') - line.find('(') - 1);
    parentOf[pid] = std::stoi(line.substr(line.rfind(')') + 4));
  }
  std::vector<pid_t> found;
  for (const auto& [pid, name] : nameOf) {
    if (name.rfind("WebKitWebProces", 0) != 0) continue;
    for (pid_t up = parentOf[pid]; up > 1; up = parentOf[up]) {
      if (up == getpid()) {
        found.push_back(pid);
        break;
      }
    }
  }
  return found;
}

void killPageProcesses() {
  std::vector<pid_t> victims;
  ASSERT_TRUE(spinUntil([&] { return !(victims = pageProcesses()).empty(); }));
  for (pid_t pid : victims) kill(pid, SIGKILL);
}

TEST_F(WebViewTest, LoadsAPageFromLoopbackAndReportsTheFinishedLoad) {
  show("/", page("<p>hello</p>"));

  EXPECT_EQ(delegate.finished, 1);
  EXPECT_EQ(view->currentURL(), server.url("/"));
  ASSERT_EQ(delegate.navigations.size(), 1u);
  EXPECT_EQ(delegate.navigations[0].url, server.url("/"));
  EXPECT_EQ(delegate.navigations[0].type, NavigationType::Other);
  EXPECT_TRUE(delegate.navigations[0].hasTargetFrame);
  EXPECT_TRUE(asked(server, "/"));
}

TEST_F(WebViewTest, AFailedLoadIsNotReportedAsFinished) {
  std::string unreachable = "http://127.0.0.1:" + std::to_string(closedLoopbackPort()) + "/";
  // The engine's own account of the end of the load, which it gives for a failed one too.
  auto* engine = WEBKIT_WEB_VIEW(gtkView().widget());
  bool ended = false;
  const gulong handler = g_signal_connect(
      engine, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, bool* e) {
        if (event == WEBKIT_LOAD_FINISHED) *e = true;
      }),
      &ended);
  view->loadURL(unreachable, 10);
  ASSERT_TRUE(spinUntil([&] { return !delegate.navigations.empty(); }));
  EXPECT_TRUE(spinUntil([&] { return ended; }));
  g_signal_handler_disconnect(engine, handler);
  EXPECT_EQ(delegate.finished, 0);

  show("/", page("<p>after the failure</p>"));
  EXPECT_EQ(delegate.finished, 1);
}

TEST_F(WebViewTest, AWarmUpNeverReachesTheDelegateOrTheNetwork) {
  const std::string warmUpURL = server.url("/.warm");
  view->warmUp(warmUpURL);
  // The engine's own account of the load, as the delegate hears nothing of it.
  auto* engine = WEBKIT_WEB_VIEW(gtkView().widget());
  ASSERT_TRUE(spinUntil(
      [&] {
        return webkit_web_view_get_estimated_load_progress(engine) == 1.0 &&
               !webkit_web_view_is_loading(engine);
      },
      20));
  EXPECT_EQ(view->currentURL(), warmUpURL);
  spinFor(0.2);
  EXPECT_EQ(delegate.finished, 0);
  EXPECT_TRUE(delegate.navigations.empty());

  show("/", page("<p>the real page</p>"));
  EXPECT_EQ(delegate.finished, 1);
  ASSERT_EQ(delegate.navigations.size(), 1u);
  EXPECT_EQ(delegate.navigations[0].url, server.url("/"));
  EXPECT_FALSE(asked(server, "/.warm"));
}

// The real page may come before the warm-up document is under way: it takes the warm-up's place
// (the engine still asks about the warm-up's navigation, which the delegate never hears of), and
// that is neither a failure nor a second finished load.
TEST_F(WebViewTest, ARealLoadRightAfterTheWarmUpFinishesOnce) {
  server.serve("/", page("<p>at once</p>"));
  view->warmUp(server.url("/.warm"));
  view->loadURL(server.url("/"), 10);
  ASSERT_TRUE(spinUntil([&] { return delegate.finished == 1; }));
  spinFor(0.5);
  EXPECT_EQ(delegate.finished, 1);
  EXPECT_EQ(view->currentURL(), server.url("/"));
  ASSERT_EQ(delegate.navigations.size(), 1u);
  EXPECT_EQ(delegate.navigations[0].url, server.url("/"));
}

// The engine reports the rest of a warm-up cut short by the real load under the real load's
// address, at every stage the real load can arrive in. A page process lost during the warm-up
// leaves the real load to start a new one.
TEST_F(WebViewTest, ARealLoadDuringTheWarmUpFinishesOnceWithTheRealPage) {
  struct Case {
    WebKitLoadEvent stage;
    bool pageProcessKilled;
  };
  for (const Case& c : {Case{WEBKIT_LOAD_STARTED, false}, Case{WEBKIT_LOAD_COMMITTED, false},
                        Case{WEBKIT_LOAD_STARTED, true}}) {
    SCOPED_TRACE(testing::Message() << "stage " << c.stage << " killed " << c.pageProcessKilled);
    delegate.finished = 0;
    server.serve("/", page("<script>report('real page')</script>"));
    struct Trigger {
      Case when;
      WebView* view;
      std::string url;
      bool fired = false;
    } trigger{c, view, server.url("/")};
    auto* engine = WEBKIT_WEB_VIEW(gtkView().widget());
    const gulong handler = g_signal_connect(
        engine, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, Trigger* t) {
          if (t->fired || event != t->when.stage) return;
          t->fired = true;
          t->view->reload();
          t->view->loadURL(t->url, 10);
          if (t->when.pageProcessKilled) {
            for (pid_t pid : pageProcesses()) kill(pid, SIGKILL);
          }
        }),
        &trigger);
    view->warmUp(server.url("/.warm"));
    EXPECT_EQ(nextMessage(), "\"real page\"");
    ASSERT_TRUE(spinUntil([&] { return delegate.finished >= 1; }));
    g_signal_handler_disconnect(engine, handler);
    spinFor(0.3);
    EXPECT_TRUE(trigger.fired);
    EXPECT_EQ(delegate.finished, 1);
    EXPECT_EQ(view->currentURL(), server.url("/"));
    EXPECT_FALSE(asked(server, "/.warm"));
  }
}

// A document loaded from a string has no base URL; WebKitGTK then calls it "about:blank".
// This machine has no GPU render node: GL compositing would run on a software renderer.
TEST_F(WebViewTest, TheEngineIsSetUpForOneLocalPage) {
  WebKitWebContext* context = webkit_web_context_get_default();
  EXPECT_EQ(webkit_web_context_get_cache_model(context), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  EXPECT_FALSE(webkit_web_context_get_spell_checking_enabled(context));
  WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(gtkView().widget()));
  if (g_file_test("/dev/dri/renderD128", G_FILE_TEST_EXISTS)) {
    GTEST_SKIP() << "a GPU render node is present";
  }
  EXPECT_EQ(webkit_settings_get_hardware_acceleration_policy(settings),
            WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  // And the page still paints: a frame callback after load runs.
  show("/", page("<script>addEventListener('load', () => requestAnimationFrame(() =>"
                 " setTimeout(() => report('painted'))));</script>"));
  EXPECT_EQ(nextMessage(), "\"painted\"");
}

TEST_F(WebViewTest, LoadHTMLShowsTheDocumentAtAboutBlank) {
  view->loadHTML(page("<script>report(location.href)</script>"));

  EXPECT_EQ(nextMessage(), "\"about:blank\"");
  ASSERT_TRUE(spinUntil([&] { return delegate.finished == 1; }));
  EXPECT_EQ(view->currentURL(), "about:blank");
}

TEST_F(WebViewTest, ScriptMessagesReachTheDelegateAsJsonUnderTheirHandlerName) {
  show("/", page(R"(<script>
    window.webkit.messageHandlers.qnSpeech.postMessage({cmd: "start"});
    report(["text", 4.5, null, {nested: true}]);
    report(typeof window.webkit.messageHandlers.other);
  </script>)"));

  EXPECT_EQ(nextMessage("qnSpeech"), R"({"cmd":"start"})");
  EXPECT_EQ(nextMessage(), R"(["text",4.5,null,{"nested":true}])");
  EXPECT_EQ(nextMessage(), "\"undefined\"");
}

// WebKitGTK does not tell which frame posted a message; it carries the host of the page shown.
TEST_F(WebViewTest, ScriptMessagesCarryTheHostOfThePageThatPostedThem) {
  show("/", page("<script>report('served')</script>"));
  ASSERT_TRUE(spinUntil([&] { return !delegate.messages.empty(); }));
  EXPECT_EQ(delegate.messages.front().originHost, "127.0.0.1");
  delegate.messages.clear();

  view->loadHTML(page("<script>report('from a string')</script>"));
  ASSERT_TRUE(spinUntil([&] { return !delegate.messages.empty(); }));
  EXPECT_EQ(delegate.messages.front().body, "\"from a string\"");
  EXPECT_EQ(delegate.messages.front().originHost, "");
}

TEST_F(WebViewTest, EvaluateJavaScriptRunsInThePage) {
  show("/", page("<title>the title</title>"));

  view->evaluateJavaScript("report(document.title)");

  EXPECT_EQ(nextMessage(), "\"the title\"");
}

TEST_F(WebViewTest, ReloadLoadsTheCurrentPageAgain) {
  show("/", page("<p>one</p>"));

  view->reload();

  ASSERT_TRUE(spinUntil([&] { return delegate.finished == 2; }));
  EXPECT_EQ(server.requests(), (std::vector<std::string>{"/", "/"}));
  EXPECT_EQ(delegate.navigations.back().type, NavigationType::Reload);
}

// A killed page process leaves no white window: the page comes back, from its address or, for a
// document given as text, from that text; twice in a row it comes back after a pause.
TEST_F(WebViewTest, APageWhoseProcessWasKilledComesBack) {
  show("/", page("<script>report('from the server')</script>"));
  ASSERT_EQ(nextMessage(), "\"from the server\"");

  killPageProcesses();
  EXPECT_EQ(nextMessage("probe", 20), "\"from the server\"");

  view->loadHTML(page("<script>report('from text')</script>"));
  ASSERT_EQ(nextMessage(), "\"from text\"");
  killPageProcesses();
  EXPECT_EQ(nextMessage("probe", 20), "\"from text\"");
  EXPECT_EQ(view->currentURL(), "about:blank");
}

// What WebKitGTK reports for each kind of navigation the page can start.
TEST_F(WebViewTest, NavigationTypesAreTranslated) {
  server.serve("/next", page("<p>next</p>"));
  show("/", page(R"(<a href="/next">link</a>
    <form action="/next" method="get"><input name="q" value="1"></form>)"));
  auto typeOf = [&](const std::string& script, const std::string& path) {
    delegate.navigationPolicy = [](const NavigationAction&) { return PolicyDecision::Cancel; };
    size_t before = delegate.navigations.size();
    view->evaluateJavaScript(script);
    EXPECT_TRUE(spinUntil([&] { return delegate.navigations.size() > before; })) << script;
    if (delegate.navigations.size() == before) return NavigationType::Other;
    const NavigationAction& action = delegate.navigations.back();
    EXPECT_EQ(action.url, server.url(path)) << script;
    EXPECT_TRUE(action.hasTargetFrame) << script;
    return action.type;
  };

  EXPECT_EQ(typeOf("document.querySelector('a').click()", "/next"), NavigationType::LinkActivated);
  EXPECT_EQ(typeOf("document.querySelector('form').submit()", "/next?q=1"),
            NavigationType::FormSubmitted);
  EXPECT_EQ(typeOf("location.href = '/next'", "/next"), NavigationType::Other);

  delegate.navigationPolicy = nullptr;
  view->evaluateJavaScript("location.href = '/next'");
  ASSERT_TRUE(spinUntil([&] { return delegate.finished == 2; }));
  EXPECT_EQ(typeOf("history.back()", "/"), NavigationType::BackForward);
}

TEST_F(WebViewTest, ACancelledNavigationLeavesThePageInPlace) {
  show("/", page(R"(<a href="/second">second</a>)"));
  server.serve("/second", page("<p>second</p>"));
  delegate.navigationPolicy = [](const NavigationAction& action) {
    return action.url && action.url->ends_with("/second") ? PolicyDecision::Cancel
                                                          : PolicyDecision::Allow;
  };

  view->evaluateJavaScript("document.querySelector('a').click()");
  ASSERT_TRUE(spinUntil([&] { return delegate.navigations.size() == 2; }));
  spinFor(0.5);

  EXPECT_FALSE(asked(server, "/second"));
  EXPECT_EQ(view->currentURL(), server.url("/"));
  EXPECT_EQ(delegate.finished, 1);

  delegate.navigationPolicy = nullptr;
  view->evaluateJavaScript("document.querySelector('a').click()");
  ASSERT_TRUE(spinUntil([&] { return delegate.finished == 2; }));
  EXPECT_EQ(view->currentURL(), server.url("/second"));
}

TEST_F(WebViewTest, NewWindowRequestsAreReportedOnceAndNeverOpened) {
  show("/", page(R"(<a href="/blank" target="_blank">blank</a>)"));
  server.serve("/popup", page("<p>popup</p>"));
  server.serve("/blank", page("<p>blank</p>"));
  GList* toplevels = gtk_window_list_toplevels();
  guint windowsBefore = g_list_length(toplevels);
  g_list_free(toplevels);

  view->evaluateJavaScript("window.open('/popup')");
  ASSERT_TRUE(spinUntil([&] { return delegate.newWindows.size() == 1; }));
  view->evaluateJavaScript("document.querySelector('a').click()");
  ASSERT_TRUE(spinUntil([&] { return delegate.newWindows.size() == 2; }));
  spinFor(1);

  ASSERT_EQ(delegate.newWindows.size(), 2u);
  EXPECT_EQ(delegate.newWindows[0].url, server.url("/popup"));
  EXPECT_EQ(delegate.newWindows[0].type, NavigationType::Other);
  EXPECT_FALSE(delegate.newWindows[0].hasTargetFrame);
  EXPECT_EQ(delegate.newWindows[1].url, server.url("/blank"));
  EXPECT_EQ(delegate.newWindows[1].type, NavigationType::LinkActivated);
  EXPECT_FALSE(delegate.newWindows[1].hasTargetFrame);
  EXPECT_FALSE(asked(server, "/popup"));
  EXPECT_FALSE(asked(server, "/blank"));
  EXPECT_EQ(view->currentURL(), server.url("/"));
  toplevels = gtk_window_list_toplevels();
  EXPECT_EQ(g_list_length(toplevels), windowsBefore);
  g_list_free(toplevels);
}

// Only camera and microphone are the host's to grant; anything else the page asks for is refused.
TEST_F(WebViewTest, OtherPermissionsAreDenied) {
  show("/", page("<p>asks</p>"));

  view->evaluateJavaScript("Notification.requestPermission().then(report)");

  EXPECT_EQ(nextMessage(), "\"denied\"");
  EXPECT_TRUE(delegate.mediaHosts.empty());
}

}  // namespace
}  // namespace qn::test
