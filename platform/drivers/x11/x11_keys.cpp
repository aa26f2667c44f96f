/*
 * Translates X key symbols into the platform's virtual-key codes with fixed comparisons and
 * switches, keeping no state. Contiguous runs of keysyms are converted by arithmetic, the rest by
 * a table of cases. The second function picks out the keypad symbols that the first would report
 * as navigation keys, so a caller can look up the digit symbol instead.
 */
#include "platform/drivers/x11/x11_keys.h"

#include <X11/keysym.h>

#include "platform/core/virtual_keys.h"

namespace x11 {

// Each range is contiguous on both sides, so the offset carries over: XK_c is 2 past XK_a and
// gives 'C', XK_KP_7 gives VK_NUMPAD0 + 7, XK_F5 gives VK_F1 + 4. Function keys past XK_F12 reach
// the switch and end as 0.
int VirtualKeyFromKeysym(unsigned long nKeysym) {
  if (nKeysym >= XK_a && nKeysym <= XK_z) return static_cast<int>('A' + (nKeysym - XK_a));
  if (nKeysym >= XK_A && nKeysym <= XK_Z) return static_cast<int>('A' + (nKeysym - XK_A));
  if (nKeysym >= XK_0 && nKeysym <= XK_9) return static_cast<int>('0' + (nKeysym - XK_0));
  if (nKeysym >= XK_KP_0 && nKeysym <= XK_KP_9) return VK_NUMPAD0 + static_cast<int>(nKeysym - XK_KP_0);
  if (nKeysym >= XK_F1 && nKeysym <= XK_F12) return VK_F1 + static_cast<int>(nKeysym - XK_F1);
  switch (nKeysym) {
    case XK_BackSpace: return VK_BACK;
    // XK_ISO_Left_Tab is what Shift+Tab commonly produces, so it has to count as the same key.
    case XK_Tab: case XK_ISO_Left_Tab: case XK_KP_Tab: return VK_TAB;
    case XK_Clear: case XK_KP_Begin: return VK_CLEAR;
    case XK_Return: case XK_KP_Enter: return VK_RETURN;
    case XK_Pause: return VK_PAUSE;
    case XK_Escape: return VK_ESCAPE;
    case XK_space: case XK_KP_Space: return VK_SPACE;
    case XK_Prior: case XK_KP_Prior: return VK_PRIOR;
    case XK_Next: case XK_KP_Next: return VK_NEXT;
    case XK_End: case XK_KP_End: return VK_END;
    case XK_Home: case XK_KP_Home: return VK_HOME;
    case XK_Left: case XK_KP_Left: return VK_LEFT;
    case XK_Up: case XK_KP_Up: return VK_UP;
    case XK_Right: case XK_KP_Right: return VK_RIGHT;
    case XK_Down: case XK_KP_Down: return VK_DOWN;
    case XK_Print: return VK_SNAPSHOT;
    case XK_Insert: case XK_KP_Insert: return VK_INSERT;
    case XK_Delete: case XK_KP_Delete: return VK_DELETE;
    case XK_Super_L: return VK_LWIN;
    case XK_Super_R: return VK_RWIN;
    case XK_Menu: return VK_APPS;
    case XK_KP_Multiply: return VK_MULTIPLY;
    case XK_KP_Add: return VK_ADD;
    case XK_KP_Separator: return VK_SEPARATOR;
    case XK_KP_Subtract: return VK_SUBTRACT;
    case XK_KP_Decimal: return VK_DECIMAL;
    case XK_KP_Divide: return VK_DIVIDE;
    case XK_Num_Lock: return VK_NUMLOCK;
    case XK_Scroll_Lock: return VK_SCROLL;
    case XK_Caps_Lock: return VK_CAPITAL;
    // Left and right modifiers keep separate codes; the generic shift, control and menu codes are
    // not returned here.
    case XK_Shift_L: return VK_LSHIFT;
    case XK_Shift_R: return VK_RSHIFT;
    case XK_Control_L: return VK_LCONTROL;
    case XK_Control_R: return VK_RCONTROL;
    case XK_Alt_L: case XK_Meta_L: return VK_LMENU;
    case XK_Alt_R: case XK_Meta_R: case XK_ISO_Level3_Shift: return VK_RMENU;
    // From here on the unshifted and shifted symbols of a US key share one code, so ';' and ':'
    // both give VK_OEM_1.
    case XK_semicolon: case XK_colon: return VK_OEM_1;
    case XK_equal: case XK_plus: return VK_OEM_PLUS;
    case XK_comma: case XK_less: return VK_OEM_COMMA;
    case XK_minus: case XK_underscore: return VK_OEM_MINUS;
    case XK_period: case XK_greater: return VK_OEM_PERIOD;
    case XK_slash: case XK_question: return VK_OEM_2;
    case XK_grave: case XK_asciitilde: return VK_OEM_3;
    case XK_bracketleft: case XK_braceleft: return VK_OEM_4;
    case XK_backslash: case XK_bar: return VK_OEM_5;
    case XK_bracketright: case XK_braceright: return VK_OEM_6;
    case XK_apostrophe: case XK_quotedbl: return VK_OEM_7;
    default: return 0;
  }
}

// These eleven symbols stand for the ten digits and the decimal point. XK_KP_Home, for example,
// maps to VK_HOME above, while the same key's shifted XK_KP_7 maps to VK_NUMPAD7.
bool IsKeypadNavigation(unsigned long nKeysym) {
  switch (nKeysym) {
    case XK_KP_Insert: case XK_KP_End: case XK_KP_Down: case XK_KP_Next: case XK_KP_Left:
    case XK_KP_Begin: case XK_KP_Right: case XK_KP_Home: case XK_KP_Up: case XK_KP_Prior:
    case XK_KP_Delete:
      return true;
    default:
      return false;
  }
}

}  // namespace x11
