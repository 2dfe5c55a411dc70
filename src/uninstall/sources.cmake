# The uninstall run: the restore point and the registry backup before it, the wait for an
# uninstaller's whole process tree, and the uninstall window.
include(${CMAKE_CURRENT_LIST_DIR}/safeguards.cmake OPTIONAL)
