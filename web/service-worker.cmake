# Writes the site's offline worker (cmake -P): the site's files, and the name
# of the cache they go into, made from their contents, so that a new build
# comes with a new worker whose cache replaces the last one.
#   cmake -DSITE=<site> -DFILES=<name>,<name>,... -DTEMPLATE=<worker.in> -P service-worker.cmake
string(REPLACE "," ";" files "${FILES}")
set(contents "")
foreach(file IN LISTS files)
  file(SHA256 ${SITE}/${file} digest)
  string(APPEND contents "${file} ${digest}\n")
endforeach()
string(SHA256 build "${contents}")
string(SUBSTRING ${build} 0 16 build)
# The site's folder itself is asked for too, as the address of its first page.
list(PREPEND files "./")
list(TRANSFORM files PREPEND "'")
list(TRANSFORM files APPEND "'")
list(JOIN files ", " file_list)
configure_file(${TEMPLATE} ${SITE}/service-worker.js @ONLY)
