// Fetches the game's code and art with a progress bar, puts the art into the
// game's file system under /assets and starts the game. files.json (written
// by the build) lists every file with its size and a hash, so the bar counts
// real bytes and a new build is never mixed with an old one in a cache.
(function () {
  'use strict';
  var box = document.getElementById('loading');
  var bar = box.querySelector('.bar');
  var fill = bar.firstElementChild;
  var status = box.querySelector('.status');
  var failed = false;

  function fail(text) {
    if (failed) return;
    failed = true;
    box.className = 'message';
    box.style.display = '';
    box.textContent = '';
    var p = document.createElement('p');
    p.textContent = text;
    box.appendChild(p);
    var again = document.createElement('button');
    again.textContent = 'Try again';
    again.onclick = function () { location.reload(); };
    box.appendChild(again);
  }

  function progress(done, total) {
    var pct = total > 0 ? Math.min(100, Math.floor(100 * done / total)) : 0;
    fill.style.width = pct + '%';
    bar.setAttribute('aria-valuenow', String(pct));
    status.textContent = 'Loading… ' + pct + '%';
  }

  // The art scale the screen needs: the stage is the canvas in device pixels
  // and the 800 × 480 design stretches over it.
  function pickScale(scales) {
    var dpr = window.devicePixelRatio || 1;
    var w = window.innerWidth * dpr, h = window.innerHeight * dpr;
    var want = Math.max(w / 800, h / 480, h / 800, w / 480) > 1.25 ? 2 : 1;
    var has = function (s) { return (scales[String(s)] || []).length > 0; };
    if (has(want)) return want;
    return has(1) ? 1 : 2;
  }

  function url(entry) { return entry.path + '?v=' + entry.hash; }

  // One file as bytes, counting what has arrived so far into `onBytes`.
  function fetchBytes(entry, onBytes) {
    return fetch(url(entry), { credentials: 'same-origin' }).then(function (response) {
      if (!response.ok) throw new Error(entry.path + ' (' + response.status + ' ' + response.statusText + ')');
      if (!response.body || !response.body.getReader) {
        return response.arrayBuffer().then(function (b) { onBytes(b.byteLength); return new Uint8Array(b); });
      }
      var reader = response.body.getReader();
      var parts = [], total = 0;
      function next() {
        return reader.read().then(function (step) {
          if (step.done) {
            var all = new Uint8Array(total), at = 0;
            for (var i = 0; i < parts.length; ++i) { all.set(parts[i], at); at += parts[i].length; }
            return all;
          }
          parts.push(step.value);
          total += step.value.length;
          onBytes(step.value.length);
          return next();
        });
      }
      return next();
    }, function () {
      throw new Error(entry.path + ' (no connection)');
    });
  }

  // Fetches every entry, a few at a time, into `out` by path.
  function fetchAll(entries, onBytes) {
    var out = {}, at = 0;
    function worker() {
      if (at >= entries.length) return Promise.resolve();
      var e = entries[at++];
      return fetchBytes(e, onBytes).then(function (bytes) {
        if (bytes.length !== e.bytes) throw new Error(e.path + ' (' + bytes.length + ' bytes, expected ' + e.bytes + ')');
        out[e.path] = bytes;
        return worker();
      });
    }
    var workers = [];
    for (var i = 0; i < 6; ++i) workers.push(worker());
    return Promise.all(workers).then(function () { return out; });
  }

  fetch('files.json', { cache: 'no-cache' }).then(function (r) {
    if (!r.ok) throw new Error('files.json (' + r.status + ' ' + r.statusText + ')');
    return r.json();
  }, function () {
    throw new Error('files.json (no connection)');
  }).then(function (manifest) {
    var scale = pickScale(manifest.scales);
    var wasm = manifest.code.filter(function (e) { return /\.wasm$/.test(e.path); })[0];
    var js = manifest.code.filter(function (e) { return /\.js$/.test(e.path); })[0];
    var assets = manifest.assets.concat(manifest.scales[String(scale)] || []);
    var list = [wasm].concat(assets);
    var total = 0, done = 0;
    list.forEach(function (e) { total += e.bytes; });
    progress(0, total);
    return fetchAll(list, function (n) { done += n; progress(done, total); }).then(function (files) {
      status.textContent = 'Starting…';
      window.Module = {
        canvas: document.getElementById('game'),
        arguments: ['--scale', String(scale)],
        wasmBinary: files[wasm.path],
        preRun: [function () {
          var FS = window.Module.FS;
          assets.forEach(function (e) {
            var slash = e.path.lastIndexOf('/');
            FS.createPath('/', e.path.slice(0, slash), true, true);
            FS.writeFile('/' + e.path, files[e.path]);
            delete files[e.path];
          });
        }],
        print: function (text) { console.log(text); },
        printErr: function (text) { console.warn(text); },
        onAbort: function (what) { fail('The game stopped: ' + what); }
      };
      var s = document.createElement('script');
      s.src = url(js);
      s.onerror = function () { fail('The game could not be loaded: ' + js.path + '. Check the connection and try again.'); };
      document.body.appendChild(s);
    });
  }).catch(function (e) {
    fail('The game could not be loaded: ' + (e && e.message ? e.message : e) + '. Check the connection and try again.');
  });
})();
