// The program's set of start-up services and the plain functions that reach them.
#include "app/startup_services.h"

CStartupServices& GetStartupServices() {
  static CStartupServices services = StandInStartupServices();
  return services;
}

void ResetStartupServices() { GetStartupServices() = StandInStartupServices(); }

void ShowOutputMessage(const char16_t* text) { GetStartupServices().gameFlow->ShowOutputMessage(text); }

void ReleasePopupWindowRef() { GetStartupServices().gameFlow->ReleasePopupWindowRef(); }
