# hopwise for vcpkg, built from the tree this port lies in, as an overlay
# port: vcpkg install hopwise --overlay-ports=<tree>/packaging/vcpkg.
# A port in a registry fetches a release instead (vcpkg_from_git with its
# commit and SHA512), once there is one.
get_filename_component(SOURCE_PATH "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)

vcpkg_check_features(OUT_FEATURE_OPTIONS FEATURE_OPTIONS
  FEATURES
    tools HOPWISE_BUILD_TOOLS)

# A MinGW DLL holds the C++ runtime unless the triplet links it dynamically.
if(VCPKG_CRT_LINKAGE STREQUAL "dynamic")
  set(_hopwise_dll_static_runtime OFF)
else()
  set(_hopwise_dll_static_runtime ON)
endif()

vcpkg_cmake_configure(
  SOURCE_PATH "${SOURCE_PATH}"
  OPTIONS
    ${FEATURE_OPTIONS}
    -DBUILD_TESTING=OFF
    -DHOPWISE_BUILD_PROGRAMS=OFF
    -DHOPWISE_WARNINGS=OFF
    -DHOPWISE_DLL_STATIC_RUNTIME=${_hopwise_dll_static_runtime}
)
vcpkg_cmake_install()
vcpkg_cmake_config_fixup(CONFIG_PATH lib/cmake/hopwise)
vcpkg_fixup_pkgconfig()

if("tools" IN_LIST FEATURES)
  vcpkg_copy_tools(TOOL_NAMES hopwise AUTO_CLEAN)
endif()
file(REMOVE_RECURSE "${CURRENT_PACKAGES_DIR}/debug/include" "${CURRENT_PACKAGES_DIR}/debug/share")
if(VCPKG_LIBRARY_LINKAGE STREQUAL "static")
  file(REMOVE_RECURSE "${CURRENT_PACKAGES_DIR}/bin" "${CURRENT_PACKAGES_DIR}/debug/bin")
endif()
vcpkg_install_copyright(FILE_LIST "${SOURCE_PATH}/LICENSE")
