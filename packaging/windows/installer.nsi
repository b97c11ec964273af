; The per-user installer of Глазолад for Windows, built with makensis by
; scripts/package_windows.sh, which defines:
;   VERSION     the project's version (1.2)
;   VERSION4    the same in four numbers (1.2.0.0)
;   SOURCE      the folder holding the programs to install
;   ICON        the program's icon (.ico)
;   OUTFILE     the installer to write
;   SIZE_KB     what the programs take, for the list of installed programs
;   WITH_PROGRAM  defined when SOURCE holds glazolad.exe
;
; It needs no administrator: everything goes into the user's own programs
; folder, %LOCALAPPDATA%\Programs\Glazolad, which the user may write, so the
; program keeps Settings.ini beside itself there. The Start menu shortcut and
; the entry of the list of installed programs are the user's own as well.
; Silent: /S (with /D=FOLDER for another folder, last on the command line).
;
; The uninstaller removes what was installed, the shortcut, its entry, and
; the program's autostart value when it starts this copy (or starts nothing).
; The user's settings (Settings.ini) are kept unless the user asks: a question
; when uninstalling by hand, /DELETESETTINGS when silent. The folder itself
; goes when nothing else is left in it; nothing is ever removed by wildcard.

Unicode true
Target amd64-unicode
RequestExecutionLevel user
ManifestDPIAware true
SetCompressor /SOLID lzma

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

!define PRODUCT "Глазолад"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Glazolad"
; The program's own autostart value (platform/win32/autostart_win32.h).
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define RUN_VALUE "Глазолад v.1.0"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Glazolad"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION4}"
VIFileVersion "${VERSION4}"
VIAddVersionKey /LANG=1049 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1049 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "FileDescription" "Установка программы ${PRODUCT} ${VERSION}"
VIAddVersionKey /LANG=1049 "CompanyName" "Разработчики Глазолада"
VIAddVersionKey /LANG=1049 "LegalCopyright" "© 2016–2026 Разработчики Глазолада"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!ifdef WITH_PROGRAM
  !define MUI_FINISHPAGE_RUN "$INSTDIR\glazolad.exe"
  !define MUI_FINISHPAGE_RUN_TEXT "Запустить ${PRODUCT}"
  !insertmacro MUI_PAGE_FINISH
!endif
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

; Waits until no copy of the program runs from this folder: while one runs
; (the program, or its guardian beside it), Windows holds its file open, and
; nothing is touched until the user has closed it, or given up, which leaves
; everything as it was.
!macro WaitForClosedFile FILE
  ${Do}
    ${IfNot} ${FileExists} "$INSTDIR\${FILE}"
      ${Break}
    ${EndIf}
    ClearErrors
    FileOpen $9 "$INSTDIR\${FILE}" a
    ${IfNot} ${Errors}
      FileClose $9
      ${Break}
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "${PRODUCT} запущен ($INSTDIR\${FILE}). Закройте его (в меню значка в области уведомлений — «Выход») и нажмите «Повтор»." \
      /SD IDCANCEL IDRETRY +2
    Abort "${PRODUCT} запущен: ничего не изменено."
  ${Loop}
!macroend
!macro WaitForClosedProgram
  !insertmacro WaitForClosedFile glazolad.exe
  !insertmacro WaitForClosedFile glazolad-guardian.exe
!macroend

Section "${PRODUCT}"
  SetOutPath "$INSTDIR"
  ; A running copy of an earlier version: closed first, or nothing changes.
  !insertmacro WaitForClosedProgram
!ifdef WITH_PROGRAM
  File "${SOURCE}\glazolad.exe"
!endif
  File "${SOURCE}\glazolad-cli.exe"
  File "${SOURCE}\glazolad-guardian.exe"
  WriteUninstaller "$INSTDIR\uninstall.exe"

!ifdef WITH_PROGRAM
  CreateShortCut "${SHORTCUT}" "$INSTDIR\glazolad.exe" "" "$INSTDIR\glazolad.exe" 0
!endif

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Разработчики Глазолада"
!ifdef WITH_PROGRAM
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\glazolad.exe,0"
!else
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\glazolad-cli.exe,0"
!endif
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

Section "Uninstall"
  !insertmacro WaitForClosedProgram
  Delete "$INSTDIR\glazolad.exe"
  Delete "$INSTDIR\glazolad-guardian.exe"
  Delete "$INSTDIR\glazolad-cli.exe"
  Delete "${SHORTCUT}"

  ; The autostart value: only the one that starts this copy, or the empty
  ; one the program leaves when autostart is switched off; one that starts
  ; another copy (a portable one) stays.
  ClearErrors
  ReadRegStr $0 HKCU "${RUN_KEY}" "${RUN_VALUE}"
  ${IfNot} ${Errors}
    ${If} $0 == ""
    ${OrIf} $0 == '"$INSTDIR\glazolad.exe"'
      DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"
    ${EndIf}
  ${EndIf}

  ${If} ${FileExists} "$INSTDIR\Settings.ini"
    ${GetParameters} $1
    ClearErrors
    ${GetOptions} $1 "/DELETESETTINGS" $2
    ${If} ${Errors}
      MessageBox MB_YESNO|MB_DEFBUTTON2|MB_ICONQUESTION \
        "Удалить и настройки программы ($INSTDIR\Settings.ini)? Если их оставить, ${PRODUCT}, установленный в эту папку снова, начнёт с них." \
        /SD IDNO IDNO keepSettings
    ${EndIf}
    Delete "$INSTDIR\Settings.ini"
    keepSettings:
  ${EndIf}

  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
