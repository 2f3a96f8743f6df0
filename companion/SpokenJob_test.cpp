// What a screen reader hears of the companion's windows: the job in words, the tab, the job
// list's rows, the bubble as a status and the ask dialog, in both interface languages.
#include "companion/SpokenJob.h"

#include <gtest/gtest.h>

#include "companion/SimCompanion_testing.h"

namespace qn {
namespace {

using test::SimCompanion;

TEST(SpokenJob, TitleStateAndProgressInTheInterfaceLanguage) {
  struct Case {
    const char* title;
    const char* state;
    int64_t done, total;
    const char* en;
    const char* zh;
  };
  const Case cases[] = {
      {"Job A", "running", 2, 5, "Job A: Working off-screen, 2 of 5",
       "Job A：在屏幕外干活，已完成 2/5"},
      {"Job A", "queued", 0, 0, "Job A: Queued", "Job A：排队中"},
      {"Job A", "odd", 1, 3, "Job A: 1 of 3", "Job A：已完成 1/3"},
      {"Job A", "odd", 1, -3, "Job A", "Job A"},
      {"", "human", 0, 0, "Needs you", "需要你处理"},
      {"", "", 0, 0, "Brinket", "Brinket"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(spokenJob(c.title, c.state, c.done, c.total, false), c.en) << c.title << c.state;
    EXPECT_EQ(spokenJob(c.title, c.state, c.done, c.total, true), c.zh) << c.title << c.state;
  }
}

TEST(SpokenJob, TheTabSaysTheJobAndItsDetail) {
  SimCompanion sim;
  EXPECT_EQ(sim.tabPanel().accessibleName, "Starting") << "named from the start";
  sim.command(R"({"cmd":"init","title":"Shop"})");
  sim.command(R"({"cmd":"state","state":"running","done":2,"total":5,"detail":"Reading page 3"})");
  EXPECT_EQ(sim.tabPanel().accessibleRole, PanelRole::Window);
  EXPECT_EQ(sim.tabPanel().accessibleName, "Shop: Working off-screen, 2 of 5");
  EXPECT_EQ(sim.tabPanel().accessibleDescription, "Reading page 3");
  sim.command(R"({"cmd":"state","state":"done","done":5,"total":5})");
  EXPECT_EQ(sim.tabPanel().accessibleName, "Shop: Done, 5 of 5");
}

const char* const kTwoJobs =
    R"({"cmd":"board","tasks":[)"
    R"({"id":"a","title":"Supplier search","state":"running","done":3,"total":10},)"
    R"({"id":"b","title":"Price check","state":"queued","ahead":0}],"running":1,"queued":1})";

TEST(SpokenJob, ABoardNamesTheSelectedJobCountsTheOthersAndListsEachInItsRow) {
  for (const bool zh : {false, true}) {
    SCOPED_TRACE(zh ? "zh" : "en");
    CompanionOptions options;
    options.boardMode = true;
    options.zh = zh;
    SimCompanion sim(options);
    sim.command(kTwoJobs);
    EXPECT_EQ(sim.tabPanel().accessibleName, zh ? "Supplier search：在屏幕外干活，已完成 3/10"
                                                : "Supplier search: Working off-screen, 3 of 10");
    EXPECT_EQ(sim.tabPanel().accessibleDescription,
              zh ? "同时 1 个 · 排队 1 个" : "1 running · 1 queued");

    sim.app->bubbleShow(true);
    auto& list = static_cast<SimDrawnView&>(*sim.app->lvView);
    EXPECT_EQ(list.accessibleName, zh ? "任务" : "Jobs");
    ASSERT_EQ(list.accessibleRows.size(), 2u);
    EXPECT_EQ(list.accessibleRows[0].name, sim.tabPanel().accessibleName);
    EXPECT_EQ(list.accessibleRows[1].name, zh ? "Price check：排队中" : "Price check: Queued");
    EXPECT_TRUE(list.accessibleRows[0].selected);
    EXPECT_FALSE(list.accessibleRows[1].selected);
    // Each row where it is drawn: 24 points high, the list's full width.
    EXPECT_DOUBLE_EQ(list.accessibleRows[1].frame.origin.y, 24);
    EXPECT_DOUBLE_EQ(list.accessibleRows[1].frame.size.height, 24);
    EXPECT_DOUBLE_EQ(list.accessibleRows[1].frame.size.width, list.frame().size.width);

    EXPECT_EQ(sim.bubblePanel().accessibleRole, PanelRole::StatusRegion);
    EXPECT_EQ(sim.bubblePanel().accessibleName, sim.app->lTitle->text());

    sim.app->pick("b");
    EXPECT_TRUE(list.accessibleRows[1].selected) << "the pick is read back";
    EXPECT_EQ(sim.tabPanel().accessibleName, zh ? "Price check：排队中" : "Price check: Queued");
  }
}

TEST(SpokenJob, ASingleJobHasNoListRows) {
  CompanionOptions options;
  options.boardMode = true;
  SimCompanion sim(options);
  sim.command(
      R"({"cmd":"board","tasks":[{"id":"a","title":"Only","state":"running","done":1,"total":2}]})");
  sim.app->bubbleShow(true);
  EXPECT_TRUE(static_cast<SimDrawnView&>(*sim.app->lvView).accessibleRows.empty());
}

TEST(SpokenJob, TheAskDialogIsADialogNamedByItsTitle) {
  CompanionOptions options;
  options.boardMode = true;
  SimCompanion sim(options);
  sim.command(
      R"({"cmd":"consent","id":"q","en":{"title":"Search faster?","body":"Pages open closer.",)"
      R"("tips":"Spare account only.","yes":"Allow","no":"Not now"}})");
  EXPECT_EQ(sim.askPanel().accessibleRole, PanelRole::Dialog);
  EXPECT_EQ(sim.askPanel().accessibleName, "Search faster?");
  EXPECT_EQ(sim.askPanel().accessibleDescription, "Pages open closer.");
}

}  // namespace
}  // namespace qn
