; The Windows installer: the VST3 bundle into the common VST3 folder, the app
; into Program Files with a Start-menu entry, and an uninstaller registered in
; Windows' list of installed programs. scripts/package.sh compiles it:
;   makensis -DVERSION=1.0.0 -DPAYLOAD=FOLDER -DICON=FILE.ico -DOUTFILE=SETUP.exe quillarex.nsi
; PAYLOAD is the zip's folder: Quillarex.vst3, Quillarex.exe, README.txt,
; guide.html and the licence texts.

Unicode true
; A 64-bit installer: the plug-in and the app are 64-bit, and its own view of
; the registry and of Program Files is then the 64-bit one.
Target amd64-unicode
; The VST3 module and the app each carry the same 21 MB of art; a solid
; dictionary larger than one binary stores it once.
SetCompressor /SOLID lzma
SetCompressorDictSize 64
; No file times in the installer, so that the same files make the same bytes.
SetDateSave off
RequestExecutionLevel admin
ManifestDPIAware true

!include MUI2.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillarex"
!define VST3_BUNDLE "$COMMONFILES64\VST3\Quillarex.vst3"
; The folder the app and the plug-in keep the user's presets and the app's
; settings in (VoicePresetLibrary::defaultFolder's parent).
!define USER_FOLDER "$APPDATA\Application Support\Fennoquart\Quillarex"

Name "Quillarex ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Fennoquart\Quillarex"
; An upgrade goes into the folder the installed version is in.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Fennoquart Quillarex ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey ProductName "Quillarex"
VIAddVersionKey CompanyName "Fennoquart"
VIAddVersionKey FileDescription "Quillarex ${VERSION} installer"
VIAddVersionKey FileVersion "${VERSION}"
VIAddVersionKey ProductVersion "${VERSION}"
VIAddVersionKey LegalCopyright "Copyright (C) 2026 Fennoquart, GPL-3.0-or-later"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

; The GPL governs copying and changing the program, not running it, so the
; page informs and asks for no agreement.
!define MUI_LICENSEPAGE_TEXT_TOP "Quillarex is free software under the GNU General Public License, version 3 or later."
!define MUI_LICENSEPAGE_TEXT_BOTTOM "You need not accept this licence to install or use Quillarex; it sets the terms for passing it on and changing it. COPYRIGHT.txt in the program's folder lists the works it contains and their licences."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${PAYLOAD}/GPL-3.txt"
!define MUI_DIRECTORYPAGE_TEXT_TOP "The app Quillarex goes into this folder. The VST3 plug-in goes into $COMMONFILES64\VST3, where every host looks for it."
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE English

; The app's folder, listed once for the installer and the uninstaller.
!macro ForEachAppFile Action
    !insertmacro ${Action} "Quillarex.exe"
    !insertmacro ${Action} "README.txt"
    !insertmacro ${Action} "guide.html"
    !insertmacro ${Action} "LICENSE.txt"
    !insertmacro ${Action} "GPL-3.txt"
    !insertmacro ${Action} "COPYRIGHT.txt"
    !insertmacro ${Action} "Figtree-OFL.txt"
!macroend
!macro InstallAppFile Name
    File "${PAYLOAD}/${Name}"
!macroend
!macro RemoveAppFile Name
    Delete "$INSTDIR\${Name}"
!macroend

Section "Quillarex" Main
    SetShellVarContext all

    ; An upgrade replaces the bundle whole, so no file of an older version
    ; stays inside it; the app's files are overwritten in place.
    RMDir /r "${VST3_BUNDLE}"
    SetOutPath "$COMMONFILES64\VST3"
    File /r "${PAYLOAD}/Quillarex.vst3"

    SetOutPath "$INSTDIR"
    !insertmacro ForEachAppFile InstallAppFile
    WriteUninstaller "$INSTDIR\Uninstall.exe"
    CreateShortCut "$SMPROGRAMS\Quillarex.lnk" "$INSTDIR\Quillarex.exe"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Quillarex"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Fennoquart"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "https://fennoquart.com/plugins/quillarex"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Quillarex.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ; In KiB, as Windows reads it: what this section's files take.
    SectionGetSize ${Main} $0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
    SetShellVarContext all
    Delete "$SMPROGRAMS\Quillarex.lnk"
    RMDir /r "${VST3_BUNDLE}"
    ; The shared folders only when empty, as before the installer made them.
    RMDir "$COMMONFILES64\VST3"
    !insertmacro ForEachAppFile RemoveAppFile
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    RMDir "$PROGRAMFILES64\Fennoquart"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"

    ; The app's settings (its device and last state) go; the user's presets
    ; stay, and so do the folders that hold them.
    SetShellVarContext current
    Delete "${USER_FOLDER}\Quillarex.settings"
SectionEnd
