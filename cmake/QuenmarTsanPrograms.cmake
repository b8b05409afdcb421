# The test programs that run under ThreadSanitizer (scripts/tsan): every
# program whose cases start threads, directly or through the code they test
# (the engine's power-up starts its background task, the drawing pipeline its
# queues, the host its run-loop threads, network clients their transfers).
# A new program that starts a thread goes here; scripts/tsan builds only
# these and runs their tests, which carry the CTest label "tsan"
# (ctest -L tsan). The rest start no thread, so ThreadSanitizer would only
# slow them down.
set(QUENMAR_TSAN_PROGRAMS
  # Tasks, locks and threads of the platform layer.
  platform_thread_tests
  platform_os_tests
  platform_os_posix_tests
  platform_os_tsk_cpp_tests
  platform_vmh_tests
  platform_utl_common_anotify_tests
  platform_utl_common_notification_tests
  platform_sql_tests
  platform_uni_tests
  platform_env_tests
  platform_ais_tests
  # Storage: the unified file system, files, I/O cache, configuration.
  storage_ufs_tests
  storage_fil_tests
  storage_iocache_tests
  storage_cfg_tests
  storage_esm_tests
  # Foundation: the event bus, the worker queue, settings, middleware.
  foundation_bus_tests
  foundation_worker_tests
  foundation_fs_tests
  foundation_middleware_tests
  foundation_settings_tests
  foundation_text_tests
  foundation_zip_tests
  # Charts, map data, drawing and tiles.
  chartlib_tests
  chartlib_cache_tests
  chartlib_search_tests
  chartlib_tides_tests
  mapdb_tests
  mapdb_daz_tests
  mapdb_mdb_tests
  draw_tests
  draw_text_tests
  portrayal_tests
  tiles_tests
  features_tests
  products_tests
  devices_ais_tests
  # The map manager, the drawing thread and the tile pipeline.
  api_map_tests
  # Network manager and reachability.
  net_tests
  # Host: run loops and queues, notifications, HTTP, web, stores, services.
  host_runloop_tests
  host_foundation_tests
  host_net_tests
  host_web_tests
  host_store_tests
  host_services_tests
  # The app's screens over the engine's threads.
  app_chart_tests
  app_shell_tests
  app_ui_tests
  app_settings_tests
  app_routes_tests
  # The loopback test server.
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

# Builds the listed programs (and the libraries they link) and nothing else.
# A name that is no program fails the configuration.
if(QUENMAR_TESTS)
  add_custom_target(tsan_programs)
  add_dependencies(tsan_programs ${QUENMAR_TSAN_PROGRAMS})
endif()
