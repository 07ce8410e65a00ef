// Resource numbers of the word-processor page, the e-mail account page, the portable-edition
// installer, its confirmation and the folder chooser.
#pragma once

// Templates
#define IDD_WORD_PROCESSOR_PAGE 142
#define IDD_MAIL_ACCOUNT_PAGE 143
#define IDD_PORTABLE_INSTALL_PAGE 157
#define IDD_INSTALL_CONFIRM 172
#define IDD_PATH_DIALOG 192

// Word-processor page
#define IDC_WP_ENCODING 1022
#define IDC_WP_DEFAULT_FONT 1023
#define IDC_WP_ADD 1024
#define IDC_WP_RULER 1074
#define IDC_WP_DIVIDER 1076
#define IDC_WP_FONT_TYPE_LABEL 1140
#define IDC_WP_FONT_LIST_LABEL 1141
#define IDC_WP_DEFAULT_FONT_LABEL 1142
#define IDC_WP_RULER_LABEL 1143

// E-mail account page
#define IDC_MAIL_SSL 1021
#define IDC_MAIL_AUTH 1082
#define IDC_MAIL_SAVE 1086
#define IDC_MAIL_GMAIL 1111
#define IDC_MAIL_SMTP 1112
#define IDC_MAIL_PORT 1113
#define IDC_MAIL_USER 1114
#define IDC_MAIL_PASSWORD 1115
#define IDC_MAIL_NAME 1116
#define IDC_MAIL_EMAIL 1117
#define IDC_MAIL_REPLY_TO 1118
#define IDC_MAIL_SMTP_LABEL 1150
#define IDC_MAIL_PORT_LABEL 1151
#define IDC_MAIL_AUTH_LABEL 1152
#define IDC_MAIL_USER_LABEL 1153
#define IDC_MAIL_PASSWORD_LABEL 1154
#define IDC_MAIL_NAME_LABEL 1155
#define IDC_MAIL_EMAIL_LABEL 1156
#define IDC_MAIL_REPLY_TO_LABEL 1157
#define IDC_MAIL_DIVIDER 1158

// Portable-edition installer
#define IDC_INSTALL_BUTTON 1021
#define IDC_INSTALL_DIR_LABEL 1091
#define IDC_INSTALL_BROWSE 1093
#define IDC_INSTALL_DIR 1121
#define IDC_INSTALL_STATUS 1102

// Confirmation of the installation (Yes is IDOK, No is IDCANCEL)
#define IDC_CONFIRM_QUESTION 1094
#define IDC_CONFIRM_PATH 1095

// Folder chooser (OK and Cancel are IDOK and IDCANCEL)
#define IDC_PATH_PROMPT 1170
#define IDC_PATH_EDIT 1171
#define IDC_PATH_LIST 1172
