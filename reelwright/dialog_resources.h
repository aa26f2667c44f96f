// Reelwright's dialog templates and strings: the main dialog 102 holding the
// video-editing control 1001, the About box 100 and the system-menu string
// 101. The icon 128 is embedded into the program at build time.
#pragma once

#include "platform/core/dialog_template.h"

// Registers the templates and strings with the resource table; safe to call
// any number of times.
void RegisterReelwrightResources();

const DialogTemplate& ReelwrightDialogTemplate();
const DialogTemplate& AboutDialogTemplate();
