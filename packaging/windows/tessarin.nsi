; The Windows installer. scripts/windows/package.sh defines VERSION, OUTFILE, LICENSE and
; ICON, and writes files.nsh and unfiles.nsh: the files it installs
; and, in reverse, the same files and folders for the uninstaller, which removes nothing else.
; 64-bit, as the programs: Windows on x86-64 runs it without its 32-bit layer.
Target amd64-unicode
!include "MUI2.nsh"

Name "Тессарин ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Tessarin"
InstallDirRegKey HKLM "Software\Tessarin" "InstallDir"
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tessarin"
!define SKIN_CLASS "Tessarin.Skin"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

Section "Tessarin"
  SetRegView 64
  SetShellVarContext all
  !include "files.nsh"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "$SMPROGRAMS\Тессарин.lnk" "$INSTDIR\tessarin.exe"

  ; Skin files open in the editor. A program that had .zvs before gets it back on uninstall.
  ReadRegStr $0 HKLM "Software\Classes\.zvs" ""
  StrCmp $0 "${SKIN_CLASS}" class_kept
  StrCmp $0 "" class_kept
  WriteRegStr HKLM "Software\Tessarin" "PreviousZvsClass" $0
class_kept:
  WriteRegStr HKLM "Software\Classes\.zvs" "" "${SKIN_CLASS}"
  WriteRegStr HKLM "Software\Classes\${SKIN_CLASS}" "" "Скин игры Зелвора 4"
  WriteRegStr HKLM "Software\Classes\${SKIN_CLASS}\DefaultIcon" "" "$INSTDIR\tessarin.exe,0"
  WriteRegStr HKLM "Software\Classes\${SKIN_CLASS}\shell\open\command" "" '"$INSTDIR\tessarin.exe" "%1"'
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  WriteRegStr HKLM "Software\Tessarin" "InstallDir" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Тессарин"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Tessarin"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tessarin.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetRegView 64
  SetShellVarContext all
  Delete "$SMPROGRAMS\Тессарин.lnk"
  ReadRegStr $0 HKLM "Software\Classes\.zvs" ""
  StrCmp $0 "${SKIN_CLASS}" 0 class_done
  ReadRegStr $1 HKLM "Software\Tessarin" "PreviousZvsClass"
  StrCmp $1 "" 0 restore_class
  DeleteRegValue HKLM "Software\Classes\.zvs" ""
  DeleteRegKey /ifempty HKLM "Software\Classes\.zvs"
  Goto class_done
restore_class:
  WriteRegStr HKLM "Software\Classes\.zvs" "" $1
class_done:
  DeleteRegKey HKLM "Software\Classes\${SKIN_CLASS}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  !include "unfiles.nsh"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "Software\Tessarin"
SectionEnd
