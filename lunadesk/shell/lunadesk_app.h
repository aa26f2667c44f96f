// CLunadeskApp: runs the main window as a modal dialog; when it ends, the
// program ends. No settings, no command line.
#pragma once

#include "platform/afx/win_app.h"

class CLunadeskApp : public CWinApp {
 public:
  CLunadeskApp();
  BOOL InitInstance() override;

  DECLARE_MESSAGE_MAP()
};
