# Writes the page PAGE as OUT with the site's head lines (HEAD: the icons, the manifest, the
# theme colour) where it says @SITE_HEAD@, so that every page of the site names them alike.
#   cmake -DPAGE=... -DHEAD=... -DOUT=... -P page_with_head.cmake
file(READ ${HEAD} SITE_HEAD)
string(REGEX REPLACE "\n$" "" SITE_HEAD "${SITE_HEAD}")
file(READ ${PAGE} page)
string(CONFIGURE "${page}" page @ONLY)
file(WRITE ${OUT} "${page}")
