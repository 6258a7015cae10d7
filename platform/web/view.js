// The web view over the game: an <iframe> over the canvas, in a sandbox that
// lets the page run its scripts and open links in new tabs but never reach
// or navigate the game's page. The back key (Escape, the back button) takes
// it away, as the game decides.
mergeInto(LibraryManager.library, {
  $ErView: { frame: null },

  er_view_show__deps: ['$ErView'],
  er_view_show: function (urlPtr, x, y, w, h) {
    var url = UTF8ToString(urlPtr);
    var v = ErView;
    if (v.frame) v.frame.remove();
    var canvas = document.getElementById('game');
    var r = canvas.getBoundingClientRect();
    var k = r.width > 0 ? canvas.width / r.width : 1;
    var f = document.createElement('iframe');
    f.id = 'webView';
    f.setAttribute('sandbox', 'allow-scripts allow-same-origin allow-popups allow-popups-to-escape-sandbox allow-forms');
    f.setAttribute('referrerpolicy', 'no-referrer');
    f.setAttribute('title', 'More apps');
    // The viewport comes in stage pixels, which are the canvas's device pixels.
    var whole = x === 0 && y === 0 && w === canvas.width && h === canvas.height;
    // Over the whole canvas it follows the page as the phone turns.
    f.style.cssText = 'position:fixed;border:0;margin:0;padding:0;z-index:10;background:#fbf1da;' + (whole
      ? 'left:0;top:0;width:100%;height:100%'
      : 'left:' + (r.left + x / k) + 'px;top:' + (r.top + y / k) + 'px;width:' + (w / k) + 'px;height:' + (h / k) + 'px');
    f.src = url;
    document.body.appendChild(f);
    v.frame = f;
  },

  er_view_close__deps: ['$ErView'],
  er_view_close: function () {
    var v = ErView;
    if (v.frame) v.frame.remove();
    v.frame = null;
    // Keys go to the game again, not to the frame that had them.
    var canvas = document.getElementById('game');
    if (canvas && canvas.focus) canvas.focus();
  }
});
