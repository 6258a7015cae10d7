// A few facts kept across visits in the page's local storage (the rating
// prompt's). A browser that keeps nothing (private windows may not) keeps
// nothing: every visit is then the first.
mergeInto(LibraryManager.library, {
  er_store_load__deps: ['malloc'],
  er_store_load: function (keyPtr) {
    var text = '';
    try { text = window.localStorage.getItem(UTF8ToString(keyPtr)) || ''; } catch (e) { text = ''; }
    var n = lengthBytesUTF8(text) + 1;
    var p = _malloc(n);
    stringToUTF8(text, p, n);
    return p;  // the caller frees it
  },
  er_store_save: function (keyPtr, textPtr) {
    try { window.localStorage.setItem(UTF8ToString(keyPtr), UTF8ToString(textPtr)); } catch (e) { /* nothing kept */ }
  }
});
