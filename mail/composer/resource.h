// Resource and control ids of the composer.
#pragma once

// Numeric ids that tie dialog templates and their controls to the code. Dialog ids 102, 131 and
// 132 match the values the dialog classes pass to their base. Control ids need only be distinct
// within one template, so the login fields reuse values of the compose fields (1027, 1028, 1029).
#define IDD_COMPOSE 102
#define IDD_LOGIN 131
#define IDD_MESSAGE 132
#define IDI_MEVRATA 140

// Compose dialog
#define IDC_BODY_PLACEHOLDER 1000
#define IDC_NEW 1001
#define IDC_OPEN 1002
#define IDC_SAVE 1003
#define IDC_SEND 1004
#define IDC_TO_LABEL 1007
#define IDC_CC_LABEL 1008
#define IDC_BCC_LABEL 1009
#define IDC_SUBJECT_LABEL 1013
#define IDC_TITLE_STRIP 1017
#define IDC_CLOSE_BOX 1018
#define IDC_ATTACH 1023
#define IDC_VRULE 1024
#define IDC_HRULE 1025
#define IDC_SUBJECT 1026
#define IDC_TO 1027
#define IDC_CC 1028
#define IDC_BCC 1029
#define IDC_ATTACHMENTS 1030
// The body id sits at 100, apart from the 1000-range ids of the other compose controls.
#define IDC_BODY 100

// Message and login dialogs
#define IDC_DLG_TITLE 1032
#define IDC_MESSAGE_TEXT 1033
#define IDC_LOGIN_NAME_LABEL 1029
#define IDC_LOGIN_PASSWORD_LABEL 1031
#define IDC_LOGIN_NAME 1027
#define IDC_LOGIN_PASSWORD 1028
