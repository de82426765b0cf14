// pako's deflate, from the npm package that platform/png/package-lock.json pins, for the PNG
// writer of the web build (frame_png_write.cpp): its exports in toermaPako, its own names
// inside.
var toermaPako = (function () {
  var exports = {};
  var module = { exports: exports };
  /* pako */
  return module.exports;
})();
