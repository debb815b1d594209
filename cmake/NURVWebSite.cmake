# nurv_add_web_site: a program on NURV's browser front end (NURV::dos_web)
# as a static site that any web server can host: the page, the program
# (PROGRAM.js, PROGRAM.wasm and, with FILES, PROGRAM.data), a web app
# manifest and a service worker, so that the site works offline after one
# visit and installs as an app.
#
#   nurv_add_web_site(TARGET program
#     [DIRECTORY dir]            the site's folder (default: BUILD/<program>-site)
#     [NAME text]                the program's name (default: the target's)
#     [SHORT_NAME text]          under an installed app's icon (default: NAME)
#     [DESCRIPTION text]
#     [THEME_COLOR colour]       CSS colours (default: black)
#     [BACKGROUND_COLOR colour]
#     [DISPLAY mode]             standalone (default) or fullscreen, once installed
#     [ICONS png...]             square PNG icons; 192 and 512 pixels to install
#     [PAGE html]                the page (default: NURV's own, with arrows,
#                                Enter and Esc as on-screen keys)
#     [PAGE_FILES file...]       more files of the page (scripts, styles, pictures)
#     [FILES path[@name]...]     files the program opens, as `name` (default:
#                                the same relative path), packed into PROGRAM.data
#   )
#
# The page is copied with @VARIABLE@ references replaced: NURV_SITE_NAME,
# NURV_SITE_DESCRIPTION, NURV_SITE_THEME_COLOR, NURV_SITE_PROGRAM (the file
# name of PROGRAM.js without .js) and NURV_SITE_HEAD (the icon links and the
# preload hints, one a line). A page loads nurv_page.css and nurv_page.js,
# makes its Module with nurvPage({...}) and then loads PROGRAM.js (see
# DOS/web/nurv_page.html). The program runs main() once; when main returns,
# the page says so and offers to start it again. The target <program>_site
# builds the site and is part of `all`.
include_guard(GLOBAL)

if(NOT NURV_WEB_PAGE_DIR)
  message(FATAL_ERROR "NURVWebSite.cmake: set NURV_WEB_PAGE_DIR to the folder of nurv_page.js before including it")
endif()
set_property(GLOBAL PROPERTY NURV_WEB_PAGE_DIR "${NURV_WEB_PAGE_DIR}")
set_property(GLOBAL PROPERTY NURV_WEB_SITE_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/NURVWebSiteBuild.cmake")

# `text` with the characters that would end an HTML attribute or a JSON
# string written out.
function(_nurv_escape_html out text)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  string(REPLACE "\"" "&quot;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(_nurv_escape_json out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Width and height of a PNG file, from its header.
function(_nurv_png_size file out_width out_height)
  file(READ "${file}" header LIMIT 24 HEX)
  if(NOT header MATCHES "^89504e470d0a1a0a........49484452(........)(........)")
    message(FATAL_ERROR "nurv_add_web_site: ${file} is not a PNG file")
  endif()
  math(EXPR width "0x${CMAKE_MATCH_1}")
  math(EXPR height "0x${CMAKE_MATCH_2}")
  set(${out_width} ${width} PARENT_SCOPE)
  set(${out_height} ${height} PARENT_SCOPE)
endfunction()

function(nurv_add_web_site)
  cmake_parse_arguments(PARSE_ARGV 0 SITE ""
    "TARGET;DIRECTORY;NAME;SHORT_NAME;DESCRIPTION;THEME_COLOR;BACKGROUND_COLOR;DISPLAY;PAGE"
    "ICONS;PAGE_FILES;FILES")
  if(SITE_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "nurv_add_web_site: unknown arguments ${SITE_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT SITE_TARGET OR NOT TARGET ${SITE_TARGET})
    message(FATAL_ERROR "nurv_add_web_site: TARGET must name a program target")
  endif()
  if(NOT EMSCRIPTEN)
    message(FATAL_ERROR "nurv_add_web_site: configure with emcmake (the site is WebAssembly)")
  endif()
  get_property(page_dir GLOBAL PROPERTY NURV_WEB_PAGE_DIR)
  get_property(build_script GLOBAL PROPERTY NURV_WEB_SITE_SCRIPT)
  set(target ${SITE_TARGET})
  if(NOT SITE_DIRECTORY)
    set(SITE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${target}-site)
  endif()
  if(NOT SITE_NAME)
    set(SITE_NAME ${target})
  endif()
  if(NOT SITE_SHORT_NAME)
    set(SITE_SHORT_NAME "${SITE_NAME}")
  endif()
  if(NOT SITE_DESCRIPTION)
    set(SITE_DESCRIPTION "${SITE_NAME}")
  endif()
  if(NOT SITE_THEME_COLOR)
    set(SITE_THEME_COLOR "#000000")
  endif()
  if(NOT SITE_BACKGROUND_COLOR)
    set(SITE_BACKGROUND_COLOR "#000000")
  endif()
  if(NOT SITE_DISPLAY)
    set(SITE_DISPLAY standalone)
  endif()
  if(NOT SITE_PAGE)
    set(SITE_PAGE ${page_dir}/nurv_page.html)
  endif()
  get_filename_component(SITE_PAGE "${SITE_PAGE}" ABSOLUTE)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${target}-site-parts)

  # The program: PROGRAM.js beside its .wasm (and .data) in the site. The
  # empty generator expression keeps multi-configuration generators from
  # adding a folder of their own.
  get_target_property(program ${target} OUTPUT_NAME)
  if(NOT program)
    set(program ${target})
  endif()
  set_target_properties(${target} PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY "${SITE_DIRECTORY}$<0:>")
  set(site_files ${program}.js ${program}.wasm)
  foreach(item ${SITE_FILES})
    if(item MATCHES "^(.*)@(.*)$")
      set(source "${CMAKE_MATCH_1}")
      set(name "${CMAKE_MATCH_2}")
    else()
      set(source "${item}")
      set(name "${item}")
    endif()
    get_filename_component(source "${source}" ABSOLUTE)
    target_link_options(${target} PRIVATE "SHELL:--preload-file ${source}@${name}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${source}")
  endforeach()
  if(SITE_FILES)
    list(APPEND site_files ${program}.data)
  endif()

  # The page's head: the icons, and hints that start the WebAssembly and
  # the data while the program's script is still loading.
  _nurv_escape_html(html_name "${SITE_NAME}")
  _nurv_escape_html(html_description "${SITE_DESCRIPTION}")
  _nurv_escape_html(html_theme "${SITE_THEME_COLOR}")
  set(head "")
  set(icon_entries "")
  set(copies "")
  set(touch_icon "")
  foreach(icon ${SITE_ICONS})
    get_filename_component(icon "${icon}" ABSOLUTE)
    get_filename_component(icon_name "${icon}" NAME)
    _nurv_png_size("${icon}" width height)
    string(APPEND head "<link rel=\"icon\" type=\"image/png\" sizes=\"${width}x${height}\" href=\"icons/${icon_name}\">\n")
    # The smallest of at least 180 pixels, or else the largest.
    if(NOT touch_icon OR (touch_width LESS 180 AND width GREATER touch_width) OR
       (width GREATER_EQUAL 180 AND width LESS touch_width))
      set(touch_icon icons/${icon_name})
      set(touch_width ${width})
    endif()
    if(icon_entries)
      string(APPEND icon_entries ",\n")
    endif()
    string(APPEND icon_entries "    {\"src\": \"icons/${icon_name}\", \"sizes\": \"${width}x${height}\", \"type\": \"image/png\"}")
    list(APPEND copies "${icon}|icons/${icon_name}")
    list(APPEND site_files icons/${icon_name})
  endforeach()
  if(touch_icon)
    string(APPEND head "<link rel=\"apple-touch-icon\" href=\"${touch_icon}\">\n")
  endif()
  string(APPEND head "<link rel=\"preload\" href=\"${program}.wasm\" as=\"fetch\" type=\"application/wasm\" crossorigin>\n")
  if(SITE_FILES)
    string(APPEND head "<link rel=\"preload\" href=\"${program}.data\" as=\"fetch\" crossorigin>\n")
  endif()
  string(APPEND head "<link rel=\"preload\" href=\"${program}.js\" as=\"script\">\n")

  set(NURV_SITE_NAME "${html_name}")
  set(NURV_SITE_DESCRIPTION "${html_description}")
  set(NURV_SITE_THEME_COLOR "${html_theme}")
  set(NURV_SITE_PROGRAM "${program}")
  set(NURV_SITE_HEAD "${head}")
  configure_file("${SITE_PAGE}" ${work}/index.html @ONLY)
  list(APPEND copies "${work}/index.html|index.html")
  list(APPEND site_files index.html)

  _nurv_escape_json(json_name "${SITE_NAME}")
  _nurv_escape_json(json_short "${SITE_SHORT_NAME}")
  _nurv_escape_json(json_description "${SITE_DESCRIPTION}")
  _nurv_escape_json(json_theme "${SITE_THEME_COLOR}")
  _nurv_escape_json(json_background "${SITE_BACKGROUND_COLOR}")
  _nurv_escape_json(json_display "${SITE_DISPLAY}")
  file(WRITE ${work}/manifest.webmanifest.new "{
  \"name\": \"${json_name}\",
  \"short_name\": \"${json_short}\",
  \"description\": \"${json_description}\",
  \"start_url\": \"./\",
  \"scope\": \"./\",
  \"display\": \"${json_display}\",
  \"background_color\": \"${json_background}\",
  \"theme_color\": \"${json_theme}\",
  \"icons\": [
${icon_entries}
  ]
}
")
  # Rewritten only when it changed, so that an unchanged site is not built again.
  file(COPY_FILE ${work}/manifest.webmanifest.new ${work}/manifest.webmanifest ONLY_IF_DIFFERENT)
  list(APPEND copies "${work}/manifest.webmanifest|manifest.webmanifest")
  list(APPEND site_files manifest.webmanifest)

  foreach(file ${page_dir}/nurv_page.js ${page_dir}/nurv_page.css ${SITE_PAGE_FILES})
    get_filename_component(file "${file}" ABSOLUTE)
    get_filename_component(file_name "${file}" NAME)
    list(APPEND copies "${file}|${file_name}")
    list(APPEND site_files ${file_name})
  endforeach()
  list(REMOVE_DUPLICATES site_files)

  # What the build step reads: the files to copy, and every file of the
  # site for the worker's list and hash.
  set(list_file ${work}/site.cmake)
  file(WRITE ${list_file}.new "set(NURV_SITE_DIR \"${SITE_DIRECTORY}\")
set(NURV_SITE_COPIES \"${copies}\")
set(NURV_SITE_FILES \"${site_files}\")
set(NURV_SITE_WORKER_TEMPLATE \"${page_dir}/nurv_worker.js\")
")
  file(COPY_FILE ${list_file}.new ${list_file} ONLY_IF_DIFFERENT)

  set(sources ${SITE_PAGE} ${SITE_PAGE_FILES} ${SITE_ICONS} ${page_dir}/nurv_page.js ${page_dir}/nurv_page.css
              ${page_dir}/nurv_worker.js ${work}/manifest.webmanifest ${work}/index.html ${list_file} ${build_script})
  add_custom_command(
    OUTPUT ${SITE_DIRECTORY}/nurv_worker.js
    COMMAND ${CMAKE_COMMAND} -DNURV_SITE_LIST=${list_file} -P ${build_script}
    DEPENDS ${target} ${sources}
    COMMENT "Putting together the site of ${target} in ${SITE_DIRECTORY}"
    VERBATIM)
  add_custom_target(${target}_site ALL DEPENDS ${SITE_DIRECTORY}/nurv_worker.js)
endfunction()
