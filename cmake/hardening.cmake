# The hardening a distribution expects of its programs on an ELF system:
# a position-independent executable, read-only relocations bound at start,
# a stack protector, and checked string and memory functions where the
# build optimises (the checks need it). The sanitizer and fuzz builds check
# more than this already and are left as they are.
option(DAYSCAN_HARDENING "Build hardened programs (PIE, RELRO, bind-now, stack protector, FORTIFY_SOURCE)" ON)

if(DAYSCAN_HARDENING AND NOT WIN32 AND NOT DAYSCAN_SANITIZE AND NOT DAYSCAN_FUZZ
   AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_compile_options(-fstack-protector-strong)
  add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=3>)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
