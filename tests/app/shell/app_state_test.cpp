/*
 * Builds the global appState with CreateAppState and checks its start values. Then, for each case,
 * it sets currentTab and expects GetToolSite to return that tab's site for the tool index, or null
 * for an index such as 7 or -1. The state is freed and the global cleared, so later tests don't
 * see it.
 */
#include "shell/app_state.h"

#include <gtest/gtest.h>

namespace {

TEST(AppStateTest, StartValuesAndToolSites) {
  appState = CreateAppState();
  ASSERT_TRUE(appState);
  EXPECT_EQ(appState->busy.load(), 0);
  EXPECT_EQ(appState->listStartHour, 12.0);
  EXPECT_EQ(appState->listEndHour, 36.0);
  EXPECT_EQ(appState->listMagnitudeLimit, 100.0);
  EXPECT_EQ(appState->listMagnitudeSource, -1);
  EXPECT_EQ(appState->currentEventSet.setType, 'c');

  const struct {
    int tab, which;
    ObserverSite* site;
  } cases[] = {
      {TabEphemerides, 0, &appState->listsSite},
      {TabObservingLists, 0, &appState->listsSite},
      {TabCurrentEvents, 0, &appState->currentEventSet.site},
      {TabSpecialEvents, 0, &appState->specialEventSet.site},
      {TabRealTime, 0, &appState->realTimeSite},
      {TabRealTime, 1, &appState->listsSite},
      {TabRealTime, 2, &appState->currentEventSet.site},
      {TabObservingLists, 3, &appState->realTimeSite},
      {TabObservingLists, 7, nullptr},
      {TabObservingLists, -1, nullptr},
  };
  // GetToolSite reads appState->currentTab, so the tab must be set before each call.
  for (const auto& c : cases) {
    appState->currentTab = c.tab;
    EXPECT_EQ(GetToolSite(c.which), c.site) << c.tab << " " << c.which;
  }
  FreeAppState(appState);
  appState = nullptr;
}

}  // namespace
