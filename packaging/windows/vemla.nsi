; The per-user installer: no administrator rights, the programs under
; %LOCALAPPDATA%\Programs\Vemla, a Start-menu entry that starts the game in %APPDATA%\vemla
; (where its progress file vemla8.sav then lives), and an uninstaller that leaves that folder.
; makensis -DVERSION=1.0.0 -DSTAGE=folder-of-the-programs -DICON=vemla.ico -DOUTFILE=setup.exe
; A 64-bit installer for the 64-bit game: it runs wherever the game does.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vemla"

Name "Vemla"
Caption "Vemla ${VERSION}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$LOCALAPPDATA\Programs\Vemla"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Vemla"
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

; Only the files the installer put there go, so a folder chosen by hand loses nothing else; the
; saved game in %APPDATA%\vemla stays for a later install.
Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\Vemla.lnk"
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
