// Resource numbers shared by the settings pages: the icons every page's buttons use, and the
// templates and controls of the general page, the spell-check page and the popups.
#pragma once

#define IDI_DROP_ARROW 153
#define IDI_CHECK_ON 154
#define IDI_CHECK_OFF 155
#define IDI_FLAG_ENGLISH 156
#define IDI_FLAG_TAMIL 171

// Templates
#define IDD_GENERAL_PAGE 141
#define IDD_SPELL_CHECK_PAGE 144
#define IDD_CHOICE_LIST 151
#define IDD_COLOR_THEME 156

// Choice list popup
#define IDC_CHOICE_LIST 1030

// Colour-theme popup: its five buttons, top to bottom
#define IDC_THEME_0 1031
#define IDC_THEME_1 1032
#define IDC_THEME_2 1033
#define IDC_THEME_3 1034
#define IDC_THEME_4 1025

// General page
#define IDC_GEN_RESTART 1021
#define IDC_GEN_ENCODING 1028
#define IDC_GEN_KEYBOARD 1029
#define IDC_GEN_COLOUR 1030
#define IDC_GEN_LANGUAGE 1031
#define IDC_GEN_ALT 1032
#define IDC_GEN_TOGGLE_KEY 1033
#define IDC_GEN_AUTO_START 1034
#define IDC_GEN_TOOL_TIPS 1041
#define IDC_GEN_COLOUR_LABEL 1060
#define IDC_GEN_ENCODING_LABEL 1061
#define IDC_GEN_KEYBOARD_LABEL 1062
#define IDC_GEN_KEYBOARD_LABEL2 1063
#define IDC_GEN_TOGGLE_LABEL 1064
#define IDC_GEN_TOGGLE_LABEL2 1065

// Spell-check page
#define IDC_SPELL_FRAME 1103
