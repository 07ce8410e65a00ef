// Resource numbers of the on-screen keyboard: its dialog, the icons of its arrow and Windows
// keys, and its two buttons.
#pragma once

#define IDD_KEYBOARD 179

#define IDI_KEY_UP 180
#define IDI_KEY_DOWN 181
#define IDI_KEY_RIGHT 182
#define IDI_KEY_LEFT 183
#define IDI_KEY_WINDOWS 185

// The hide button has the number of the main window's hide button; the other one looks like the
// main window's exit button but also only hides the keyboard.
#define IDC_KEYBOARD_HIDE 1020
#define IDC_KEYBOARD_CLOSE 1022
