// GtkWebView: what happens when the engine's page process ends under the page (a crash, the
// memory limit, a kill from outside). The view would stay white; the page is loaded again instead,
// at once the first time and after a pause when it keeps taking its process down.

#include "platform/gtk/GtkWebView.h"

namespace qn {
namespace {

// Two ends of the page process closer together than this count as a crash loop.
constexpr gint64 kCrashLoopMicroseconds = 10 * G_USEC_PER_SEC;
constexpr guint kCrashLoopPauseSeconds = 3;

}  // namespace

void GtkWebView::onWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                        gpointer data) {
  auto* self = static_cast<GtkWebView*>(data);
  // Ended on purpose through the API: whoever did it loads what comes next.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API || self->restoreSource_ != 0) return;
  const gint64 now = g_get_monotonic_time();
  const bool looping =
      self->lastTermination_ != 0 && now - self->lastTermination_ < kCrashLoopMicroseconds;
  self->lastTermination_ = now;
  if (!looping) {
    self->restorePage();
    return;
  }
  self->restoreSource_ = g_timeout_add_seconds(
      kCrashLoopPauseSeconds,
      [](gpointer owner) -> gboolean {
        auto* view = static_cast<GtkWebView*>(owner);
        view->restoreSource_ = 0;
        view->restorePage();
        return G_SOURCE_REMOVE;
      },
      self);
}

// A document given as text has no address to reload: it is given again. A page process that ends
// before any real page was asked for ends the warm-up: the real load starts a new one.
void GtkWebView::restorePage() {
  if (warmUp_ != WarmUp::None) {
    endWarmUp();
    return;
  }
  if (lastHTML_) {
    webkit_web_view_load_html(view_, lastHTML_->c_str(), nullptr);
  } else {
    webkit_web_view_reload(view_);
  }
}

}  // namespace qn
