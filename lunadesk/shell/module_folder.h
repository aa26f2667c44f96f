// The executable's folder, where Lunadesk's PictureFile lies.
#pragma once

#include "platform/afx/cstring.h"

// The path from GetModuleFileNameA cut before its last backslash (a GBK
// trail byte equal to a backslash does not count); computed afresh at each
// call.
CString GetExecutableFolder();
