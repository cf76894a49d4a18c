# Writes the service worker into the site: its cache named after a digest of every other file of
# the site, so that each build has its own, and the list of files it caches.
# cmake -DSITE=folder -DTEMPLATE=sw.js -DFILES="a;b;..." -P site.cmake
set(digests "")
foreach(file IN LISTS FILES)
  file(SHA256 "${SITE}/${file}" digest)
  string(APPEND digests "${file} ${digest}\n")
endforeach()
string(SHA256 build_id "${digests}")
string(SUBSTRING "${build_id}" 0 16 VEMLA_BUILD_ID)
# The page itself is asked for as the folder ("./") and by name.
set(VEMLA_SITE_FILES "'./'")
foreach(file IN LISTS FILES)
  string(APPEND VEMLA_SITE_FILES ", '${file}'")
endforeach()
configure_file("${TEMPLATE}" "${SITE}/sw.js" @ONLY)
