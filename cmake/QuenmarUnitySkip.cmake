# Sources that the unity build (QUENMAR_UNITY) compiles on their own: each
# defines a file-local name (in an anonymous namespace or static) that another
# source of the same library also defines or overloads (a batch would fail, or
# worse, pick the other file's overload), or includes a header whose names
# clash with another header of its library. Batches change as files come and
# go, so every source of such a pair but the first is listed, not only those
# that share a batch today. scripts/unity_clashes lists the missing ones.
set(QUENMAR_UNITY_SKIP
  app/shell/push_notification_permission_page.cpp
  engine/chartlib/raster/gr_line_styles.cpp
  engine/chartlib/raster/gr_rotation.cpp
  engine/chartlib/reader/ch2_feature.cpp
  engine/chartlib/reader/ch2_map_directory.cpp
  engine/chartlib/reader/ch2_text_resource.cpp
  engine/chartlib/reader/ctk2r_map_context.cpp
  engine/chartlib/search/ac_default_categories.cpp
  engine/chartlib/search/ac_map_polygon.cpp
  engine/chartlib/search/ac_polygon.cpp
  engine/chartlib/search/ac_vector_ops.cpp
  engine/chartlib/search/ch2_nearest.cpp
  engine/chartlib/tides/tc_admiralty_secondary.cpp
  engine/chartlib/tides/tc_admiralty_stream.cpp
  engine/chartlib/tides/tc_astro.cpp
  engine/chartlib/tides/tc_extreme_window.cpp
  engine/chartlib/tides/tc_harmonic.cpp
  engine/chartlib/tides/tc_moon_phase.cpp
  engine/chartlib/tides/tc_noaa_current.cpp
  engine/chartlib/tides/tc_noaa_tide.cpp
  engine/chartlib/tides/tc_port_queries.cpp
  engine/chartlib/tides/tc_rotary.cpp
  engine/chartlib/tides/tc_secondary_current.cpp
  engine/chartlib/tides/tc_secondary_tide.cpp
  engine/chartlib/tides/tc_station_data.cpp
  engine/chartlib/tides/tc_station_load.cpp
  engine/chartlib/util/qz_nav_math.cpp
  engine/chartlib/util/ut_date.cpp
  engine/chartlib/util/ut_sentence_field.cpp
  engine/chartlib/view/ch2_map_coords.cpp
  engine/chartlib/view/ch2_map_view.cpp
  engine/chartlib/view/cq_map_select.cpp
  engine/chartregistry/orv_vantor3d_context.cpp
  engine/devices/ais/tgt_trail.cpp
  engine/downloads/orv_ap_downloader.cpp
  engine/downloads/orv_ar_data_downloader.cpp
  engine/foundation/fs/blowfish_data_source_decorator.cpp
  engine/foundation/time/orv_time_zone.cpp
  engine/foundation/utl_date_time_text.cpp
  engine/foundation/utl_time_span.cpp
  engine/foundation/zip/t_zip.cpp
  engine/foundation/zip/unzip_core.cpp
  engine/mapdb/daz/daz_png_reader.cpp
  engine/mapdb/daz/daz_png_writer.cpp
  engine/mapdb/image/image_copy.cpp
  engine/mapdb/image/image_ops.cpp
  engine/mapdb/mdb/mdb_light.cpp
  engine/mapdb/mdb/mdb_mar.cpp
  engine/mapdb/mdb/mdb_met.cpp
  engine/mapdb/mdb/mdb_nearest_area.cpp
  engine/mapdb/mdb/mdb_sort.cpp
  engine/mapdb/mdb/mdb_tide.cpp
  engine/mapdb/mdb/mdb_unpck_dlts.cpp
  engine/platform/cnv/utl_time.cpp
  engine/platform/mth/geo_posn_chk.cpp
  engine/platform/mth/mth_angle.cpp
  engine/platform/os/posix/tsk_posix_timr.cpp
  engine/platform/os/tsk_notify.cpp
  engine/platform/sql/sql_ufs_sqlite3.cpp
  engine/platform/sql/sql_user_version.cpp
  engine/platform/uni/uni_cp_str.cpp
  engine/platform/uni/uni_print.cpp
  engine/platform/uni/uni_scan.cpp
  engine/platform/uni/uni_utf_cp.cpp
  engine/platform/uni/uni_utf_iter.cpp
  engine/platform/utl/utl_mixed_case.cpp
  engine/portrayal/pltk_area.cpp
  engine/portrayal/pltk_area_rules.cpp
  engine/portrayal/pltk_feature_context.cpp
  engine/portrayal/pltk_geometry.cpp
  engine/portrayal/pltk_line.cpp
  engine/portrayal/pltk_point.cpp
  engine/portrayal/pltk_sounding.cpp
  engine/storage/cfg/cfg_items.cpp
  engine/storage/fil/fil_dsk_create.cpp
  engine/storage/geo/geo_distance.cpp
  engine/storage/geo/geo_line.cpp
  engine/storage/geo/geo_math.cpp
  engine/storage/geo/geo_osm_tile.cpp
  engine/storage/ufs/ufs_partition.cpp
  engine/storage/ufs/ufs_posix_drv.cpp
  engine/storage/ufs/ufs_ramfs.cpp
  engine/storage/ufs/ufs_vfs.cpp
  host/bundle/host_bundle.cpp
  host/device/host_time_zone.cpp
  host/location/host_location_log.cpp
  host/store/host_credential_store.cpp
  host/store/host_settings_file.cpp
  host/store/host_settings_store.cpp
  app/shell/login_web_view_controller.cpp
  app/shell/push_notification_permission_page.cpp
  engine/features/orv_bp_search.cpp
  engine/features/orv_bp_table_reader.cpp
  engine/features/orv_category_s57_util.cpp
  engine/features/orv_port_links.cpp
  engine/features/orv_xf2_search.cpp
  engine/features/orv_xf2_object_ugc.cpp
)

# Test sources: the files of a tests/ folder make one program, unity-built the
# same way, so a test file with a file-local helper, constant or fixture whose
# name another test file of its folder also uses is listed here.
list(APPEND QUENMAR_UNITY_SKIP
  engine/api/map/tests/orvi_overlay_controller_test.cpp
  engine/portrayal/tests/pltk_annotation_test.cpp
  engine/portrayal/tests/pltk_area_test.cpp
  engine/portrayal/tests/pltk_line_test.cpp
  engine/portrayal/tests/pltk_navaid_test.cpp
  engine/portrayal/tests/pltk_point_descr_test.cpp
  engine/portrayal/tests/pltk_point_rules_test.cpp
  engine/portrayal/tests/pltk_point_test.cpp
)
