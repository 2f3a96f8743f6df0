#pragma once

#include <string>

namespace qn {

// The shell's texts that name the desktop's own things (a button of the window, a settings page,
// the system itself), in both languages. The desktop the shell was first written for names its
// own; a Linux desktop has others.
struct DesktopTexts {
  struct Text {
    std::string zh;
    std::string en;
  };

  // The quit question's last lines: how to close only the window.
  Text closeWindowOnly;
  // Dictation's errors: speech recognition refused, the microphone refused, no on-device
  // dictation for the language, the microphone failing (its reason follows).
  Text speechDenied;
  Text microphoneDenied;
  Text dictationUnavailable;
  Text microphoneFailed;
  // About's line on what the shell is for, which names the system it runs on.
  Text tagline;

  static const DesktopTexts& firstDesktop();
  static const DesktopTexts& linuxDesktop();
};

}  // namespace qn
