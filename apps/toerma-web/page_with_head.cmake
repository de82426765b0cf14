# Writes the page PAGE as OUT with the site's head lines (HEAD: the icons, the manifest, the
# theme colour) in place of its line @SITE_HEAD@, so that every page of the site names them
# alike. Only the marker is replaced: the rest of the page is written as it stands, and a page
# without the marker is refused rather than written without the lines.
#   cmake -DPAGE=... -DHEAD=... -DOUT=... -P page_with_head.cmake
file(READ ${HEAD} site_head)
string(REGEX REPLACE "\n$" "" site_head "${site_head}")
file(READ ${PAGE} page)
string(FIND "${page}" "@SITE_HEAD@" marker)
if(marker EQUAL -1)
  message(FATAL_ERROR "${PAGE} has no line @SITE_HEAD@ for the site's head lines")
endif()
string(REPLACE "@SITE_HEAD@" "${site_head}" page "${page}")
file(WRITE ${OUT} "${page}")
