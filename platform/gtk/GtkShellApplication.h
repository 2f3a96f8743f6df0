#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "platform/Session.h"
#include "platform/SingleInstance.h"
#include "platform/gtk/GtkMainLoop.h"

namespace qn {

// The shell as a GtkApplication: unique on the user's session bus under an id made from the data
// directory, handed links through "open" and brought back through "activate", and a client of
// the desktop's session manager.
class GtkShellApplication final : public SingleInstance, public Session {
 public:
  explicit GtkShellApplication(GtkMainLoop& loop) : loop_(loop) {}
  ~GtkShellApplication() override;
  GtkShellApplication(const GtkShellApplication&) = delete;
  GtkShellApplication& operator=(const GtkShellApplication&) = delete;

  bool claim(const std::string& dataDir, const std::vector<std::string>& urls,
             Handler handler) override;
  void watchEnd(std::function<void()> ending) override;

  // The application id for a data directory: one per resolved path, valid on the bus.
  static std::string applicationId(const std::string& dataDir);

 private:
  static void onOpen(GApplication*, GFile** files, gint count, gchar*, gpointer self);
  static void onActivate(GApplication*, gpointer self);
  static void onShutdown(GApplication*, gpointer self);

  GtkMainLoop& loop_;
  GtkApplication* application_ = nullptr;
  Handler handler_;
  std::function<void()> ending_;
};

}  // namespace qn
