#include "shell/DesktopTexts.h"

namespace qn {

const DesktopTexts& DesktopTexts::firstDesktop() {
  static const DesktopTexts texts{
      {"只是想关窗口的话，点左上角红色按钮即可，AI 会在后台继续。",
       "To just close the window, click the red button at the top left. The AI keeps working in "
       "the background."},
      {"没有语音识别权限，请到 系统设置 → 隐私与安全性 → 语音识别 里允许 QUENTRA",
       "No speech recognition permission. Allow QUENTRA in System Settings → Privacy & Security → "
       "Speech Recognition."},
      {"没有麦克风权限，请到 系统设置 → 隐私与安全性 → 麦克风 里允许 QUENTRA",
       "No microphone permission. Allow QUENTRA in System Settings → Privacy & Security → "
       "Microphone."},
      {"这台 Mac 不支持该语言的本机听写",
       "On-device dictation for this language isn't available on this Mac."},
      {"麦克风启动失败：", "Couldn't start the microphone: "},
      {"macOS AI 编程智能体统一管理面板。", "One panel for all your AI coding agents on macOS."},
  };
  return texts;
}

// The window manager draws the close button, wherever its theme puts it; the desktop's privacy
// settings decide what an application may use, and its sound settings whether a microphone is
// there and listened to.
const DesktopTexts& DesktopTexts::linuxDesktop() {
  static const DesktopTexts texts{
      {"只是想关窗口的话，点窗口标题栏上的关闭按钮即可，AI 会在后台继续。",
       "To just close the window, click the close button in the window's title bar. The AI keeps "
       "working in the background."},
      {"没有语音识别权限，请在桌面的隐私设置里允许 QUENTRA 使用语音识别",
       "No speech recognition permission. Allow QUENTRA to use speech recognition in your "
       "desktop's privacy settings."},
      {"没有麦克风权限，请在桌面的声音设置里确认麦克风已接好、没有静音，并在隐私设置里允许使用麦克"
       "风",
       "No microphone permission. Check in your desktop's sound settings that a microphone is "
       "connected and not muted, and allow the microphone in its privacy settings."},
      {"这台电脑不支持该语言的本机听写",
       "On-device dictation for this language isn't available on this computer."},
      {"麦克风启动失败：", "Couldn't start the microphone: "},
      {"Linux AI 编程智能体统一管理面板。", "One panel for all your AI coding agents on Linux."},
  };
  return texts;
}

}  // namespace qn
