// Pictures from bytes with the browser's own decoder: the size is read first
// (an <img> of the bytes), checked against the limits, and only then are the
// pixels drawn out of it. Each decode ends in exactly one call of
// er_web_picture_done, unless it is cancelled first.
mergeInto(LibraryManager.library, {
  $ErPicture: {
    live: {},
    done: function (id, ok, w, h, pixels, error) {
      if (!ErPicture.live[id]) return;
      var r = ErPicture.live[id];
      delete ErPicture.live[id];
      if (r.url) URL.revokeObjectURL(r.url);
      var data = 0, len = pixels ? pixels.length : 0;
      if (len > 0) {
        data = _malloc(len);
        HEAPU8.set(pixels, data);
      }
      var err = 0;
      if (error) {
        var n = lengthBytesUTF8(error) + 1;
        err = _malloc(n);
        stringToUTF8(error, err, n);
      }
      try {
        Module['_er_web_picture_done'](id, ok ? 1 : 0, w, h, data, len, err);
      } finally {
        if (data) _free(data);
        if (err) _free(err);
      }
    }
  },

  er_picture_decode__deps: ['$ErPicture', 'malloc', 'free'],
  er_picture_decode: function (id, bytesPtr, length, maxSide, maxPixels) {
    var bytes = HEAPU8.slice(bytesPtr, bytesPtr + length);
    var r = { url: URL.createObjectURL(new Blob([bytes])) };
    ErPicture.live[id] = r;
    var img = new Image();
    img.onerror = function () { ErPicture.done(id, false, 0, 0, null, 'not a picture'); };
    img.onload = function () {
      if (!ErPicture.live[id]) return;
      var w = img.naturalWidth, h = img.naturalHeight;
      if (!(w > 0 && h > 0)) return ErPicture.done(id, false, 0, 0, null, 'a picture without pixels');
      if (w > maxSide || h > maxSide || w * h > maxPixels)
        return ErPicture.done(id, false, 0, 0, null, 'a picture of ' + w + 'x' + h + ' pixels is larger than allowed');
      try {
        var c = document.createElement('canvas');
        c.width = w;
        c.height = h;
        var g = c.getContext('2d');
        g.drawImage(img, 0, 0);
        var px = g.getImageData(0, 0, w, h).data;  // straight alpha
        for (var i = 0; i < px.length; i += 4) {
          var a = px[i + 3];
          if (a === 255) continue;
          px[i] = Math.round(px[i] * a / 255);
          px[i + 1] = Math.round(px[i + 1] * a / 255);
          px[i + 2] = Math.round(px[i + 2] * a / 255);
        }
        ErPicture.done(id, true, w, h, new Uint8Array(px.buffer), null);
      } catch (e) {
        ErPicture.done(id, false, 0, 0, null, 'the picture cannot be decoded');
      }
    };
    img.src = r.url;
  },

  er_picture_cancel__deps: ['$ErPicture'],
  er_picture_cancel: function (id) {
    var r = ErPicture.live[id];
    if (!r) return;
    delete ErPicture.live[id];
    if (r.url) URL.revokeObjectURL(r.url);
  }
});
