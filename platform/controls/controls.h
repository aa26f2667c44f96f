// The standard controls, menus, the dialog manager and message boxes in one
// include.
#pragma once

#include "platform/controls/control_classes.h"
#include "platform/controls/control_defs.h"
#include "platform/controls/dialog_manager.h"
#include "platform/controls/menu.h"
#include "platform/controls/message_box.h"
