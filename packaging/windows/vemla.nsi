; The per-user installer: no administrator rights, the programs under
; %LOCALAPPDATA%\Programs\Vemla, a Start-menu entry that starts the game in %APPDATA%\vemla
; (where its progress file vemla8.sav then lives), a desktop shortcut if the player asks for one,
; "Start Vemla" on the last page, and an uninstaller that leaves that folder.
; makensis -DVERSION=1.0.0 -DSTAGE=folder-of-the-programs -DICON=vemla.ico -DOUTFILE=setup.exe
; A 64-bit installer for the 64-bit game: it runs wherever the game does.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vemla"

!include "MUI2.nsh"

Name "Vemla"
Caption "Vemla ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Vemla"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_COMPONENTSPAGE_NODESC
; The last page offers to start the game at once, as the Start-menu entry starts it.
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Start Vemla"
!define MUI_FINISHPAGE_RUN_FUNCTION StartGame
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; In %APPDATA%\vemla, where the Start-menu entry starts it, so that it finds the same saved game.
Function StartGame
  SetOutPath "$APPDATA\vemla"
  Exec '"$INSTDIR\vemla.exe"'
FunctionEnd

Section "Vemla" SectionGame
  SectionIn RO
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${STAGE}\vemla.exe"
  File "${STAGE}\vemla-headless.exe"
  File "${STAGE}\SDL2.dll"
  File "${STAGE}\COPYING.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The shortcut's "Start in" folder is the output path when it is made: the game's folder.
  CreateDirectory "$APPDATA\vemla"
  SetOutPath "$APPDATA\vemla"
  CreateShortcut "$SMPROGRAMS\Vemla.lnk" "$INSTDIR\vemla.exe" "" "$INSTDIR\vemla.exe" 0 \
    SW_SHOWNORMAL "" "The KESTRAVON Crossword VOL I - 8"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Vemla"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vemla.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Off unless the player ticks it (and never in a silent install): not every player wants one.
Section /o "Desktop shortcut" SectionDesktop
  SetShellVarContext current
  SetOutPath "$APPDATA\vemla"
  CreateShortcut "$DESKTOP\Vemla.lnk" "$INSTDIR\vemla.exe" "" "$INSTDIR\vemla.exe" 0 \
    SW_SHOWNORMAL "" "The KESTRAVON Crossword VOL I - 8"
SectionEnd

; Only the files the installer put there go, so a folder chosen by hand loses nothing else; the
; saved game in %APPDATA%\vemla stays for a later install.
Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\Vemla.lnk"
  Delete "$DESKTOP\Vemla.lnk"
  Delete "$INSTDIR\vemla.exe"
  Delete "$INSTDIR\vemla-headless.exe"
  Delete "$INSTDIR\SDL2.dll"
  Delete "$INSTDIR\COPYING.txt"
  ; This runs from a copy of the uninstaller in the temp folder, started by the one in $INSTDIR,
  ; which may still be ending (and holding its file) when the copy gets here: its file goes once
  ; it lets go, for up to 30 s.
  StrCpy $0 0
  delete_uninstaller:
  Delete "$INSTDIR\uninstall.exe"
  IfFileExists "$INSTDIR\uninstall.exe" 0 uninstaller_deleted
  IntOp $0 $0 + 1
  IntCmp $0 300 uninstaller_deleted
  Sleep 100
  Goto delete_uninstaller
  uninstaller_deleted:
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
