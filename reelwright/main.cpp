// Reelwright: the video export runner the host starts once per export.
#include "reelwright/exit_signals.h"
#include "reelwright/reelwright_app.h"

CReelwrightApp theApp;

int main(int argc, char** argv) {
  WatchExitSignals(&StopReelwrightOnSignal);
  EndWithParent();
  return AfxWinMain(argc, argv);
}
