// The browser as the game's system: opening addresses in a new tab and keeping
// the screen awake.
mergeInto(LibraryManager.library, {
  $ErSystem: {
    wantAwake: false,
    lock: null,
    asking: false,
    listening: false,
    request: function () {
      var s = ErSystem;
      if (!s.wantAwake || s.lock || s.asking || document.visibilityState !== 'visible') return;
      if (!navigator.wakeLock || !navigator.wakeLock.request) return;  // not offered here: harmless
      s.asking = true;
      navigator.wakeLock.request('screen').then(function (lock) {
        s.asking = false;
        if (!s.wantAwake) { lock.release(); return; }
        s.lock = lock;
        // The browser releases it whenever the page is hidden.
        lock.addEventListener('release', function () { if (s.lock === lock) s.lock = null; });
      }, function () { s.asking = false; });
    }
  },

  er_system_open: function (url) {
    // The caller checked that it is http or https; noopener keeps the new
    // page from reaching back into the game's.
    window.open(UTF8ToString(url), '_blank', 'noopener');
  },

  er_system_keep_awake__deps: ['$ErSystem'],
  er_system_keep_awake: function (on) {
    var s = ErSystem;
    s.wantAwake = !!on;
    if (!s.listening) {
      s.listening = true;
      document.addEventListener('visibilitychange', function () { s.request(); });
      // Some browsers grant it only after the player has touched the page.
      window.addEventListener('touchend', function () { s.request(); }, true);
      window.addEventListener('click', function () { s.request(); }, true);
    }
    if (s.wantAwake) {
      s.request();
    } else if (s.lock) {
      var lock = s.lock;
      s.lock = null;
      lock.release().catch(function () {});
    }
  }
});
