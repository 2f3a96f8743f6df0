#pragma once

#include <gio/gio.h>

#include "platform/MainLoop.h"

namespace qn {

// Queues fn on GLib's default main context, after the current call returns. Safe from any thread.
void postToMainContext(std::function<void()> fn);

// The main loop on GLib's default context, which GTK and WebKitGTK dispatch from too.
class GtkMainLoop final : public MainLoop {
 public:
  GtkMainLoop();
  ~GtkMainLoop() override;
  GtkMainLoop(const GtkMainLoop&) = delete;
  GtkMainLoop& operator=(const GtkMainLoop&) = delete;

  void post(std::function<void()> fn) override;
  Timer after(double seconds, std::function<void()> fn) override;
  Timer every(double seconds, std::function<void()> fn) override;
  double now() const override;
  void run() override;
  void quit() override;

  // From now on run() runs the application, which dispatches the same context until quit() or
  // until the application quits by itself (the desktop session ended). Not owned; it must
  // outlive the loop's last run().
  void runAsApplication(GApplication* application) { application_ = application; }
  // True once quit() was called: the program ended the loop, not the application.
  bool quitWasCalled() const { return quitCalled_; }

 private:
  GMainLoop* loop_;
  GApplication* application_ = nullptr;
  bool quitRequested_ = false;
  bool quitCalled_ = false;
};

}  // namespace qn
