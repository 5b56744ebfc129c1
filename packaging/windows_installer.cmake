# The Windows installer, brimtal-<version>-win64.exe: both programs in one folder under
# Program Files (in bin/), a Start menu entry for the window, an uninstaller, and on request the folder
# on the PATH so that brimtal.exe runs from any command prompt. Made by Debian's NSIS
# (makensis) on Linux or by NSIS on Windows.
# The programs go to bin/, the folder the installer's PATH option adds.
install(TARGETS brimtal RUNTIME DESTINATION bin)
if(BRIMTAL_WINDOW)
  install(TARGETS brimtal_f RUNTIME DESTINATION bin)
endif()

set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_NAME brimtal)
set(CPACK_PACKAGE_VENDOR brimtal)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME brimtal-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Pascal import declarations for the Fortran sources of LAPACK and BLAS")
set(CPACK_PACKAGE_INSTALL_DIRECTORY brimtal)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY brimtal)
set(CPACK_NSIS_PACKAGE_NAME brimtal)
set(CPACK_NSIS_DISPLAY_NAME "brimtal ${PROJECT_VERSION}")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
# A 64-bit, Unicode installer: NSIS's default 32-bit stub would need the 32-bit side of Windows.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/packaging/brimtal.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/packaging/brimtal.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME bin/brimtal_f.exe)
set(CPACK_NSIS_MODIFY_PATH ON)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
if(BRIMTAL_WINDOW)
  # The Start menu entry: the window.
  set(CPACK_PACKAGE_EXECUTABLES brimtal_f brimtal)
endif()
include(CPack)
