# The Windows programs' resources, included by platform/win32/build.cmake
# once the executables exist: the program's icon (IDI_PROGRAM of
# toolkit/win32/resource_ids.h) and a version resource in each .exe, the
# version being the project's one version (project() in CMakeLists.txt).
#
# The icon is drawn from the program's SVG at build time, at the sizes
# Windows asks for at 100 % to 200 % (16 to 32 px in the notification area
# and the title bars, 32 to 64 in Explorer's lists, 256 in its large views),
# with rsvg-convert (librsvg2-bin) and icotool (icoutils). A build without
# them (a native one, say) is given a ready .ico instead with
# -DGLAZOLAD_PROGRAM_ICO=path.

enable_language(RC)

# The SVG beside the Qt layer, which draws the same picture on Linux.
set(GLAZOLAD_ICON_SVG_FOR_WINDOWS ${PROJECT_SOURCE_DIR}/toolkit/qt/icons/glazolad.svg)
set(GLAZOLAD_PROGRAM_ICO "" CACHE FILEPATH
    "A ready .ico of the program's icon; empty: drawn from the SVG with rsvg-convert and icotool")

if(GLAZOLAD_PROGRAM_ICO)
  set(glazolad_ico ${GLAZOLAD_PROGRAM_ICO})
else()
  find_program(GLAZOLAD_RSVG_CONVERT rsvg-convert NO_CMAKE_FIND_ROOT_PATH)
  find_program(GLAZOLAD_ICOTOOL icotool NO_CMAKE_FIND_ROOT_PATH)
  if(NOT GLAZOLAD_RSVG_CONVERT OR NOT GLAZOLAD_ICOTOOL)
    message(FATAL_ERROR "The program's icon is drawn with rsvg-convert (Debian: librsvg2-bin) and "
                        "icotool (Debian: icoutils); install them, or give a ready icon with "
                        "-DGLAZOLAD_PROGRAM_ICO=path/to/glazolad.ico")
  endif()
  set(glazolad_ico_dir ${CMAKE_BINARY_DIR}/generated/icon)
  set(glazolad_ico ${glazolad_ico_dir}/glazolad.ico)
  set(glazolad_ico_commands)
  set(glazolad_ico_pngs)
  foreach(size 16 20 24 32 40 48 64 256)
    list(APPEND glazolad_ico_commands
         COMMAND ${GLAZOLAD_RSVG_CONVERT} -w ${size} -h ${size} -o ${glazolad_ico_dir}/${size}.png
                 ${GLAZOLAD_ICON_SVG_FOR_WINDOWS})
    if(size EQUAL 256)
      # The large picture stays PNG inside the icon (Windows Vista and later
      # read it so): a fifth of the size of its bitmap.
      list(APPEND glazolad_ico_pngs -r ${glazolad_ico_dir}/${size}.png)
    else()
      list(APPEND glazolad_ico_pngs ${glazolad_ico_dir}/${size}.png)
    endif()
  endforeach()
  add_custom_command(OUTPUT ${glazolad_ico}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${glazolad_ico_dir}
    ${glazolad_ico_commands}
    COMMAND ${GLAZOLAD_ICOTOOL} -c -o ${glazolad_ico} ${glazolad_ico_pngs}
    DEPENDS ${GLAZOLAD_ICON_SVG_FOR_WINDOWS}
    COMMENT "Drawing the program's icon for Windows"
    VERBATIM)
endif()
add_custom_target(glazolad_program_ico DEPENDS ${glazolad_ico})

# FILEVERSION takes four numbers: 1.2 is 1,2,0,0.
set(glazolad_version_numbers ${PROJECT_VERSION_MAJOR})
foreach(part MINOR PATCH TWEAK)
  if("${PROJECT_VERSION_${part}}" STREQUAL "")
    list(APPEND glazolad_version_numbers 0)
  else()
    list(APPEND glazolad_version_numbers ${PROJECT_VERSION_${part}})
  endif()
endforeach()
list(JOIN glazolad_version_numbers "," GLAZOLAD_VERSION_COMMAS)
set(GLAZOLAD_ICO ${glazolad_ico})

# glazolad_program_resources(TARGET DESCRIPTION): TARGET.exe carries the icon
# and its version, its description being what Explorer shows as the file's.
function(glazolad_program_resources target description)
  set(GLAZOLAD_RC_NAME ${target})
  set(GLAZOLAD_RC_FILE ${target}.exe)
  set(GLAZOLAD_RC_DESCRIPTION ${description})
  set(rc ${CMAKE_BINARY_DIR}/generated/resources/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in ${rc} @ONLY)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${GLAZOLAD_ICO})
  target_sources(${target} PRIVATE ${rc})
  add_dependencies(${target} glazolad_program_ico)
endfunction()

glazolad_program_resources(glazolad-cli "Глазолад: яркость и контрастность из командной строки")
glazolad_program_resources(glazolad-guardian "Глазолад: сторож, возвращающий экран")

# glazolad.exe: the windows of ui/ on the Win32 native layer. It is built
# once ui/ is written against the control model alone (no file of ui/
# includes a Qt header, the Qt widget helpers of toolkit/widgets/ or the Qt
# layer of toolkit/qt/) and the Win32 parts it is wired to exist (the
# notification area, printing and the single instance); until then the
# build says why not, and the packages hold the other two programs.
file(GLOB glazolad_ui_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/ui/*.h ${PROJECT_SOURCE_DIR}/ui/*.cpp)
# Read again when one of them changes.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${glazolad_ui_files})
set(glazolad_no_program)
foreach(file ${glazolad_ui_files})
  file(STRINGS ${file} qt_includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q[A-Za-z]|toolkit/widgets/|toolkit/qt/)")
  if(qt_includes)
    file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${file})
    set(glazolad_no_program "${name} includes Qt")
    break()
  endif()
endforeach()
foreach(part toolkit/model/toolkit_messages.h toolkit/win32/notification_area_win32.h
             toolkit/win32/printer_functions_win32.h platform/win32/single_instance_win32.h)
  if(NOT glazolad_no_program AND NOT EXISTS ${PROJECT_SOURCE_DIR}/${part})
    set(glazolad_no_program "${part} is missing")
  endif()
endforeach()
if(glazolad_no_program)
  message(STATUS "glazolad.exe is not built: ${glazolad_no_program}")
  set(GLAZOLAD_WINDOWS_PROGRAM OFF CACHE INTERNAL "Whether the build makes glazolad.exe")
  return()
endif()
set(GLAZOLAD_WINDOWS_PROGRAM ON CACHE INTERNAL "Whether the build makes glazolad.exe")

# The windows and the tray icon, on the control model.
add_library(glazolad_ui STATIC)
# As on Linux: the windows find their settings file through the platform.
target_link_libraries(glazolad_ui PUBLIC glazolad_toolkit_model glazolad_platform)
include(ui/sources.cmake)
# A Qt resource file is the Linux build's.
get_target_property(glazolad_ui_sources glazolad_ui SOURCES)
list(FILTER glazolad_ui_sources EXCLUDE REGEX "\\.qrc$")
set_target_properties(glazolad_ui PROPERTIES SOURCES "${glazolad_ui_sources}" AUTORCC OFF)

add_executable(glazolad WIN32 app/main_win32.cpp app/instance_commands.cpp app/ramp_commands.cpp)
target_include_directories(glazolad PRIVATE ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(glazolad PRIVATE glazolad_ui glazolad_toolkit_win32 glazolad_platform
  glazolad_win32_manifest)
if(MINGW)
  # main() rather than WinMain() for a program without a console.
  target_link_options(glazolad PRIVATE -mwindows)
endif()
glazolad_program_resources(glazolad "Глазолад: яркость и контрастность экрана")
