# Which test programs a build tree makes (QUENMAR_TEST_SET). Each test
# program is compiled once for every tree that makes it, and test code is
# most of what a build compiles, so the test script's trees share the work:
#
#   all      every program: the sanitizer tree (AddressSanitizer and
#            UndefinedBehaviorSanitizer), which runs every test.
#   release  the release tree, which the run command starts: the libraries,
#            the app and the tools, plus the programs whose faults show only
#            in optimised code or only against the release app.
#   tsan     the ThreadSanitizer tree: the programs of the parts that start
#            threads (QUENMAR_TSAN_PROGRAMS, cmake/QuenmarTsanPrograms.cmake).
#
# A new test program belongs to "all" by itself; add it to a list below when
# it is end-to-end over the release app, numerically sensitive to
# optimisation, or starts threads.

# The window tests start the release Brisel itself; the tide predictions and
# the fixed-point maths are checked against independent models to the last
# unit, where a fault of optimised code shows first.
set(QUENMAR_RELEASE_TEST_PROGRAMS
  app_shell_tests
  chartlib_tides_tests
  platform_mth_tests
)

# quenmar_test_program_wanted(<out-var> <program>)
function(quenmar_test_program_wanted out exe)
  if(QUENMAR_TEST_SET STREQUAL "all")
    set(${out} TRUE PARENT_SCOPE)
    return()
  elseif(QUENMAR_TEST_SET STREQUAL "release")
    set(programs ${QUENMAR_RELEASE_TEST_PROGRAMS})
  elseif(QUENMAR_TEST_SET STREQUAL "tsan")
    set(programs ${QUENMAR_TSAN_PROGRAMS})
  else()
    message(FATAL_ERROR "QUENMAR_TEST_SET must be all, release or tsan, not ${QUENMAR_TEST_SET}")
  endif()
  if(exe IN_LIST programs)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()
