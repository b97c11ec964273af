# Sources of the data/ folder in the pure core: the city table.
#
# data/cities.txt is the table, one item a line, UTF-8. Its lines are written
# out as C++ string literals into the build tree (city_table_items.inc, which
# city_table.cpp includes); CMake configures again whenever the text changes.
set(glazolad_cities_txt ${CMAKE_CURRENT_LIST_DIR}/cities.txt)
set(glazolad_cities_inc ${CMAKE_CURRENT_BINARY_DIR}/data/city_table_items.inc)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${glazolad_cities_txt})

file(READ ${glazolad_cities_txt} glazolad_cities_raw)
# A semicolon would split a line in CMake's lists, a quote or a backslash would
# break the literal, a carriage return would end up inside it.
if(glazolad_cities_raw MATCHES "[;\"\\\\\r]")
  message(FATAL_ERROR "${glazolad_cities_txt}: an item holds a semicolon, quote, backslash or CR")
endif()
file(STRINGS ${glazolad_cities_txt} glazolad_cities_lines ENCODING UTF-8)
set(glazolad_cities_body "// Generated from data/cities.txt by data/sources.cmake. Do not edit.\n")
foreach(line IN LISTS glazolad_cities_lines)
  string(APPEND glazolad_cities_body "\"${line}\",\n")
endforeach()
# Written only when it changes, so that a reconfigure rebuilds nothing.
file(CONFIGURE OUTPUT ${glazolad_cities_inc} CONTENT "${glazolad_cities_body}" @ONLY)

target_sources(glazolad_core PRIVATE data/city_table.cpp ${glazolad_cities_inc})
target_include_directories(glazolad_core PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/data)
