// The texts that name the desktop's own things: on a Linux desktop they name what it has, with
// the codes and the shape of every event unchanged.
#include "shell/DesktopTexts.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/sim/SimMainLoop.h"
#include "platform/sim/SimSpeech.h"
#include "platform/sim/SimWindows.h"
#include "shell/SimShell_testing.h"
#include "shell/web/SpeechBridge.h"
#include "shell/web/SpeechStartFailure_testing.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/TestSupport.h"

namespace qn {
namespace {

using nlohmann::json;

TEST(DesktopTexts, TheLinuxTextsNameNoMacThings) {
  const DesktopTexts& onLinux = DesktopTexts::linuxDesktop();
  for (const DesktopTexts::Text* text :
       {&onLinux.closeWindowOnly, &onLinux.speechDenied, &onLinux.microphoneDenied,
        &onLinux.dictationUnavailable, &onLinux.tagline}) {
    for (const std::string& said : {text->zh, text->en}) {
      EXPECT_EQ(said.find("Mac"), std::string::npos) << said;
      EXPECT_EQ(said.find("mac"), std::string::npos) << said;
      EXPECT_EQ(said.find("System Settings"), std::string::npos) << said;
      EXPECT_EQ(said.find("系统设置"), std::string::npos) << said;
      EXPECT_EQ(said.find("red button"), std::string::npos) << said;
      EXPECT_EQ(said.find("红色"), std::string::npos) << said;
    }
  }
}

using test::SpeechStartFailure;

TEST(DesktopTexts, DictationErrorsOnLinuxKeepTheirCodes) {
  const SpeechStartFailure cases[] = {
      {"authorisation denied", [](SimSpeech& s) { s.status = SpeechAuthorization::Denied; },
       "zh-CN", "denied", "没有语音识别权限，请在桌面的隐私设置里允许 QUENTRA 使用语音识别",
       "No speech recognition permission. Allow QUENTRA to use speech recognition in your "
       "desktop's privacy settings."},
      {"microphone refused", [](SimSpeech& s) { s.microphoneGranted = false; }, "zh-CN",
       "mic_denied",
       "没有麦克风权限，请在桌面的声音设置里确认麦克风已接好、没有静音，并在隐私设置里允许使用麦克"
       "风",
       "No microphone permission. Check in your desktop's sound settings that a microphone is "
       "connected and not muted, and allow the microphone in its privacy settings."},
      {"no recogniser for the locale", [](SimSpeech&) {}, "xx-XX", "unavailable",
       "这台电脑不支持该语言的本机听写",
       "On-device dictation for this language isn't available on this computer."},
      {"capture does not start",
       [](SimSpeech& s) { s.microphone.startError = "The device is busy."; }, "zh-CN", "failed",
       "麦克风启动失败：The device is busy.", "Couldn't start the microphone: The device is busy."},
  };
  for (const SpeechStartFailure& c : cases) {
    for (const char* language : {"zh", "en"}) {
      SCOPED_TRACE(std::string(c.name) + " in " + language);
      test::ScopedEnv lang("QUENTRA_LANG", language);
      SimMainLoop loop;
      SimWebView view{WebViewConfig{}};
      SimSpeech speech;
      speech.locales = {{"zh-CN", {}}};
      c.setUp(speech);
      SpeechBridge bridge(loop, speech, view, DesktopTexts::linuxDesktop());
      bridge.didReceive(json{{"cmd", "start"}, {"lang", c.lang}}.dump(), "127.0.0.1");
      loop.runPending();
      ASSERT_EQ(view.scripts.size(), 1u);
      const json error = {{"type", "error"},
                          {"code", c.code},
                          {"message", std::string(language) == "en" ? c.en : c.zh}};
      EXPECT_EQ(view.scripts[0],
                "window.__qnSpeechEvent && window.__qnSpeechEvent(" + error.dump() + ");");
    }
  }
}

TEST(DesktopTexts, TheQuitQuestionOnLinuxNamesTheWindowsCloseButton) {
  test::TempDir dir;
  test::FakeHttpServer service;
  service.setReply({200, R"({"running": 2})", "application/json"});
  for (const char* language : {"zh", "en"}) {
    SCOPED_TRACE(language);
    test::ScopedEnv lang("QUENTRA_LANG", language);
    test::SimShell shell(dir.file("QUENTRA"), {}, Environment(), DesktopTexts::linuxDesktop());
    shell.delegate->config = AppConfig(dir.path(), service.port());
    shell.delegate->ownsServerProcess = true;
    shell.alerts.answers = {1};
    EXPECT_FALSE(shell.delegate->applicationShouldTerminate(AppDelegate::QuitReason::User));
    ASSERT_EQ(shell.alerts.shown.size(), 1u);
    EXPECT_EQ(shell.alerts.shown[0].informative,
              std::string(language) == "en"
                  ? "Quitting QUENTRA ends every AI thread and interrupts whatever they are "
                    "doing. Next time, open a thread to pick up its conversation.\nTo just close "
                    "the window, click the close button in the window's title bar. The AI keeps "
                    "working in the background."
                  : "退出 QUENTRA 会结束所有 AI "
                    "线程，正在做的事会中断；下次打开再点线程可以接着原来的对话。\n只是想关窗口的"
                    "话，点窗口标题栏上的关闭按钮即可，AI 会在后台继续。");
  }
}

}  // namespace
}  // namespace qn
