// site_observer_menu.cpp: the main window's menu entries for the lists site and the current
// observer, until the tabs that own those choices are built: "Observing Sites...", "Edit
// Observing Site...", "Observers..." and "Edit Observer..." in the window's system menu.
#include <windows.h>

#include <cstdio>

#include "shell/app_state.h"
#include "shell/observer_dialogs.h"
#include "shell/site_dialogs.h"
#include "shell/site_observer_menu.h"

namespace {

constexpr UINT kPickSite = kPickSiteCommand, kEditSite = kEditSiteCommand, kPickObserver = kPickObserverCommand,
               kEditObserver = kEditObserverCommand;

// The extras stored with the site's favourite, or none.
SiteExtras StoredExtras(ObserverSite* site) {
  SiteExtras extras = {0, 0, 0};
  int32_t count = 0, index = 0;
  if (FILE* store = OpenLocationStore(&count)) {
    ObserverSite probe = *site;
    if (FindLocationByName(store, &probe, &extras, &index) != 1) extras = {0, 0, 0};
    std::fclose(store);
  }
  return extras;
}

void SiteChosen() {
  appState->realTimeSite = appState->listsSite;
  appState->currentEventSet.site = appState->listsSite;
  appState->specialEventSet.site = appState->listsSite;
}

}  // namespace

void AddSiteObserverMenuItems(HMENU menu) {
  AppendMenuA(menu, MF_STRING, kPickSite, "Observing Sites...");
  AppendMenuA(menu, MF_STRING, kEditSite, "Edit Observing Site...");
  AppendMenuA(menu, MF_STRING, kPickObserver, "Observers...");
  AppendMenuA(menu, MF_STRING, kEditObserver, "Edit Observer...");
}

int HandleSiteObserverCommand(HWND owner, UINT command) {
  switch (command & 0xFFF0) {
    case kPickSite:
      if (PickSite(owner, appInstance, &appState->listsSite)) SiteChosen();
      return 1;
    case kEditSite: {
      SiteExtras extras = StoredExtras(&appState->listsSite);
      if (EditSite(owner, appInstance, &appState->listsSite, &extras)) SiteChosen();
      return 1;
    }
    case kPickObserver: {
      const int index = PickObserver(owner, appInstance, &appState->currentObserver);
      if (index >= 0) appState->observerIndex = index;
      return 1;
    }
    case kEditObserver: EditObserver(owner, appInstance, &appState->currentObserver); return 1;
  }
  return 0;
}
