// Keys: X keysyms to the platform's virtual-key codes.
#pragma once

namespace x11 {

// The virtual key of a key's unshifted keysym (letters give 'A'..'Z',
// digits '0'..'9'); 0 for a keysym without one.
int VirtualKeyFromKeysym(unsigned long nKeysym);
// Whether the keysym is a keypad key that types a digit or the decimal
// point with Num Lock on (the driver then asks for the shifted keysym).
bool IsKeypadNavigation(unsigned long nKeysym);

}  // namespace x11
