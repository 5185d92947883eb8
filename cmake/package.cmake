# What a host links, Verdiq::Verdiq, and how `cmake --install` lays it out.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(libraries verdiq verdiq_host)
if(WIN32)
  set(system_libraries ole32 oleaut32 uuid)
else()
  list(APPEND libraries verdiq_com)
  set_target_properties(${libraries} PROPERTIES INSTALL_RPATH $ORIGIN)
endif()

add_library(verdiq_package INTERFACE)
add_library(Verdiq::Verdiq ALIAS verdiq_package)
set_target_properties(verdiq_package PROPERTIES EXPORT_NAME Verdiq)
target_compile_features(verdiq_package INTERFACE cxx_std_20)
target_include_directories(verdiq_package INTERFACE $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
                                                    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
# The module comes first: the system's COM library has a DllGetClassObject of its own.
target_link_libraries(verdiq_package INTERFACE ${libraries} ${system_libraries})

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Verdiq)
install(TARGETS verdiq_package ${libraries} EXPORT Verdiq)
install(DIRECTORY include/verdiq TYPE INCLUDE)
install(FILES src/server/resources/verdiq.idl DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/verdiq)
install(EXPORT Verdiq NAMESPACE Verdiq:: FILE VerdiqConfig.cmake DESTINATION ${package_dir})
write_basic_package_version_file(VerdiqConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/VerdiqConfigVersion.cmake DESTINATION ${package_dir})
