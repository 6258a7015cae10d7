// Atlas pages for the game: their bytes come from the page's loader
// (window.escapeRoomPages, see loader.js), are checked by the game against
// the index, and are decoded by the browser in a worker, off the game's
// thread; the pixels are handed in premultiplied, as the game draws them.
mergeInto(LibraryManager.library, {
  er_pages_want__deps: ['$ErPage'],
  er_pages_want: function (page, file) {
    var name = UTF8ToString(file);
    var source = window.escapeRoomPages;
    var stop = function (why) {
      var text = 'The game cannot go on: the art ' + name + ' ' + why + '. Check the connection and reload the page.';
      console.warn(text);
      ErPage.message(text);
    };
    if (!source) return stop('has no loader');
    source.bytes(name).then(function (bytes) {
      var at = _malloc(bytes.length);
      HEAPU8.set(bytes, at);
      var problem = _er_web_page_check(page, at, bytes.length);
      _free(at);
      if (problem) throw new Error(UTF8ToString(problem));
      return source.pixels(name);
    }).then(function (picture) {
      var to = _er_web_page_pixels(page, picture.width, picture.height);
      if (!to) throw new Error('is ' + picture.width + ' x ' + picture.height + ' pixels, not as the index says');
      HEAPU8.set(picture.pixels, to);
      _er_web_page_done(page);
    }).catch(function (e) {
      stop(e && e.message ? e.message : String(e));
    });
  }
});
