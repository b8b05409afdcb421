# The test programs that run under ThreadSanitizer (scripts/tsan): the
# programs of the parts that start threads — tasks, locks and engine threads,
# the event bus and the worker queue, the drawing thread, the tile pipeline and
# the map manager, the network manager and the host's run loops and queues. A
# new program whose code starts threads (downloaders, recorders, workers,
# device links) goes here. The ThreadSanitizer tree (QUENMAR_TEST_SET=tsan)
# makes only these; their tests also carry the CTest label "tsan" in every
# tree (ctest -L tsan). Each program here is compiled a second time, so the
# list keeps to the threaded parts' own programs; the screens' programs reach
# the same threads through them.
set(QUENMAR_TSAN_PROGRAMS
  # Tasks, locks and threads of the platform layer, its counted power-up and
  # the engine notifications delivered across threads.
  platform_thread_tests
  platform_os_tests
  platform_os_posix_tests
  platform_os_tsk_cpp_tests
  platform_vmh_tests
  platform_utl_common_anotify_tests
  platform_utl_common_notification_tests
  # The unified file system's stress test and the shared block caches.
  storage_ufs_tests
  storage_iocache_tests
  chartlib_cache_tests
  # The event bus and the worker queue.
  foundation_bus_tests
  foundation_worker_tests
  # The map manager, the drawing thread and the tile pipeline.
  api_map_tests
  # The network manager and the host's transfers, run loops, queues and
  # notification centre.
  net_tests
  account_tests
  host_net_tests
  host_runloop_tests
  host_foundation_tests
  # The AIS bridge's threads.
  devices_ais_tests
  # The tiles downloader's request identifiers, taken on many threads, its
  # executor and requests, and a chart download end to end.
  products_tests
  products_e2e_tests
  # The uninstall controller's outcomes on the event bus, and the download
  # library fakes' notice threads.
  downloads_tests
  # The terrain, panoramic-photo, regions and region resources downloaders'
  # network, utility and request threads.
  downloads_tests_peripheral_tests
  # A chart feature item read on several threads under its own lock.
  features_tests
  # The route checker aborted from another thread.
  routes_collision_tests
  # A signal connection handle disconnected while the signal emits elsewhere.
  autorouting_signals_tests
  # The loopback test server every network test starts.
  testsupport_tests
)

# quenmar_tsan_label(<program> <tests>...): the label of the tests of a
# program in the list; called where the tests are added. Under
# ThreadSanitizer they run several times slower, so their time-out is longer.
function(quenmar_tsan_label program)
  if(program IN_LIST QUENMAR_TSAN_PROGRAMS)
    set_property(TEST ${ARGN} APPEND PROPERTY LABELS tsan)
    if(QUENMAR_TSAN)
      set_tests_properties(${ARGN} PROPERTIES TIMEOUT 1200)
    endif()
  endif()
endfunction()

# Builds the listed programs (and the libraries they link) and nothing else,
# so the ThreadSanitizer tree compiles neither the app nor the tools. A name
# that is no program fails the configuration.
if(QUENMAR_TESTS AND QUENMAR_TEST_SET STREQUAL "tsan")
  add_custom_target(tsan_programs)
  add_dependencies(tsan_programs ${QUENMAR_TSAN_PROGRAMS})
endif()
