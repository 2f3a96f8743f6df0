#include <algorithm>
#include <array>
#include <limits>

#include "base/JsonMembers.h"
#include "companion/App.h"
#include "companion/views/Colors.h"

namespace qn {

namespace {

constexpr double kLabelMaxHeight = 600;
constexpr double kWidth = 440;
constexpr double kContentWidth = 396;
constexpr double kMargin = 22;
// What the body keeps when it gives way to the rest: about three lines, scrolled through.
constexpr double kBodyFloor = 48;

double measure(const Label& label) {
  return label.heightForWidth(kContentWidth, kLabelMaxHeight);
}

// The heights of title, body and tips in a dialog that has room points for them: when they need
// more, the body gives way first, down to its floor, and then the title and the tips share what
// is left. The body scrolls; the other two end in an ellipsis.
std::array<double, 3> fitHeights(double title, double body, double tips, double room) {
  if (title + body + tips <= room) return {title, body, tips};
  body = std::max(std::min(body, kBodyFloor), room - title - tips);
  const double left = std::max(0.0, room - body);
  if (title + tips > left) {
    const double share = left / (title + tips);
    title *= share;
    tips *= share;
  }
  return {title, body, tips};
}

}  // namespace

void App::buildAsk() {
  ask = mk(Rect{{0, 0}, {kWidth, 260}});
  ask->setMovableByBackground(true);
  av = std::make_unique<AskView>();
  ask->setContent(av.get());
  aTitle = ask->addLabel(Font{15, FontWeight::Semibold}, white(1));
  aBody = ask->addScrollingLabel(Font{13, FontWeight::Regular}, white(0.92));
  aTips = ask->addLabel(Font{13, FontWeight::Regular}, kOrange);
  ButtonStyle style;
  style.font = Font{13, FontWeight::Regular};
  aNo = ask->addButton(style);
  aNo->onPress = weakly([](App& app) { app.askNo(); });
  aYes = ask->addButton(style);
  aYes->onPress = weakly([](App& app) { app.askYes(); });
}

void App::askShow(const nlohmann::json& command) {
  if (boolMember(command, "close") == true) {
    askId.clear();
    ask->orderOut();
    return;
  }
  if (!options_.boardMode) return;
  const auto id = stringMember(command, "id");
  if (!id || id->empty()) return;

  static const nlohmann::json none = nlohmann::json::object();
  const nlohmann::json* found = objectMember(command, options_.zh ? "zh" : "en");
  const nlohmann::json& texts = found ? *found : none;
  const auto text = [&](const char* key) { return stringMember(texts, key).value_or(""); };
  const std::string titleText = text("title");
  const std::string body = text("body");
  const std::string tips = text("tips");
  const std::string yes = text("yes");
  const std::string no = text("no");

  askId = *id;
  askVer = intMember(command, "ver").value_or(0);
  if (titleText.empty() || body.empty() || tips.empty() || yes.empty() || no.empty()) {
    answer("no");
    return;
  }

  aTitle->setText(titleText);
  aBody->setText(body);
  aTips->setText(tips);
  aYes->setTitle(yes);
  aNo->setTitle(no);
  ask->setAccessibility(PanelRole::Dialog, titleText, body);

  const double wNo = aNo->naturalWidth() + 14;
  const double wYes = aYes->naturalWidth() + 14;
  const bool sideBySide = wNo + wYes + 8 <= kContentWidth;
  const double extra = sideBySide ? 30 : 64;
  // The dialog stays inside the visible frame with 10 points clear above and below, so both
  // buttons can always be reached.
  const auto s = here();
  const double room = s ? s->visibleFrame.size.height - 20 - (20 + 10 + 10 + 10 + 6 + extra + 18)
                        : std::numeric_limits<double>::infinity();
  const auto [h1, h2, h3] = fitHeights(measure(*aTitle), measure(*aBody), measure(*aTips), room);
  aTitle->setFrame(Rect{{kMargin, 20}, {kContentWidth, h1}});
  const double y2 = 20 + h1 + 10;
  aBody->setFrame(Rect{{kMargin, y2}, {kContentWidth, h2}});
  const double y3 = y2 + h2 + 10;
  aTips->setFrame(Rect{{kMargin, y3}, {kContentWidth, h3}});
  const double yb = y3 + h3 + 10 + 6;
  if (sideBySide) {
    aYes->setFrame(Rect{{418 - wYes, yb}, {wYes, 30}});
    aNo->setFrame(Rect{{418 - wYes - 8 - wNo, yb}, {wNo, 30}});
  } else {
    aNo->setFrame(Rect{{kMargin, yb}, {kContentWidth, 30}});
    aYes->setFrame(Rect{{kMargin, yb + 34}, {kContentWidth, 30}});
  }
  ask->setFrame(Rect{ask->frame().origin, {kWidth, yb + extra + 18}});
  ask->setNeedsDisplay();

  askPlace();
  if (!options_.quietUI) ask->orderFrontRegardless();
}

void App::askPlace() {
  const auto s = here();
  if (!s) return;
  const Rect& V = s->visibleFrame;
  const Rect F = ask->frame();
  const double x = V.origin.x + V.size.width / 2 - F.size.width / 2;
  const double y = std::min(V.origin.y + V.size.height / 2 - F.size.height / 2 + 60,
                            V.origin.y + V.size.height - F.size.height - 10);
  ask->setFrame(Rect{{x, y}, F.size});
}

void App::answer(const std::string& v) {
  if (askId.empty()) return;
  const std::string id = askId;
  askId.clear();
  ask->orderOut();
  emit({{"ev", "consent"},
        {"id", id},
        {"v", v},
        {"ver", askVer},
        {"lang", options_.zh ? "zh" : "en"}});
}

void App::askYes() {
  answer("yes");
}

void App::askNo() {
  answer("no");
}

}  // namespace qn
