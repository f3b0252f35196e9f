# Read by cpack before it packages (CPACK_PROJECT_CONFIG_FILE).
if(CPACK_CORVO_NATIVE AND NOT CPACK_CORVO_ALLOW_NATIVE)
  message(FATAL_ERROR "This build folder optimises for this machine's processor (CORVO_NATIVE); "
                      "a package is built portable: cmake --preset deb && cmake --build --preset deb && "
                      "cpack --preset deb (or bash scripts/package).")
endif()
