// The video service's embeddable player: its iframe player, driven through
// the messages of its JavaScript API (postMessage), so none of the service's
// code runs in the game's page. Messages count only from the player's own
// frame and the service's origin. Each player reports 'init' once its frame has
// loaded, then 'ready', state changes, or 'failed' when it is not ready within
// its time limit; nothing after 'failed' or its release.
mergeInto(LibraryManager.library, {
  $ErVideo: {
    live: {},  // id -> player
    listening: false,
    send: function (id, kind, value, text) {
      if (!ErVideo.live[id]) return;
      var err = 0;
      if (text) {
        var n = lengthBytesUTF8(text) + 1;
        err = _malloc(n);
        stringToUTF8(text, err, n);
      }
      try {
        Module['_er_web_video_event'](id, kind, value, err);
      } finally {
        if (err) _free(err);
      }
    },
    listen: function () {
      if (ErVideo.listening) return;
      ErVideo.listening = true;
      window.addEventListener('message', function (e) {
        for (var id in ErVideo.live) {
          var p = ErVideo.live[id];
          if (!p.frame || e.source !== p.frame.contentWindow || e.origin !== p.origin) continue;
          var m;
          try { m = typeof e.data === 'string' ? JSON.parse(e.data) : e.data; } catch (x) { return; }
          if (!m || typeof m.event !== 'string') return;
          if (m.event === 'onReady') {
            if (p.timer) { clearTimeout(p.timer); p.timer = null; }
            p.ready = true;
            ErVideo.send(Number(id), 1, 0, null);
          } else if (m.event === 'onStateChange' && typeof m.info === 'number') {
            ErVideo.send(Number(id), 2, m.info, null);
          } else if (m.event === 'onError') {
            ErVideo.fail(Number(id), 'the player reported error ' + m.info);
          }
          return;
        }
      });
    },
    command: function (p, func, args) {
      if (!p.frame || !p.frame.contentWindow) return;
      p.frame.contentWindow.postMessage(JSON.stringify({ event: 'command', func: func, args: args || [], id: p.id, channel: 'widget' }), p.origin);
    },
    fail: function (id, why) {
      var p = ErVideo.live[id];
      if (!p) return;
      ErVideo.send(id, 3, 0, why);
      ErVideo.remove(p);
      delete ErVideo.live[id];
    },
    remove: function (p) {
      if (p.timer) clearTimeout(p.timer);
      p.timer = null;
      if (p.frame) p.frame.remove();
      p.frame = null;
    },
    // A fresh frame of the player for the video, cued at `start`.
    open: function (p) {
      var f = document.createElement('iframe');
      f.setAttribute('title', 'Walkthrough video');
      f.setAttribute('allow', 'autoplay; encrypted-media; fullscreen');
      f.setAttribute('sandbox', 'allow-scripts allow-same-origin allow-popups allow-presentation');
      f.setAttribute('referrerpolicy', 'strict-origin-when-cross-origin');
      f.style.cssText = 'position:fixed;border:0;margin:0;padding:0;z-index:5;background:#000;display:none';
      f.src = p.host + '/embed/' + encodeURIComponent(p.videoId) + '?enablejsapi=1&playsinline=1&start=' +
        Math.floor(p.start) + '&origin=' + encodeURIComponent(location.origin);
      f.addEventListener('load', function () {
        if (p.frame !== f) return;
        // The API answers once told that someone listens.
        f.contentWindow.postMessage(JSON.stringify({ event: 'listening', id: p.id, channel: 'widget' }), p.origin);
        if (!p.inited) { p.inited = true; ErVideo.send(p.id, 0, 0, null); }
      });
      document.body.appendChild(f);
      p.frame = f;
      ErVideo.layout(p);
    },
    layout: function (p) {
      if (!p.frame) return;
      var canvas = document.getElementById('game');
      var r = canvas.getBoundingClientRect();
      var k = r.width > 0 ? canvas.width / r.width : 1;
      var s = p.place;
      p.frame.style.left = (r.left + s.x / k) + 'px';
      p.frame.style.top = (r.top + s.y / k) + 'px';
      p.frame.style.width = (p.width * s.sx / k) + 'px';
      p.frame.style.height = (p.height * s.sy / k) + 'px';
      p.frame.style.display = s.visible && p.width > 0 && p.height > 0 ? 'block' : 'none';
    }
  },

  er_video_load__deps: ['$ErVideo', 'malloc', 'free'],
  er_video_load: function (id, hostPtr, videoIdPtr, timeoutMs) {
    ErVideo.listen();
    var host = UTF8ToString(hostPtr);
    var p = { id: id, host: host, origin: new URL(host).origin, videoId: UTF8ToString(videoIdPtr), start: 0,
              width: 0, height: 0, place: { x: 0, y: 0, sx: 1, sy: 1, visible: false }, ready: false, inited: false };
    ErVideo.live[id] = p;
    p.timer = setTimeout(function () { ErVideo.fail(id, 'no answer within ' + timeoutMs + ' ms'); }, timeoutMs);
    ErVideo.open(p);
  },

  er_video_size__deps: ['$ErVideo'],
  er_video_size: function (id, w, h) {
    var p = ErVideo.live[id];
    if (!p) return;
    p.width = w;
    p.height = h;
    ErVideo.layout(p);
    ErVideo.command(p, 'setSize', [w, h]);
  },

  er_video_cue__deps: ['$ErVideo'],
  er_video_cue: function (id, videoIdPtr, start) {
    var p = ErVideo.live[id];
    if (!p) return;
    p.videoId = UTF8ToString(videoIdPtr);
    p.start = start;
    if (p.frame) ErVideo.command(p, 'cueVideoById', [p.videoId, start]);
    else ErVideo.open(p);  // after destroy: a new frame, cued
  },

  er_video_destroy__deps: ['$ErVideo'],
  er_video_destroy: function (id) {
    var p = ErVideo.live[id];
    if (!p) return;
    ErVideo.remove(p);
    // A frame opened again stays hidden until the game places it anew.
    p.place.visible = false;
  },

  er_video_place__deps: ['$ErVideo'],
  er_video_place: function (id, x, y, sx, sy, visible) {
    var p = ErVideo.live[id];
    if (!p) return;
    p.place = { x: x, y: y, sx: sx, sy: sy, visible: !!visible };
    ErVideo.layout(p);
  },

  er_video_release__deps: ['$ErVideo'],
  er_video_release: function (id) {
    var p = ErVideo.live[id];
    if (!p) return;
    ErVideo.remove(p);
    delete ErVideo.live[id];
  }
});
