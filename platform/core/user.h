// The window manager's API in one include: windows, messages, painting,
// timers, input, rectangles and time.
#pragma once

#include "platform/core/clock.h"
#include "platform/core/dialog.h"
#include "platform/core/input.h"
#include "platform/core/message_queue.h"
#include "platform/core/messages.h"
#include "platform/core/paint.h"
#include "platform/core/rect_ops.h"
#include "platform/core/styles.h"
#include "platform/core/timer.h"
#include "platform/core/virtual_keys.h"
#include "platform/core/window.h"
