#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <list>
#include <optional>

#include "platform/Geometry.h"
#include "platform/WebView.h"

namespace qn {

// A WebKitWebView whose engine requests are translated into WebViewDelegate calls.
class GtkWebView final : public WebView {
 public:
  explicit GtkWebView(const WebViewConfig& config);
  ~GtkWebView() override;
  GtkWebView(const GtkWebView&) = delete;
  GtkWebView& operator=(const GtkWebView&) = delete;

  void setDelegate(WebViewDelegate* delegate) override { delegate_ = delegate; }
  void loadURL(const std::string& url, double timeoutSeconds) override;
  void loadHTML(const std::string& html) override;
  void warmUp(const std::string& url) override;
  void reload() override;
  std::optional<std::string> currentURL() const override;
  void evaluateJavaScript(const std::string& script) override;
  void executeEditingCommand(EditingCommand command) override;

  GtkWidget* widget() const { return GTK_WIDGET(view_); }

  // The colour behind a view that draws no background of its own (the window's), shown until the
  // page paints.
  void setBackdrop(Color color);

 private:
  // For the warm-up document's navigation: whether to let it through (the delegate is not
  // asked). None for any other navigation.
  std::optional<bool> decideWarmUpNavigation(const gchar* uri);
  void startLoad(std::function<void()> load);
  void endWarmUp();
  struct MessageHandler {
    GtkWebView* owner;
    std::string name;
  };

  // The delegate, or answers that leave the page as if no host were asking.
  WebViewDelegate& delegate() const;
  static WebKitSettings* settingsFor(const WebViewConfig& config);
  // The host of the page's security origin; empty for pages without one (about:blank, data:).
  static std::string pageOriginHost(WebKitWebView* view);
  void connectSignals();
  void registerMessageHandlers(const std::vector<std::string>& names);

  // Load events (GtkWebView.cpp).
  static void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static gboolean onLoadFailed(WebKitWebView* view, WebKitLoadEvent event, gchar* uri,
                               GError* error, gpointer self);
  static void onScriptMessage(WebKitUserContentManager* manager, WebKitJavascriptResult* result,
                              gpointer handler);

  // The page process ending under the page (GtkWebViewRecovery.cpp).
  static void onWebProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                     gpointer self);
  void restorePage();

  // Navigation, new windows and permissions (GtkWebViewPolicy.cpp).
  static gboolean onDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, gpointer self);
  static GtkWidget* onCreate(WebKitWebView* view, WebKitNavigationAction* action, gpointer self);
  static gboolean onPermissionRequest(WebKitWebView* view, WebKitPermissionRequest* request,
                                      gpointer self);

  // Page panels (GtkWebViewPanels.cpp).
  static gboolean onScriptDialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer self);
  static gboolean onRunFileChooser(WebKitWebView* view, WebKitFileChooserRequest* request,
                                   gpointer self);

  WebKitWebView* view_;
  WebKitUserContentManager* content_;
  WebViewDelegate* delegate_ = nullptr;
  std::list<MessageHandler> handlers_;
  bool loadFailed_ = false;
  bool drawsBackground_ = true;
  bool composited_ = true;
  // The warm-up document: asked for, let through by the navigation policy (its load events then
  // come), shown until the first real load, or done with. Its loads and navigations stay inside
  // the view. A warm-up a real load took the place of before it was under way is superseded.
  enum class WarmUp { None, Pending, Loading, Shown };
  WarmUp warmUp_ = WarmUp::None;
  bool supersededWarmUp_ = false;
  std::string warmUpURL_;
  std::function<void()> loadAfterWarmUp_;
  // The document last given as text, while it is the page shown.
  std::optional<std::string> lastHTML_;
  gint64 lastTermination_ = 0;
  guint restoreSource_ = 0;
};

}  // namespace qn
