// The page around the game: the canvas, input, the back button, hiding and
// showing, the loading screen, and the functions tests call
// (escapeRoomState, escapeRoomNodeCentre, escapeRoomText, escapeRoomAddTestField).
mergeInto(LibraryManager.library, {
  $ErPage: {
    canvas: null,
    leaving: false,
    closed: false,
    // The history entry the back button takes us off; on it, a back press
    // comes to the game as popstate instead of leaving the page.
    trap: { escapeRoom: 'back' },
    onTrap: function () {
      var s = history.state;
      return !!(s && s.escapeRoom === 'back');
    },
    // Device pixels per CSS pixel of the canvas, as it is laid out now.
    ratio: function () {
      var c = ErPage.canvas;
      var r = c.getBoundingClientRect();
      return r.width > 0 ? c.width / r.width : (window.devicePixelRatio || 1);
    },
    // A client point as a stage point (canvas device pixels).
    toStage: function (clientX, clientY) {
      var c = ErPage.canvas;
      var r = c.getBoundingClientRect();
      var sx = r.width > 0 ? c.width / r.width : 1;
      var sy = r.height > 0 ? c.height / r.height : 1;
      return [(clientX - r.left) * sx, (clientY - r.top) * sy];
    },
    // A phone or tablet (a coarse pointer), and one held upright.
    phone: function () {
      return !!(window.matchMedia && window.matchMedia('(pointer: coarse)').matches);
    },
    upright: function () {
      return ErPage.phone() && window.innerHeight > window.innerWidth;
    },
    message: function (text) {
      var box = document.getElementById('loading');
      if (!box) {
        box = document.createElement('div');
        box.id = 'loading';
        document.body.appendChild(box);
      }
      box.className = 'message';
      box.textContent = '';
      var p = document.createElement('p');
      p.textContent = text;
      box.appendChild(p);
      box.style.display = '';
    }
  },

  er_page_install__deps: ['$ErPage'],
  er_page_install: function () {
    var canvas = document.getElementById('game');
    if (!canvas) {
      canvas = document.createElement('canvas');
      canvas.id = 'game';
      document.body.appendChild(canvas);
    }
    ErPage.canvas = canvas;
    var call = function (name) {
      var args = Array.prototype.slice.call(arguments, 1);
      if (ErPage.closed) return;
      Module['_' + name].apply(null, args);
    };

    // Touch: the first finger down is the one touch point until it lifts.
    var active = null;
    var find = function (list) {
      for (var i = 0; i < list.length; ++i) if (list[i].identifier === active) return list[i];
      return null;
    };
    var send = function (phase, t) {
      var p = ErPage.toStage(t.clientX, t.clientY);
      call('er_web_touch', phase, p[0], p[1]);
    };
    var opts = { passive: false };
    canvas.addEventListener('touchstart', function (e) {
      e.preventDefault();
      if (active !== null) return;
      var t = e.changedTouches[0];
      active = t.identifier;
      send(0, t);
    }, opts);
    canvas.addEventListener('touchmove', function (e) {
      e.preventDefault();
      var t = find(e.changedTouches);
      if (t) send(1, t);
    }, opts);
    var lift = function (e) {
      e.preventDefault();
      var t = find(e.changedTouches);
      if (!t) return;
      active = null;
      // A cancelled touch ends where it was, so a drag is never left hanging.
      send(2, t);
    };
    canvas.addEventListener('touchend', lift, opts);
    canvas.addEventListener('touchcancel', lift, opts);

    // The mouse on a desktop is the same one touch point; it may leave the
    // canvas while pressed and still release.
    var mouseDown = false;
    canvas.addEventListener('mousedown', function (e) {
      if (e.button !== 0 || active !== null) return;
      e.preventDefault();
      mouseDown = true;
      var p = ErPage.toStage(e.clientX, e.clientY);
      call('er_web_touch', 0, p[0], p[1]);
    });
    window.addEventListener('mousemove', function (e) {
      if (!mouseDown) return;
      var p = ErPage.toStage(e.clientX, e.clientY);
      call('er_web_touch', 1, p[0], p[1]);
    });
    window.addEventListener('mouseup', function (e) {
      if (!mouseDown || e.button !== 0) return;
      mouseDown = false;
      var p = ErPage.toStage(e.clientX, e.clientY);
      call('er_web_touch', 2, p[0], p[1]);
    });
    canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    // Safari's pinch and double-tap zoom ignore the viewport's user-scalable=no.
    document.addEventListener('gesturestart', function (e) { e.preventDefault(); });
    document.addEventListener('dblclick', function (e) { e.preventDefault(); });

    // Escape is the back key; the browser's back button too (below).
    window.addEventListener('keydown', function (e) {
      if (e.key !== 'Escape' && e.key !== 'Esc') return;
      e.preventDefault();
      if (!e.repeat) call('er_web_back');
    });
    if (!ErPage.onTrap()) history.pushState(ErPage.trap, '');
    window.addEventListener('popstate', function (e) {
      if (ErPage.leaving || ErPage.closed) return;
      if (e.state && e.state.escapeRoom === 'back') return;  // forward, onto the trap again
      call('er_web_back');
      // Left unconsumed, the game is leaving; otherwise the trap goes back up.
      if (!ErPage.leaving && !ErPage.closed) history.pushState(ErPage.trap, '');
    });
    // Back from the previous page to a game that was left: start afresh.
    window.addEventListener('pageshow', function (e) {
      if (e.persisted && ErPage.leaving) location.reload();
    });

    // The game is away from the player while the page is hidden, and while a
    // phone is held upright: the landscape game is not stretched tall behind
    // the card, it waits as it waits in the background, and comes back as an
    // app does after being away (its pause and exit dialog).
    var away = false;
    var update = function () {
      var upright = ErPage.upright();
      document.body.classList.toggle('portrait', upright);
      var now = document.visibilityState === 'hidden' || upright;
      if (now === away) return;
      away = now;
      call('er_web_visible', away ? 0 : 1);
    };
    document.addEventListener('visibilitychange', update);
    window.addEventListener('resize', update);
    if (screen.orientation) screen.orientation.addEventListener('change', update);
    setTimeout(update, 0);

    // On a phone's first touch: full screen and, where the browser grants it
    // there, the landscape lock. Installed from the home screen, the game
    // opens full screen already and only locks. Browsers that refuse keep the
    // card above.
    var askedScreen = false;
    var askScreen = function () {
      if (askedScreen || !ErPage.phone()) return;
      askedScreen = true;
      var lock = function () {
        if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
      };
      var refused = function () { /* the card stays the way to say it */ };
      var root = document.documentElement;
      var full = document.fullscreenElement ||
        (window.matchMedia && window.matchMedia('(display-mode: fullscreen)').matches);
      if (full) {
        Promise.resolve().then(lock).catch(refused);
      } else if (root.requestFullscreen) {
        root.requestFullscreen({ navigationUI: 'hide' }).then(lock).catch(refused);
      }
    };
    window.addEventListener('touchend', askScreen, true);

    // What the game's exported function answers about the dotted path, as JSON.
    var askAbout = function (fn, path) {
      var n = lengthBytesUTF8(path) + 1;
      var p = _malloc(n);
      stringToUTF8(path, p, n);
      var answer = JSON.parse(UTF8ToString(Module[fn](p)));
      _free(p);
      return answer;
    };
    // The text of the text field at the dotted path, or null.
    window.escapeRoomText = function (path) { return askAbout('_er_web_text_of', path); };
    // For the tests: a two-digit field "testField" to type into.
    window.escapeRoomAddTestField = function () { Module['_er_web_add_test_field'](); };
    window.escapeRoomState = function () {
      return JSON.parse(UTF8ToString(Module['_er_web_state_json']()));
    };
    // The centre of what the node at the dotted path shows, in CSS pixels
    // of the page; null when nothing of it is visible.
    window.escapeRoomNodeCentre = function (path) {
      var c = askAbout('_er_web_node_centre', path);
      if (!c) return null;
      var r = ErPage.canvas.getBoundingClientRect();
      var k = ErPage.ratio();
      return { x: r.left + c[0] / k, y: r.top + c[1] / k };
    };
  },

  er_page_fit_canvas__deps: ['$ErPage'],
  er_page_fit_canvas: function (wPtr, hPtr) {
    var c = ErPage.canvas;
    var r = c.getBoundingClientRect();
    var dpr = window.devicePixelRatio || 1;
    var w = Math.max(1, Math.round(r.width * dpr));
    var h = Math.max(1, Math.round(r.height * dpr));
    var changed = c.width !== w || c.height !== h;
    if (changed) {
      c.width = w;
      c.height = h;
    }
    HEAP32[wPtr >> 2] = w;
    HEAP32[hPtr >> 2] = h;
    return changed ? 1 : 0;
  },

  er_page_ready__deps: ['$ErPage'],
  er_page_ready: function () {
    var box = document.getElementById('loading');
    if (box && box.className !== 'message') box.style.display = 'none';
    window.escapeRoomFirstFrame = performance.now();
    window.dispatchEvent(new Event('escaperoomframe'));
  },

  er_page_waiting: function () {
    window.escapeRoomWaiting = true;
  },

  er_page_frame: function (commands) {
    window.escapeRoomWaiting = false;
    var log = window.escapeRoomFrames || (window.escapeRoomFrames = []);
    if (log.length < 240) log.push([performance.now(), commands]);
  },

  er_page_fail__deps: ['$ErPage'],
  er_page_fail: function (text) {
    ErPage.message(UTF8ToString(text));
  },

  er_page_close__deps: ['$ErPage'],
  er_page_close: function () {
    ErPage.closed = true;
    document.body.textContent = '';
    document.body.className = 'closed';
    var p = document.createElement('p');
    p.textContent = 'The game is closed.';
    document.body.appendChild(p);
  },

  er_page_leave__deps: ['$ErPage', 'er_page_close'],
  er_page_leave: function () {
    ErPage.leaving = true;
    // Off the trap the page before ours is two entries back, else one.
    if (ErPage.onTrap()) history.go(-2); else history.back();
    // No page before ours (a new tab): stay, closed.
    setTimeout(function () { if (!document.hidden) _er_page_close(); }, 800);
  }
});
