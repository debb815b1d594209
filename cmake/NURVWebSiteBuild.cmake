# The build step of nurv_add_web_site (NURVWebSite.cmake), run with
# cmake -DNURV_SITE_LIST=FILE -P: copies the page's files into the site, then
# writes the service worker with the list of the site's files and a hash of
# their contents, the name of its cache.
include(${NURV_SITE_LIST})

foreach(copy ${NURV_SITE_COPIES})
  string(REPLACE "|" ";" copy "${copy}")
  list(GET copy 0 source)
  list(GET copy 1 name)
  get_filename_component(folder "${NURV_SITE_DIR}/${name}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  file(COPY_FILE "${source}" "${NURV_SITE_DIR}/${name}" ONLY_IF_DIFFERENT)
endforeach()

# Each file's name and hash, in a fixed order: the same site gives the same
# cache name, and any change in any file a new one.
list(SORT NURV_SITE_FILES)
set(summary "")
set(entries "")
foreach(name ${NURV_SITE_FILES})
  if(NOT EXISTS "${NURV_SITE_DIR}/${name}")
    message(FATAL_ERROR "the site has no ${name}")
  endif()
  file(SHA256 "${NURV_SITE_DIR}/${name}" hash)
  string(APPEND summary "${name} ${hash}\n")
  string(APPEND entries "'${name}', ")
endforeach()
string(SHA256 site_hash "${summary}")
string(SUBSTRING "${site_hash}" 0 16 NURV_SITE_HASH)
# The page itself is also asked for by the folder's address.
set(NURV_SITE_FILES "${entries}'./'")
configure_file("${NURV_SITE_WORKER_TEMPLATE}" "${NURV_SITE_DIR}/nurv_worker.js" @ONLY)
