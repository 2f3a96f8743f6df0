// The standard editing commands on the page's focused field, through the real clipboard.

#include "platform/gtk/GtkMainWindow.h"
#include "tests/e2e/gtk/WebViewFixture.h"

namespace qn::test {
namespace {

using EditingTest = WebViewTest;

TEST_F(EditingTest, CommandsActOnTheFocusedField) {
  show("/edit", page("<input id=a value=hello><script>a.focus()</script>"));
  ASSERT_TRUE(spinUntil([&] { return gtk_window_is_active(GtkMainWindow::mainWindow()); }));
  // The page runs commands and scripts in the order they were sent; a paste waits for the
  // clipboard, so the value is awaited rather than read once.
  const auto valueBecomes = [&](const std::string& expected) {
    std::string seen;
    spinUntil([&] {
      view->evaluateJavaScript("report(a.value)");
      seen = nextMessage().value_or("(none)");
      return seen == expected;
    });
    return seen;
  };
  const auto run = [&](EditingCommand command) { view->executeEditingCommand(command); };

  run(EditingCommand::SelectAll);
  run(EditingCommand::Cut);
  EXPECT_EQ(valueBecomes("\"\""), "\"\"");
  run(EditingCommand::Paste);
  run(EditingCommand::Paste);
  EXPECT_EQ(valueBecomes("\"hellohello\""), "\"hellohello\"");
  run(EditingCommand::Undo);
  EXPECT_EQ(valueBecomes("\"hello\""), "\"hello\"");
  run(EditingCommand::Redo);
  EXPECT_EQ(valueBecomes("\"hellohello\""), "\"hellohello\"");
  run(EditingCommand::SelectAll);
  run(EditingCommand::Copy);
  view->evaluateJavaScript("a.value = ''");
  EXPECT_EQ(valueBecomes("\"\""), "\"\"");
  run(EditingCommand::Paste);
  EXPECT_EQ(valueBecomes("\"hellohello\""), "\"hellohello\"")
      << "Copy put the selection on the clipboard";
}

}  // namespace
}  // namespace qn::test
