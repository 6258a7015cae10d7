// Web Audio for the game's sound service: one AudioContext, each sound decoded
// once from the page's file system, one GainNode per channel. Browsers keep a
// new context suspended until the player touches the page; it is resumed on
// the first touch, click or key. The page's loader brings the sound files
// after the first screen (window.escapeRoomSounds): each goes into the file
// system here and is handed to the game (er_web_sound_arrived), and a play of
// one still on its way waits for it.
mergeInto(LibraryManager.library, {
  $ErAudio__deps: ['$FS'],
  $ErAudio: {
    ctx: null,
    open: null,    // makes the context, until it is made (or cannot be)
    buffers: {},   // id -> AudioBuffer, or a Promise while on its way or decoding, or null when undecodable
    awaiting: {},  // id -> how to settle the Promise of a sound on its way
    channels: {},  // channel -> { source, gain }
    waiting: [],   // endless plays asked for before the context ran
    forever: 2147483647,
    coming: function (id) {
      var store = window.escapeRoomSounds;
      return !!(store && store.coming(id));
    },
    // A file from the loader: into the file system, then to the game.
    arrive: function (id, path, bytes) {
      var ok = !!bytes;
      if (ok) {
        try {
          FS.createPath('/', path.slice(0, path.lastIndexOf('/')), true, true);
          FS.writeFile('/' + path, bytes);
        } catch (e) {
          ok = false;
        }
      }
      var n = lengthBytesUTF8(id) + 1;
      var p = _malloc(n);
      stringToUTF8(id, p, n);
      try {
        Module['_er_web_sound_arrived'](p, ok ? 1 : 0);
      } finally {
        _free(p);
      }
    },
    // The Promise of a sound on its way settles with its decoding.
    settle: function (id, buffer) {
      var a = ErAudio;
      var settle = a.awaiting[id];
      if (!settle) return;
      delete a.awaiting[id];
      settle(buffer);
    },
    decode: function (id, path) {
      var a = ErAudio;
      if (id in a.buffers) return a.buffers[id];
      if (a.coming(id)) {
        a.buffers[id] = new Promise(function (resolve) { a.awaiting[id] = resolve; });
        return a.buffers[id];
      }
      var bytes;
      try {
        bytes = FS.readFile(path);
      } catch (e) {
        console.warn('sound "' + id + '": ' + path + ' cannot be read');
        a.buffers[id] = null;
        return null;
      }
      var copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
      // The callback form also works where decodeAudioData returns no promise.
      a.buffers[id] = new Promise(function (resolve) {
        a.ctx.decodeAudioData(copy, function (buffer) {
          a.buffers[id] = buffer;
          resolve(buffer);
        }, function () {
          console.warn('sound "' + id + '": ' + path + ' does not decode in this browser');
          a.buffers[id] = null;
          resolve(null);
        });
      });
      return a.buffers[id];
    },
    start: function (channel, buffer, loops, startMs, volume) {
      var a = ErAudio;
      var offset = startMs / 1000;
      if (!buffer || offset >= buffer.duration) return;  // starts past its end: over at once
      var gain = a.ctx.createGain();
      gain.gain.value = volume;
      gain.connect(a.ctx.destination);
      var source = a.ctx.createBufferSource();
      source.buffer = buffer;
      source.connect(gain);
      // Each pass plays from the start offset to the end.
      if (loops === a.forever || loops > 1) {
        source.loop = true;
        source.loopStart = offset;
        source.loopEnd = buffer.duration;
      }
      var entry = { source: source, gain: gain };
      a.channels[channel] = entry;
      source.onended = function () {
        if (a.channels[channel] === entry) delete a.channels[channel];
        gain.disconnect();
      };
      source.start(0, offset);
      if (loops !== a.forever && loops > 1)
        source.stop(a.ctx.currentTime + loops * (buffer.duration - offset));
    },
    // Plays once the sound is decoded; a play stopped meanwhile stays stopped.
    play: function (p) {
      var a = ErAudio;
      var b = a.decode(p.id, p.path);
      if (b && typeof b.then === 'function') {
        a.channels[p.channel] = { pending: p };
        b.then(function (buffer) {
          var entry = a.channels[p.channel];
          if (!entry || entry.pending !== p) return;
          delete a.channels[p.channel];
          a.start(p.channel, buffer, p.loops, p.startMs, p.volume);
        });
      } else {
        a.start(p.channel, b, p.loops, p.startMs, p.volume);
      }
    },
    resumed: function () {
      var a = ErAudio;
      var w = a.waiting;
      a.waiting = [];
      for (var i = 0; i < w.length; ++i) a.play(w[i]);
    }
  },

  er_audio_init__deps: ['$ErAudio', 'malloc', 'free'],
  er_audio_init: function () {
    var a = ErAudio;
    // The files come whether or not there is audio: the game reads their lengths.
    if (window.escapeRoomSounds) window.escapeRoomSounds.onArrive = a.arrive;
    var Ctx = window.AudioContext || window.webkitAudioContext;
    if (!Ctx) {
      console.warn('this browser has no Web Audio: the game plays silent');
      return;
    }
    // The context is made after the first frame (making one takes a while,
    // and it could not sound before the player's first touch anyway), or at
    // that touch if it comes first. Until then the music waits as it would
    // for a suspended context.
    var tried = false;
    var open = function () {
      if (tried) return;
      tried = true;
      try {
        a.ctx = new Ctx();
      } catch (e) {
        console.warn('no audio: ' + e + ': the game plays silent');
        a.open = null;
        a.waiting = [];
        return;
      }
      a.ctx.onstatechange = function () {
        if (a.ctx && a.ctx.state === 'running') a.resumed();
      };
      a.open = null;
      if (a.ctx.state === 'running') a.resumed();
    };
    a.open = open;
    var afterFirstFrame = function () {
      if (window.escapeRoomFirstFrame !== undefined) setTimeout(open, 0);
      else requestAnimationFrame(afterFirstFrame);
    };
    requestAnimationFrame(afterFirstFrame);
    // Kept for the whole run: a phone may suspend the context again (a call,
    // another app) and only a touch brings it back.
    var unlock = function () {
      open();
      if (a.ctx && a.ctx.state !== 'running' && a.ctx.state !== 'closed') a.ctx.resume().catch(function () {});
    };
    ['touchend', 'mousedown', 'keydown', 'pointerup', 'click'].forEach(function (type) {
      window.addEventListener(type, unlock, true);
    });
    window.escapeRoomAudio = function () {
      var playing = [];
      for (var c in a.channels) {
        var e = a.channels[c];
        playing.push({ channel: +c, volume: e.gain ? e.gain.gain.value : e.pending.volume, pending: !e.gain });
      }
      return { state: a.ctx ? a.ctx.state : 'none', playing: playing, waiting: a.waiting.length };
    };
  },

  er_audio_coming__deps: ['$ErAudio'],
  er_audio_coming: function (id) {
    return ErAudio.coming(UTF8ToString(id)) ? 1 : 0;
  },

  er_audio_prepare__deps: ['$ErAudio'],
  er_audio_prepare: function (id, path) {
    var a = ErAudio;
    if (!a.ctx) return;
    id = UTF8ToString(id);
    if (a.awaiting[id]) {
      delete a.buffers[id];  // the file has come: decode it for the plays waiting
      a.settle(id, a.decode(id, UTF8ToString(path)));
    } else {
      a.decode(id, UTF8ToString(path));
    }
  },

  er_audio_unreadable__deps: ['$ErAudio'],
  er_audio_unreadable: function (id) {
    id = UTF8ToString(id);
    ErAudio.buffers[id] = null;
    ErAudio.settle(id, null);
  },

  er_audio_play__deps: ['$ErAudio'],
  er_audio_play: function (channel, id, path, loops, startMs, volume) {
    var a = ErAudio;
    if (!a.ctx && !a.open) return;  // no Web Audio here
    var p = { channel: channel, id: UTF8ToString(id), path: UTF8ToString(path), loops: loops, startMs: startMs,
              volume: volume };
    if (a.ctx && a.ctx.state === 'running') a.play(p);
    else if (loops === a.forever) a.waiting.push(p);  // the music starts with the first touch
    // else: an effect the player could not have heard; dropped
  },

  er_audio_volume__deps: ['$ErAudio'],
  er_audio_volume: function (channel, volume) {
    var a = ErAudio;
    var e = a.channels[channel];
    if (e && e.gain) e.gain.gain.value = volume;
    else if (e && e.pending) e.pending.volume = volume;
    for (var i = 0; i < a.waiting.length; ++i) if (a.waiting[i].channel === channel) a.waiting[i].volume = volume;
  },

  er_audio_stop__deps: ['$ErAudio'],
  er_audio_stop: function (channel) {
    var a = ErAudio;
    a.waiting = a.waiting.filter(function (p) { return p.channel !== channel; });
    var e = a.channels[channel];
    if (!e) return;
    delete a.channels[channel];
    if (e.source) {
      e.source.onended = null;
      try { e.source.stop(); } catch (err) { /* never started */ }
      e.gain.disconnect();
    }
  },

  er_audio_stop_all__deps: ['$ErAudio'],
  er_audio_stop_all: function () {
    var a = ErAudio;
    var all = a.channels;
    a.channels = {};
    a.waiting = [];
    for (var c in all) {
      var e = all[c];
      if (e.source) {
        e.source.onended = null;
        try { e.source.stop(); } catch (err) { /* never started */ }
        e.gain.disconnect();
      }
    }
  },

  er_audio_close__deps: ['$ErAudio', 'er_audio_stop_all'],
  er_audio_close: function () {
    _er_audio_stop_all();
    if (ErAudio.ctx) ErAudio.ctx.close();
    ErAudio.ctx = null;
    ErAudio.open = null;
  }
});
