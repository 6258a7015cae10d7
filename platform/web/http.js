// fetch() for the game's HTTP service, with a time limit (an AbortController)
// and a size limit read as the body streams in. Each request ends in exactly
// one call of er_web_http_done, unless it is cancelled first.
mergeInto(LibraryManager.library, {
  $ErHttp: {
    live: {},  // id -> { abort(), timer }
    done: function (id, ok, status, bytes, error) {
      var r = ErHttp.live[id];
      if (!r) return;
      delete ErHttp.live[id];
      clearTimeout(r.timer);
      var len = bytes ? bytes.length : 0;
      var body = 0;
      if (len > 0) {
        body = _malloc(len);
        HEAPU8.set(bytes, body);
      }
      var err = 0;
      if (error) {
        var n = lengthBytesUTF8(error) + 1;
        err = _malloc(n);
        stringToUTF8(error, err, n);
      }
      try {
        Module['_er_web_http_done'](id, ok ? 1 : 0, status, body, len, err);
      } finally {
        if (body) _free(body);
        if (err) _free(err);
      }
    },
    // The body up to `max` bytes, or null once it goes past them.
    readBody: function (response, max) {
      if (!response.body || !response.body.getReader) {
        return response.arrayBuffer().then(function (b) {
          return b.byteLength > max ? null : new Uint8Array(b);
        });
      }
      var reader = response.body.getReader();
      var parts = [];
      var total = 0;
      var next = function () {
        return reader.read().then(function (step) {
          if (step.done) {
            var all = new Uint8Array(total);
            var at = 0;
            for (var i = 0; i < parts.length; ++i) { all.set(parts[i], at); at += parts[i].length; }
            return all;
          }
          total += step.value.length;
          if (total > max) {
            reader.cancel().catch(function () {});
            return null;
          }
          parts.push(step.value);
          return next();
        });
      };
      return next();
    }
  },

  er_http_get__deps: ['$ErHttp', 'malloc', 'free'],
  er_http_get: function (id, urlPtr, timeoutMs, maxBytes, wantBody) {
    var url = UTF8ToString(urlPtr);
    var r = { controller: typeof AbortController === 'function' ? new AbortController() : null, timedOut: false };
    ErHttp.live[id] = r;
    r.timer = setTimeout(function () {
      r.timedOut = true;
      if (r.controller) r.controller.abort();
      ErHttp.done(id, false, 0, null, 'no answer within ' + timeoutMs + ' ms: ' + url);
    }, timeoutMs);
    var init = {
      method: 'GET',
      credentials: 'omit',
      redirect: 'follow',
      cache: 'no-store',
      // Only whether it answers counts: no CORS headers needed for that.
      mode: wantBody ? 'cors' : 'no-cors'
    };
    if (r.controller) init.signal = r.controller.signal;
    var failed = function (e) {
      if (r.timedOut) return;
      var why = (e && e.name === 'AbortError') ? 'aborted' : 'cannot be fetched (network, or no CORS permission)';
      ErHttp.done(id, false, 0, null, why + ': ' + url);
    };
    fetch(url, init).then(function (response) {
      if (!ErHttp.live[id]) return;
      if (!wantBody) {
        if (r.controller) r.controller.abort();  // the headers are all we wanted
        ErHttp.done(id, true, response.status, null, null);
        return;
      }
      var declared = Number(response.headers.get('Content-Length'));
      if (declared > maxBytes) {
        if (r.controller) r.controller.abort();
        ErHttp.done(id, false, 0, null, 'response too large');
        return;
      }
      return ErHttp.readBody(response, maxBytes).then(function (bytes) {
        if (bytes === null) ErHttp.done(id, false, 0, null, 'response too large');
        else ErHttp.done(id, true, response.status, bytes, null);
      });
    }).catch(failed);
  },

  er_http_cancel__deps: ['$ErHttp'],
  er_http_cancel: function (id) {
    var r = ErHttp.live[id];
    if (!r) return;
    delete ErHttp.live[id];
    clearTimeout(r.timer);
    if (r.controller) r.controller.abort();
  }
});
