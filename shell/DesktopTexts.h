#pragma once

#include <string>

namespace qn {

// The shell's texts that send the user to the desktop's own things (a button of the window, a
// settings page), in both languages. The desktop the shell was first written for names its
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

  static const DesktopTexts& firstDesktop();
  static const DesktopTexts& linuxDesktop();
};

}  // namespace qn
