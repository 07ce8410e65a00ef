; The Nalvi 4.0 setup program: installs, upgrades and removes the whole suite for all users of
; the machine. Built by scripts/package, which passes:
;   OUTFILE         the setup program to write
;   NALVI_FILES     an include listing the installed files, one NALVI_FILE line each:
;                   !insertmacro NALVI_FILE "<subfolder\ or empty>" "<name>" "<source path>"
;   NALVI_HELPER    NaSetup.exe (closes the suite's programs, installs the fonts)
;   NALVI_ICON      the program icon
;   NALVI_LICENSE   the licence shown on the licence page
;   NALVI_UIFONT    the suite's Unicode font, loaded for the Tamil pages
;   NALVI_HAS_X64   defined when the list carries the 64-bit host and engine
;
; Command line (besides NSIS's own /S and /D=folder):
;   /LANG=en|ta       the setup's language without asking
;   /AUTOSTART=0|1    whether Nalvi starts with Windows (default: on for a new installation, as
;                     it was for an upgrade)
; The uninstaller takes /S and /REMOVESETTINGS (also remove the user's settings).
;
; Exit codes: 0 done, 1 cancelled, 2 stopped by an error NSIS reports itself, and
;   3 the folder cannot be written        4 too little disk space
;   5 a running Nalvi could not be closed 6 a file could not be replaced (old version kept)
;   7 installed elsewhere already         8 no administrator rights

Unicode true
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define PRODUCT "Nalvi 4.0"
!define VERSION "4.0"
!define PUBLISHER "Tarvex"
!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Nalvi 4.0"
; The auto-start entry, as the controller's general page writes it (32-bit view, like the
; controller itself).
!define RUN_KEY "SOFTWARE\Microsoft\Windows\CurrentVersion\Run"
!define RUN_VALUE "Nalvi 4.0"
!define SETTINGS_KEY "Software\Tarvex\4.0"
!define NALVI_KEY "Software\Tarvex\4.0\Nalvi"
; New files wait here until all of them are extracted; replaced files wait in STAGE_OLD until
; all new files are in place.
!define STAGE_NEW "~setup-new"
!define STAGE_OLD "~setup-old"
!define SM_FOLDER "$SMPROGRAMS\Nalvi 4.0"

!define EXIT_FOLDER 3
!define EXIT_SPACE 4
!define EXIT_RUNNING 5
!define EXIT_REPLACE 6
!define EXIT_ELSEWHERE 7
!define EXIT_ADMIN 8

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES32\Tarvex\Nalvi 4.0"
InstallDirRegKey HKLM "${UNINST_KEY}" "InstallLocation"
BrandingText "${PRODUCT}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "4.0.0.0"
VIFileVersion "4.0.0.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${PUBLISHER}"

Var ExistingDir   ; the folder of an installation found at start, or empty
Var Silent        ; 1 in silent mode
Var KeptAncestor  ; the deepest folder of $INSTDIR that existed before setup created any
Var Failure       ; the file whose replacement failed, or empty
Var UiFont        ; the Tamil font file loaded for the setup's own windows, or empty

; --- Pages ---

!define MUI_ICON "${NALVI_ICON}"
!define MUI_UNICON "${NALVI_ICON}"
!define MUI_ABORTWARNING
!define MUI_UNABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_LANGDLL_REGISTRY_ROOT HKLM
!define MUI_LANGDLL_REGISTRY_KEY "${UNINST_KEY}"
!define MUI_LANGDLL_REGISTRY_VALUENAME "InstallerLanguage"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${NALVI_LICENSE}"
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipFolderOnUpgrade
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE CheckChosenFolder
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGEEX "${__FILEDIR__}\lang" "Tamil"

; --- The setup's own texts ---

LangString SecSuite ${LANG_ENGLISH} "Nalvi 4.0 (programs, fonts, manuals)"
LangString SecSuite ${LANG_TAMIL} "நல்வி 4.0 (நிரல்கள், எழுத்துருக்கள், கையேடுகள்)"
LangString SecAutoStart ${LANG_ENGLISH} "Start Nalvi when Windows starts"
LangString SecAutoStart ${LANG_TAMIL} "விண்டோஸ் தொடங்கும்போது நல்வியைத் தொடங்கு"
LangString SecRemoveSettings ${LANG_ENGLISH} "Also remove my settings"
LangString SecRemoveSettings ${LANG_TAMIL} "என் அமைப்புகளையும் நீக்கு"
LangString UninstallLink ${LANG_ENGLISH} "Uninstall Nalvi"
LangString UninstallLink ${LANG_TAMIL} "நல்வியை நீக்கு"
LangString MsgNotAdmin ${LANG_ENGLISH} "Nalvi 4.0 is installed for all users of this computer. Please run setup as an administrator."
LangString MsgNotAdmin ${LANG_TAMIL} "நல்வி 4.0 இந்தக் கணினியின் எல்லாப் பயனர்களுக்கும் நிறுவப்படுகிறது. நிர்வாகியாக நிறுவலை இயக்குங்கள்."
LangString MsgCannotWrite ${LANG_ENGLISH} "Setup cannot write to the folder$\r$\n$\r$\n$INSTDIR$\r$\n$\r$\nChoose another folder, or make sure you may write to this one. Nothing was changed."
LangString MsgCannotWrite ${LANG_TAMIL} "பின்வரும் கோப்புறையில் எழுத முடியவில்லை:$\r$\n$\r$\n$INSTDIR$\r$\n$\r$\nவேறு கோப்புறையைத் தேர்ந்தெடுங்கள், அல்லது இதில் எழுத உங்களுக்கு அனுமதி உள்ளதா எனப் பாருங்கள். எதுவும் மாற்றப்படவில்லை."
LangString MsgNoSpace ${LANG_ENGLISH} "There is not enough free space for Nalvi 4.0 in$\r$\n$\r$\n$INSTDIR$\r$\n$\r$\n$0 KB are needed, $1 KB are free. Free some space or choose another folder. Nothing was changed."
LangString MsgNoSpace ${LANG_TAMIL} "பின்வரும் கோப்புறையில் நல்வி 4.0 நிறுவப் போதுமான இடம் இல்லை:$\r$\n$\r$\n$INSTDIR$\r$\n$\r$\n$0 KB தேவை, $1 KB மட்டுமே உள்ளது. இடத்தைக் காலிசெய்யுங்கள் அல்லது வேறு கோப்புறையைத் தேர்ந்தெடுங்கள். எதுவும் மாற்றப்படவில்லை."
LangString MsgCloseRunning ${LANG_ENGLISH} "Nalvi is running from$\r$\n$\r$\n$INSTDIR$\r$\n$\r$\nSetup will close it now. Click OK to continue, or Cancel to stop."
LangString MsgCloseRunning ${LANG_TAMIL} "நல்வி பின்வரும் கோப்புறையிலிருந்து இயங்குகிறது:$\r$\n$\r$\n$INSTDIR$\r$\n$\r$\nதொடர்ந்தால் அது மூடப்படும். தொடர OK, நிறுத்த Cancel அழுத்துங்கள்."
LangString MsgCannotClose ${LANG_ENGLISH} "Nalvi could not be closed. Close Nalvi (and Mallinor) yourself and run setup again. Nothing was changed."
LangString MsgCannotClose ${LANG_TAMIL} "நல்வியை மூட முடியவில்லை. நல்வியையும் மல்லினோரையும் நீங்களே மூடிவிட்டு மீண்டும் இயக்குங்கள். எதுவும் மாற்றப்படவில்லை."
LangString MsgCannotReplace ${LANG_ENGLISH} "Setup could not replace$\r$\n$\r$\n$Failure$\r$\n$\r$\nbecause another program is using it. The installed version is unchanged and still works. Close the program that uses the file and run setup again."
LangString MsgCannotReplace ${LANG_TAMIL} "பின்வரும் கோப்பை மற்றொரு நிரல் பயன்படுத்துவதால் அதை மாற்ற முடியவில்லை:$\r$\n$\r$\n$Failure$\r$\n$\r$\nநிறுவப்பட்ட பதிப்பு மாறாமல் இயங்குகிறது. அந்த நிரலை மூடிவிட்டு மீண்டும் இயக்குங்கள்."
LangString MsgElsewhere ${LANG_ENGLISH} "Nalvi 4.0 is already installed in$\r$\n$\r$\n$ExistingDir$\r$\n$\r$\nUpgrade it there, or uninstall it first to install it in another folder. Nothing was changed."
LangString MsgElsewhere ${LANG_TAMIL} "நல்வி 4.0 ஏற்கெனவே பின்வரும் கோப்புறையில் நிறுவப்பட்டுள்ளது:$\r$\n$\r$\n$ExistingDir$\r$\n$\r$\nஅங்கேயே புதுப்பியுங்கள், அல்லது வேறு கோப்புறையில் நிறுவ முதலில் அதை நீக்குங்கள். எதுவும் மாற்றப்படவில்லை."
LangString MsgFontsLater ${LANG_ENGLISH} "Not every font could be installed now; Nalvi installs the missing ones when it starts."
LangString MsgFontsLater ${LANG_TAMIL} "சில எழுத்துருக்களை இப்போது நிறுவ முடியவில்லை; நல்வி தொடங்கும்போது அவற்றை நிறுவும்."

; --- Helpers shared by the installer and the uninstaller ---

; The helper's folder argument: a trailing backslash (a drive root) would quote the closing
; quote on its command line.
!macro NALVI_FOLDER_ARG OUT
  StrCpy ${OUT} "$INSTDIR"
  StrCpy $9 ${OUT} 1 -1
  ${If} $9 == "\"
    StrCpy ${OUT} ${OUT} -1
  ${EndIf}
!macroend

; Closes the suite's programs that run from $INSTDIR: asks first unless silent. Aborts with
; EXIT_RUNNING when they keep running or the user says no.
!macro NALVI_CLOSE_RUNNING UN
Function ${UN}CloseRunningSuite
  !insertmacro NALVI_FOLDER_ARG $8
  ExecWait '"$PLUGINSDIR\NaSetup.exe" running "$8"' $0
  ${If} $0 == 0
    Return
  ${EndIf}
  MessageBox MB_OKCANCEL|MB_ICONINFORMATION "$(MsgCloseRunning)" /SD IDOK IDOK close
  SetErrorLevel ${EXIT_RUNNING}
  Quit
close:
  DetailPrint "Closing Nalvi"
  ExecWait '"$PLUGINSDIR\NaSetup.exe" close "$8"' $0
  ${If} $0 != 0
    MessageBox MB_OK|MB_ICONSTOP "$(MsgCannotClose)" /SD IDOK
    SetErrorLevel ${EXIT_RUNNING}
    Quit
  ${EndIf}
FunctionEnd
!macroend
!insertmacro NALVI_CLOSE_RUNNING ""
!insertmacro NALVI_CLOSE_RUNNING "un."

; Loads the suite's Unicode font for the setup's own windows (the Tamil pages are set in it);
; it is private to this process and released when the windows are gone.
!macro NALVI_LOAD_UI_FONT
  File "/oname=$PLUGINSDIR\UNINalvi.TTF" "${NALVI_UIFONT}"
  StrCpy $UiFont "$PLUGINSDIR\UNINalvi.TTF"
  System::Call 'gdi32::AddFontResourceEx(t "$UiFont", i 0x10, p 0) i .r0'
  ${If} $0 == 0
    StrCpy $UiFont ""
  ${EndIf}
!macroend
!macro NALVI_RELEASE_UI_FONT
  ${If} $UiFont != ""
    System::Call 'gdi32::RemoveFontResourceEx(t "$UiFont", i 0x10, p 0)'
    StrCpy $UiFont ""
  ${EndIf}
!macroend

; Setup and removal change the machine's folders, fonts and registry: administrators only.
!macro NALVI_REQUIRE_ADMIN
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "Admin"
    MessageBox MB_OK|MB_ICONSTOP "$(MsgNotAdmin)" /SD IDOK
    SetErrorLevel ${EXIT_ADMIN}
    Quit
  ${EndIf}
!macroend

; --- The installer ---

Function .onGUIEnd
  !insertmacro NALVI_RELEASE_UI_FONT
FunctionEnd

; A file that could not be extracted stops the setup before any installed file was touched:
; the half-extracted new files go, and the folders this setup created if they are empty.
Function .onInstFailed
  SetOutPath "$TEMP"
  RMDir /r "$INSTDIR\${STAGE_NEW}"
  ${If} $KeptAncestor != ""
    Call UnprobeFolder
  ${EndIf}
FunctionEnd

Function SkipFolderOnUpgrade
  ${If} $ExistingDir != ""
    Abort
  ${EndIf}
FunctionEnd

; Creates $INSTDIR and proves it can be written. $0 is 1 when it can; $KeptAncestor is the
; deepest part of the path that existed before.
Function ProbeFolder
  StrCpy $KeptAncestor "$INSTDIR"
  ${DoUntil} ${FileExists} "$KeptAncestor\*.*"
    ${GetParent} "$KeptAncestor" $1
    ${If} $1 == ""
    ${OrIf} $1 == $KeptAncestor
      StrCpy $KeptAncestor ""
      ${Break}
    ${EndIf}
    StrCpy $KeptAncestor $1
  ${Loop}
  StrCpy $0 0
  ClearErrors
  CreateDirectory "$INSTDIR"
  ${If} ${Errors}
  ${OrIfNot} ${FileExists} "$INSTDIR\*.*"
    Return
  ${EndIf}
  ClearErrors
  FileOpen $1 "$INSTDIR\~setup-probe.tmp" w
  ${If} ${Errors}
    Return
  ${EndIf}
  FileClose $1
  Delete "$INSTDIR\~setup-probe.tmp"
  StrCpy $0 1
FunctionEnd

; Removes the folders ProbeFolder created (only empty ones).
Function UnprobeFolder
  StrCpy $1 "$INSTDIR"
  ${Do}
    ${If} $1 == ""
    ${OrIf} $1 == $KeptAncestor
      ${Break}
    ${EndIf}
    RMDir "$1"
    ${GetParent} "$1" $2
    ${If} $2 == $1
      ${Break}
    ${EndIf}
    StrCpy $1 $2
  ${Loop}
FunctionEnd

Function CheckChosenFolder
  Call ProbeFolder
  Push $0
  Call UnprobeFolder
  Pop $0
  ${If} $0 != 1
    MessageBox MB_OK|MB_ICONEXCLAMATION "$(MsgCannotWrite)"
    Abort
  ${EndIf}
FunctionEnd

; The installed files, once per use of the list: extracted into STAGE_NEW, moved into place,
; or put back when a move failed.
!macro NALVI_EXTRACT DIR NAME SOURCE
  SetOutPath "$INSTDIR\${STAGE_NEW}\${DIR}"
  File "/oname=${NAME}" "${SOURCE}"
!macroend

; Moves an installed file aside into STAGE_OLD; a failure is kept in $Failure.
!macro NALVI_MOVE_ASIDE DIR NAME
  ${If} $Failure == ""
  ${AndIf} ${FileExists} "$INSTDIR\${DIR}${NAME}"
    CreateDirectory "$INSTDIR\${STAGE_OLD}\${DIR}"
    ClearErrors
    Rename "$INSTDIR\${DIR}${NAME}" "$INSTDIR\${STAGE_OLD}\${DIR}${NAME}"
    ${If} ${Errors}
      StrCpy $Failure "$INSTDIR\${DIR}${NAME}"
    ${EndIf}
  ${EndIf}
!macroend

; Moves an old file aside and the new one in; the first failure is kept in $Failure and ends
; the moving.
!macro NALVI_SWAP DIR NAME SOURCE
  !insertmacro NALVI_MOVE_ASIDE "${DIR}" "${NAME}"
  ${If} $Failure == ""
    CreateDirectory "$INSTDIR\${DIR}"
    ClearErrors
    Rename "$INSTDIR\${STAGE_NEW}\${DIR}${NAME}" "$INSTDIR\${DIR}${NAME}"
    ${If} ${Errors}
      StrCpy $Failure "$INSTDIR\${DIR}${NAME}"
    ${EndIf}
  ${EndIf}
!macroend

; Undoes NALVI_SWAP for one file: a new file that was moved in goes, the old one comes back.
!macro NALVI_ROLLBACK DIR NAME SOURCE
  ${IfNot} ${FileExists} "$INSTDIR\${STAGE_NEW}\${DIR}${NAME}"
    Delete "$INSTDIR\${DIR}${NAME}"
  ${EndIf}
  ${If} ${FileExists} "$INSTDIR\${STAGE_OLD}\${DIR}${NAME}"
    Rename "$INSTDIR\${STAGE_OLD}\${DIR}${NAME}" "$INSTDIR\${DIR}${NAME}"
  ${EndIf}
!macroend

; Puts back a file that NALVI_MOVE_ASIDE moved away.
!macro NALVI_PUT_BACK DIR NAME
  ${If} ${FileExists} "$INSTDIR\${STAGE_OLD}\${DIR}${NAME}"
  ${AndIfNot} ${FileExists} "$INSTDIR\${DIR}${NAME}"
    Rename "$INSTDIR\${STAGE_OLD}\${DIR}${NAME}" "$INSTDIR\${DIR}${NAME}"
  ${EndIf}
!macroend

; A package without the 64-bit host retires the host of an earlier installation with the old
; files, so that no stale host stays beside newer programs.
!macro NALVI_RETIRED_HOST ACTION
  !ifndef NALVI_HAS_X64
    !insertmacro ${ACTION} "" "NalviHost64.exe"
    !insertmacro ${ACTION} "x64\" "NEngine40.dll"
  !endif
!macroend

!macro NALVI_FILE DIR NAME SOURCE
  !insertmacro ${NALVI_FILE_ACTION} "${DIR}" "${NAME}" "${SOURCE}"
!macroend
; The packaged files and the uninstaller.
!macro NALVI_FOR_EACH_FILE ACTION
  !define /redef NALVI_FILE_ACTION ${ACTION}
  !include "${NALVI_FILES}"
  !insertmacro ${ACTION} "" "Uninstall.exe" ""
!macroend

Section "$(SecSuite)" SEC_SUITE
  SectionIn RO
  Call CheckBeforeChanging
  SetDetailsPrint both
  RMDir /r "$INSTDIR\${STAGE_NEW}"
  RMDir /r "$INSTDIR\${STAGE_OLD}"

  ; 1. Every new file, beside the installed ones.
  !define /redef NALVI_FILE_ACTION NALVI_EXTRACT
  !include "${NALVI_FILES}"
  WriteUninstaller "$INSTDIR\${STAGE_NEW}\Uninstall.exe"

  ; 2. The new files into place; on any failure the old ones come back.
  StrCpy $Failure ""
  !insertmacro NALVI_RETIRED_HOST NALVI_MOVE_ASIDE
  !insertmacro NALVI_FOR_EACH_FILE NALVI_SWAP
  ${If} $Failure != ""
    DetailPrint "Could not replace $Failure; restoring the installed version"
    !insertmacro NALVI_FOR_EACH_FILE NALVI_ROLLBACK
    !insertmacro NALVI_RETIRED_HOST NALVI_PUT_BACK
    SetOutPath "$INSTDIR"
    RMDir /r "$INSTDIR\${STAGE_NEW}"
    RMDir /r "$INSTDIR\${STAGE_OLD}"
    MessageBox MB_OK|MB_ICONSTOP "$(MsgCannotReplace)" /SD IDOK
    SetErrorLevel ${EXIT_REPLACE}
    Quit
  ${EndIf}
  SetOutPath "$INSTDIR"
  RMDir /r "$INSTDIR\${STAGE_NEW}"
  ; An old file still mapped by a program (the engine in a process that has not let it go yet)
  ; goes at the next start of Windows.
  RMDir /r /REBOOTOK "$INSTDIR\${STAGE_OLD}"

  ; 3. Fonts, as the controller installs them; a new installation counts itself as their user.
  !insertmacro NALVI_FOLDER_ARG $8
  ${If} $ExistingDir == ""
    ExecWait '"$PLUGINSDIR\NaSetup.exe" fonts "$8"' $0
  ${Else}
    ExecWait '"$PLUGINSDIR\NaSetup.exe" fonts-again "$8"' $0
  ${EndIf}
  ${If} $0 != 0
    DetailPrint "$(MsgFontsLater)"
  ${EndIf}

  ; 4. Start menu.
  RMDir /r "${SM_FOLDER}"
  CreateDirectory "${SM_FOLDER}"
  CreateShortcut "${SM_FOLDER}\Nalvi.lnk" "$INSTDIR\Nalvi.exe" "" "$INSTDIR\Nalvi.exe" 0
  CreateShortcut "${SM_FOLDER}\Mevrata.lnk" "$INSTDIR\Mevrata.exe" "" "$INSTDIR\Mevrata.exe" 0
  CreateShortcut "${SM_FOLDER}\Nalvi User Manual (English).lnk" "$INSTDIR\ENalviMan.pdf"
  CreateShortcut "${SM_FOLDER}\நல்வி பயனர் கையேடு (தமிழ்).lnk" "$INSTDIR\TNalviMan.pdf"
  CreateShortcut "${SM_FOLDER}\$(UninstallLink).lnk" "$INSTDIR\Uninstall.exe"

  ; 5. The system's list of installed programs.
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINST_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\Nalvi.exe,0"
  WriteRegStr HKLM "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINST_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegStr HKLM "${UNINST_KEY}" "InstallerLanguage" "$LANGUAGE"
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINST_KEY}" "EstimatedSize" $0
SectionEnd

; The auto-start entry exactly as the general page writes it (the controller's command line as
; a shortcut starts it, then " -min"), and the page's record of it, so that the page shows the
; state the Run key has.
Section "$(SecAutoStart)" SEC_AUTOSTART
  WriteRegStr HKLM "${RUN_KEY}" "${RUN_VALUE}" '"$INSTDIR\Nalvi.exe" -min'
  WriteRegBin HKCU "${NALVI_KEY}" "AutoStart" 00000000
SectionEnd

Section "-AutoStartOff"
  ${IfNot} ${SectionIsSelected} ${SEC_AUTOSTART}
    DeleteRegValue HKLM "${RUN_KEY}" "${RUN_VALUE}"
    WriteRegBin HKCU "${NALVI_KEY}" "AutoStart" 01000000
  ${EndIf}
SectionEnd

Function .onInit
  SetShellVarContext all
  StrCpy $Silent 0
  ${If} ${Silent}
    StrCpy $Silent 1
  ${EndIf}
  InitPluginsDir
  File "/oname=$PLUGINSDIR\NaSetup.exe" "${NALVI_HELPER}"

  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/LANG=" $R1
  ${If} $R1 == "ta"
    StrCpy $LANGUAGE ${LANG_TAMIL}
  ${ElseIf} $R1 == "en"
    StrCpy $LANGUAGE ${LANG_ENGLISH}
  ${ElseIf} $Silent == 0
    ; The language dialog: the language of an upgraded installation without asking; the
    ; dialog itself is set in the suite's font so that the Tamil name is readable everywhere.
    ReadRegStr $R1 HKLM "${UNINST_KEY}" "InstallerLanguage"
    ${If} $R1 == ""
      !insertmacro NALVI_LOAD_UI_FONT
      LangDLL::LangDialog "${PRODUCT}" "Please select a language.$\r$\nமொழியைத் தேர்ந்தெடுங்கள்." \
        2F "English" ${LANG_ENGLISH} "தமிழ் (Tamil)" ${LANG_TAMIL} 10 UNINalvi
      Pop $R1
      ${If} $R1 == "cancel"
        SetErrorLevel 1
        Quit
      ${EndIf}
    ${EndIf}
    StrCpy $LANGUAGE $R1
  ${EndIf}
  ${If} $Silent == 0
  ${AndIf} $UiFont == ""
    !insertmacro NALVI_LOAD_UI_FONT
  ${EndIf}

  !insertmacro NALVI_REQUIRE_ADMIN

  ; An installation found: the upgrade goes into its folder and keeps its auto-start choice.
  ReadRegStr $ExistingDir HKLM "${UNINST_KEY}" "InstallLocation"
  ${If} $ExistingDir != ""
    ReadRegStr $0 HKLM "${RUN_KEY}" "${RUN_VALUE}"
    ${If} $0 == ""
      !insertmacro UnselectSection ${SEC_AUTOSTART}
    ${EndIf}
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/AUTOSTART=" $R1
  ${IfNot} ${Errors}
    ${If} $R1 == "0"
      !insertmacro UnselectSection ${SEC_AUTOSTART}
    ${Else}
      !insertmacro SelectSection ${SEC_AUTOSTART}
    ${EndIf}
  ${EndIf}
FunctionEnd

; Everything that can stop the installation is checked before anything changes.
Function CheckBeforeChanging
  ${If} $ExistingDir != ""
  ${AndIf} $ExistingDir != $INSTDIR
    MessageBox MB_OK|MB_ICONSTOP "$(MsgElsewhere)" /SD IDOK
    SetErrorLevel ${EXIT_ELSEWHERE}
    Quit
  ${EndIf}
  Call ProbeFolder
  ${If} $0 != 1
    Call UnprobeFolder
    MessageBox MB_OK|MB_ICONSTOP "$(MsgCannotWrite)" /SD IDOK
    SetErrorLevel ${EXIT_FOLDER}
    Quit
  ${EndIf}
  ; Sizes in KB; the new files need their full size beside the old ones for a moment.
  SectionGetSize ${SEC_SUITE} $0
  IntOp $0 $0 + 512
  System::Call 'kernel32::GetDiskFreeSpaceEx(t "$INSTDIR", *l .r1, *l, *l) i .r2'
  System::Int64Op $1 / 1024
  Pop $1
  System::Int64Op $1 < $0
  Pop $3
  ${If} $2 != 0
  ${AndIf} $3 != 0
    Call UnprobeFolder
    MessageBox MB_OK|MB_ICONSTOP "$(MsgNoSpace)" /SD IDOK
    SetErrorLevel ${EXIT_SPACE}
    Quit
  ${EndIf}
  Call CloseRunningSuite
FunctionEnd

; --- The uninstaller ---

Function un.onGUIEnd
  !insertmacro NALVI_RELEASE_UI_FONT
FunctionEnd

!macro NALVI_REMOVE DIR NAME SOURCE
  Delete /REBOOTOK "$INSTDIR\${DIR}${NAME}"
!macroend

Section "un.$(SecSuite)" SEC_UN_SUITE
  SectionIn RO
  Call un.CloseRunningSuite
  !insertmacro NALVI_FOLDER_ARG $8
  ExecWait '"$PLUGINSDIR\NaSetup.exe" remove-fonts "$8"' $0

  DeleteRegValue HKLM "${RUN_KEY}" "${RUN_VALUE}"
  RMDir /r "${SM_FOLDER}"

  !insertmacro NALVI_FOR_EACH_FILE NALVI_REMOVE
  ; The 64-bit host and engine whenever they are there (an earlier package may have had them).
  Delete /REBOOTOK "$INSTDIR\NalviHost64.exe"
  Delete /REBOOTOK "$INSTDIR\x64\NEngine40.dll"
  RMDir /r "$INSTDIR\${STAGE_NEW}"
  RMDir /r /REBOOTOK "$INSTDIR\${STAGE_OLD}"
  RMDir "$INSTDIR\x64"
  SetOutPath "$TEMP"
  RMDir /REBOOTOK "$INSTDIR"
  ${GetParent} "$INSTDIR" $0
  RMDir "$0"
  DeleteRegKey HKLM "${UNINST_KEY}"
SectionEnd

; The user's settings: the controller's and the composer's keys and the stored mail password;
; the word processor's own values stay, as they belong to that program.
Section /o "un.$(SecRemoveSettings)" SEC_UN_SETTINGS
  DeleteRegKey HKCU "${SETTINGS_KEY}\Nalvi"
  DeleteRegKey HKCU "${SETTINGS_KEY}\Mevrata"
  DeleteRegValue HKCU "${SETTINGS_KEY}\Sorvanam" "Layout"
  DeleteRegKey /ifempty HKCU "${SETTINGS_KEY}\Sorvanam"
  DeleteRegKey /ifempty HKCU "${SETTINGS_KEY}"
  DeleteRegKey /ifempty HKCU "Software\Tarvex"
SectionEnd

Function un.onInit
  SetShellVarContext all
  InitPluginsDir
  File "/oname=$PLUGINSDIR\NaSetup.exe" "${NALVI_HELPER}"
  !insertmacro MUI_UNGETLANGUAGE
  ${IfNot} ${Silent}
    !insertmacro NALVI_LOAD_UI_FONT
  ${EndIf}
  !insertmacro NALVI_REQUIRE_ADMIN
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/REMOVESETTINGS" $R1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SEC_UN_SETTINGS}
  ${EndIf}
FunctionEnd

