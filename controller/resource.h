// Resource numbers of the controller: dialogs, menus, bitmaps, icons and control ids.
#pragma once

// Dialogs and menus
#define IDD_MAIN_PANEL 102
#define IDR_TRAY_MENU 175

// Bitmaps
#define IDB_LOGO 136
#define IDB_TITLE 138
#define IDB_SPLASH 165
#define IDB_TAMIL_ON 167
#define IDB_TAMIL_OFF 168
#define IDB_LOGO_LIGHT 198
#define IDB_TITLE_LIGHT 199

// Icons
#define IDI_EXIT 139
#define IDI_HIDE 140
#define IDI_TRAY_TAMIL 173
#define IDI_TRAY_ENGLISH 174
#define IDI_TRAY_TAMIL_256 186
#define IDI_TRAY_ENGLISH_256 187

// Controls of the main window
#define IDC_ABOUT 1000
#define IDC_KEYBOARD 1001
#define IDC_MEVRATA 1002
#define IDC_PAGE_NALVI 1004
#define IDC_PAGE_SORVANAM 1005
#define IDC_SORVANAM 1006
#define IDC_TAMIL 1007
#define IDC_PAGE_MEVRATA 1008
#define IDC_PAGE_SPELL 1009
#define IDC_PAGE_MALLINOR 1010
#define IDC_PAGE_TITLE_BOX 1012
#define IDC_PAGE_FRAME 1013
#define IDC_HELP_BOX 1014
#define IDC_MANUAL 1015
#define IDC_TITLE_BAND 1016
#define IDC_ENCODING_BOX 1017
#define IDC_TOGGLEKEY_BOX 1018
#define IDC_EXIT 1019
#define IDC_HIDE 1020
#define IDC_TITLE_AREA 1021
#define IDC_PAGE_TITLE 1025
#define IDC_LOGO 1049
#define IDC_HELP_LINE 1099
#define IDC_ENCODING_TEXT 1100
#define IDC_TOGGLEKEY_TEXT 1101

// Commands of the tray menu
#define ID_TRAY_SHOWHIDE 32771
#define ID_TRAY_EXIT 32772
#define ID_TRAY_SORVANAM 32773
#define ID_TRAY_KEYBOARD 32774
#define ID_TRAY_HELP 32775
#define ID_TRAY_MEVRATA 32776
#define ID_TRAY_CONVERT 32777
