# Fails when BINARY imports an operation that the oldest supported system lacks; those are looked
# up at run time instead.
execute_process(COMMAND ${OBJDUMP} -p ${BINARY} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "objdump failed on ${BINARY}")
endif()
set(newer RegDeleteKeyExW RegDeleteTreeW IsWow64Process Wow64DisableWow64FsRedirection
          Wow64RevertWow64FsRedirection ChangeWindowMessageFilter SHGetKnownFolderPath
          GetTickCount64 AddVectoredExceptionHandler InitializeConditionVariable
          InitializeSRWLock)
set(found "")
foreach(name IN LISTS newer)
  if(dump MATCHES "[ \t]${name}\n")
    list(APPEND found ${name})
  endif()
endforeach()
if(found)
  message(FATAL_ERROR "${BINARY} imports ${found}; look them up at run time")
endif()
message(STATUS "${BINARY}: no import newer than the oldest supported system")
