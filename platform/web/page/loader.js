// Fetches the game's code and what its first screen needs with a progress
// bar, puts those files into the game's file system under /assets and starts
// the game. Once the first screen is drawn, the sounds follow
// (window.escapeRoomSounds, which audio.js reads) and then the other atlas
// pages in the background, in the order the game comes to them; any page the
// game asks for first jumps the queue (window.escapeRoomPages, which pages.js
// reads). The browser decodes the pages in a worker. files.json (written by
// the build) lists every file with its size and a hash, so the bar counts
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

  // Decodes a page picture into premultiplied RGBA, off the page's thread
  // where the browser can (a worker with an OffscreenCanvas).
  var decoder = (function () {
    function decodeHere(bytes, type, Canvas) {
      return createImageBitmap(new Blob([bytes], { type: type }),
                               { premultiplyAlpha: 'none', colorSpaceConversion: 'none' }).then(function (bmp) {
        var c = Canvas(bmp.width, bmp.height);
        var g = c.getContext('2d', { willReadFrequently: true });
        g.drawImage(bmp, 0, 0);
        var d = g.getImageData(0, 0, bmp.width, bmp.height).data;
        if (bmp.close) bmp.close();
        for (var i = 0, n = d.length; i < n; i += 4) {
          var a = d[i + 3];
          if (a === 255) continue;
          d[i] = (d[i] * a + 127) / 255 | 0;
          d[i + 1] = (d[i + 1] * a + 127) / 255 | 0;
          d[i + 2] = (d[i + 2] * a + 127) / 255 | 0;
        }
        return { width: c.width, height: c.height, pixels: d };
      });
    }
    // A worker's first drawing on a canvas sets up its graphics with the
    // page's thread, and waits for it: by the time the first page has been
    // decoded that thread is busy starting the game, and the page's pixels
    // waited for all of it. The worker draws a pixel as it starts instead,
    // while the page's thread is still free.
    function warmUp() {
      try {
        var g = new OffscreenCanvas(1, 1).getContext('2d', { willReadFrequently: true });
        g.fillRect(0, 0, 1, 1);
        g.getImageData(0, 0, 1, 1);
      } catch (e) { /* the first decode says what is wrong */ }
    }
    var worker = null, next = 1, waiting = {};
    try {
      if (typeof Worker === 'function' && typeof OffscreenCanvas === 'function') {
        var src = 'var decodeHere = ' + decodeHere.toString() + ';\n(' + warmUp.toString() + ')();\n' +
          'onmessage = function (e) { decodeHere(e.data.bytes, e.data.type, function (w, h) { return new OffscreenCanvas(w, h); })' +
          '.then(function (p) { postMessage({ id: e.data.id, width: p.width, height: p.height, pixels: p.pixels }, [p.pixels.buffer]); },' +
          ' function (err) { postMessage({ id: e.data.id, error: String(err && err.message || err) }); }); };';
        worker = new Worker(URL.createObjectURL(new Blob([src], { type: 'text/javascript' })));
        worker.onmessage = function (e) {
          var w = waiting[e.data.id];
          delete waiting[e.data.id];
          if (e.data.error) w.reject(new Error('does not decode (' + e.data.error + ')'));
          else w.resolve(e.data);
        };
      }
    } catch (e) { worker = null; }
    return function (bytes, type) {
      if (!worker) {
        return decodeHere(bytes, type, function (w, h) {
          var c = document.createElement('canvas');
          c.width = w; c.height = h;
          return c;
        });
      }
      return new Promise(function (resolve, reject) {
        var id = next++;
        waiting[id] = { resolve: resolve, reject: reject };
        worker.postMessage({ id: id, bytes: bytes, type: type });  // a copy: the bytes are checked again
      });
    };
  })();

  // The atlas pages by file name: their bytes as they come, and their pictures.
  function pageStore(entries) {
    var byName = {}, order = [];
    entries.forEach(function (e) {
      var name = e.path.slice(e.path.lastIndexOf('/') + 1);
      byName[name] = { entry: e, bytes: null, pixels: null };
      order.push(name);
    });
    var typeOf = function (name) { return /\.webp$/.test(name) ? 'image/webp' : 'image/png'; };
    var store = {
      // Bytes already on their way (the first screen's, counted by the bar).
      put: function (name, promise) { if (byName[name]) byName[name].bytes = promise; },
      bytes: function (name) {
        var p = byName[name];
        if (!p) return Promise.reject(new Error('is not on the site'));
        if (!p.bytes) {
          p.bytes = fetchBytes(p.entry, function () {}).then(function (b) {
            if (b.length !== p.entry.bytes) throw new Error('came as ' + b.length + ' bytes, not ' + p.entry.bytes);
            return b;
          });
        }
        return p.bytes;
      },
      // The picture, decoded once; it is handed over and forgotten.
      pixels: function (name) {
        var p = byName[name];
        if (!p) return Promise.reject(new Error('is not on the site'));
        if (!p.pixels) p.pixels = store.bytes(name).then(function (b) { return decoder(b, typeOf(name)); });
        var got = p.pixels;
        p.pixels = null;
        got.then(function () { p.bytes = null; p.delivered = true; }, function () {});
        return got;
      },
      // Starts decoding ahead (the first screen's pages, while the code starts).
      decodeAhead: function (name) {
        var p = byName[name];
        if (p && !p.pixels) p.pixels = store.bytes(name).then(function (b) { return decoder(b, typeOf(name)); });
      },
      // The rest, a few at a time, in their order.
      fetchRest: function () {
        var at = 0;
        function worker() {
          while (at < order.length && (byName[order[at]].bytes || byName[order[at]].delivered)) ++at;
          if (at >= order.length) return Promise.resolve();
          return store.bytes(order[at++]).then(worker, worker);
        }
        for (var i = 0; i < 3; ++i) worker();
      }
    };
    return store;
  }

  // The sounds by name: on their way until each is handed to audio.js
  // (onArrive, which it sets), with its bytes or, when it cannot be had, none.
  function soundStore(entries) {
    var coming = {};
    var idOf = function (e) { return e.path.slice(e.path.lastIndexOf('/') + 1).replace(/\.ogg$/, ''); };
    entries.forEach(function (e) { coming[idOf(e)] = e; });
    var store = {
      onArrive: null,
      coming: function (id) { return Object.prototype.hasOwnProperty.call(coming, id); },
      // Fetches them, a few at a time, handing each over in a moment the
      // browser has to spare.
      fetchAll: function () {
        var at = 0;
        function hand(e, bytes) {
          return new Promise(function (done) {
            whenIdle(function () {
              delete coming[idOf(e)];
              try {
                if (store.onArrive) store.onArrive(idOf(e), e.path, bytes);
              } finally {
                done();
              }
            });
          });
        }
        function worker() {
          if (at >= entries.length) return Promise.resolve();
          var e = entries[at++];
          return fetchBytes(e, function () {}).then(function (b) {
            return b.length === e.bytes ? b : null;
          }, function () { return null; }).then(function (b) { return hand(e, b); }).then(worker);
        }
        var workers = [];
        for (var i = 0; i < 3; ++i) workers.push(worker());
        return Promise.all(workers);
      }
    };
    return store;
  }

  // Runs `fn` when the page is idle (or soon, where the browser cannot say),
  // so that background work stays out of the frames being drawn.
  function whenIdle(fn) {
    if (typeof requestIdleCallback === 'function') requestIdleCallback(fn, { timeout: 500 });
    else setTimeout(fn, 50);
  }

  // The game's code, compiled as it arrives; the bytes count into `onBytes`.
  function compileCode(entry, onBytes) {
    if (typeof WebAssembly.compileStreaming !== 'function' || typeof ReadableStream !== 'function' ||
        typeof Response !== 'function') {
      return fetchBytes(entry, onBytes).then(function (b) {
        if (b.length !== entry.bytes) throw new Error(entry.path + ' (' + b.length + ' bytes, expected ' + entry.bytes + ')');
        return WebAssembly.compile(b);
      });
    }
    var short = null;
    return fetch(url(entry), { credentials: 'same-origin' }).then(function (response) {
      if (!response.ok) throw new Error(entry.path + ' (' + response.status + ' ' + response.statusText + ')');
      var reader = response.body.getReader();
      var got = 0;
      var counted = new ReadableStream({
        pull: function (c) {
          return reader.read().then(function (step) {
            if (step.done) {
              if (got === entry.bytes) return c.close();
              short = new Error(entry.path + ' (' + got + ' bytes, expected ' + entry.bytes + ')');
              return c.error(short);
            }
            got += step.value.length;
            onBytes(step.value.length);
            c.enqueue(step.value);
          });
        }
      });
      return WebAssembly.compileStreaming(new Response(counted, { headers: { 'Content-Type': 'application/wasm' } }));
    }, function () {
      throw new Error(entry.path + ' (no connection)');
    }).catch(function (e) {
      throw short || e;
    });
  }

  // files.json is on its way since the page began (index.html).
  (window.escapeRoomFiles || fetch('files.json', { cache: 'no-cache' })).then(function (r) {
    if (!r.ok) throw new Error('files.json (' + r.status + ' ' + r.statusText + ')');
    return r.json();
  }, function () {
    throw new Error('files.json (no connection)');
  }).then(function (manifest) {
    var scale = pickScale(manifest.scales);
    var wasm = manifest.code.filter(function (e) { return /\.wasm$/.test(e.path); })[0];
    var js = manifest.code.filter(function (e) { return /\.js$/.test(e.path); })[0];
    var firstPages = manifest.scales[String(scale)] || [];
    var laterPages = (manifest.later || {})[String(scale)] || [];
    var pages = pageStore(firstPages.concat(laterPages));
    window.escapeRoomPages = pages;
    var sounds = soundStore(manifest.sounds || []);
    window.escapeRoomSounds = sounds;
    var list = [wasm].concat(manifest.assets, firstPages);
    var total = 0, done = 0;
    list.forEach(function (e) { total += e.bytes; });
    progress(0, total);
    var count = function (n) { done += n; progress(done, total); };
    var code = compileCode(wasm, count);
    var files = {};
    var loads = [code, fetchAll(manifest.assets, count).then(function (got) { files = got; })];
    // The first screen's pages go to the store, and start decoding at once.
    firstPages.forEach(function (e) {
      var name = e.path.slice(e.path.lastIndexOf('/') + 1);
      var p = fetchBytes(e, count).then(function (b) {
        if (b.length !== e.bytes) throw new Error(e.path + ' (' + b.length + ' bytes, expected ' + e.bytes + ')');
        return b;
      });
      loads.push(p);
      pages.put(name, p);
      pages.decodeAhead(name);
    });
    var all = Promise.all(loads);
    all.then(function () {
      status.textContent = 'Starting…';
      window.addEventListener('escaperoomframe', function () {
        whenIdle(function () { sounds.fetchAll().then(pages.fetchRest, pages.fetchRest); });
      }, { once: true });
    }, cannotLoad);
    // The game's script comes meanwhile and waits: for its code
    // (instantiateWasm), then for its files (a dependency of its start).
    window.Module = {
      canvas: document.getElementById('game'),
      arguments: ['--scale', String(scale)],
      instantiateWasm: function (imports, receive) {
        code.then(function (module) {
          return WebAssembly.instantiate(module, imports).then(function (instance) { receive(instance, module); });
        }).catch(cannotLoad);
        return {};
      },
      preRun: [function () {
        var M = window.Module;
        M.addRunDependency('files');
        all.then(function () {
          manifest.assets.forEach(function (e) {
            var slash = e.path.lastIndexOf('/');
            M.FS.createPath('/', e.path.slice(0, slash), true, true);
            M.FS.writeFile('/' + e.path, files[e.path]);
            delete files[e.path];
          });
          M.removeRunDependency('files');
        }, function () { /* said by cannotLoad */ });
      }],
      print: function (text) { console.log(text); },
      printErr: function (text) { console.warn(text); },
      onAbort: function (what) { fail('The game stopped: ' + what); }
    };
    var s = document.createElement('script');
    s.src = url(js);
    s.onerror = function () { fail('The game could not be loaded: ' + js.path + '. Check the connection and try again.'); };
    document.body.appendChild(s);
  }).catch(cannotLoad);

  function cannotLoad(e) {
    fail('The game could not be loaded: ' + (e && e.message ? e.message : e) + '. Check the connection and try again.');
  }
})();
