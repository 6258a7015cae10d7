// The keyboard for the game's text fields: while a field has the focus, a real
// <input inputmode="numeric"> lies over it, so that a phone opens its
// on-screen keyboard. The game draws the field; the input shows nothing and
// takes no touches (they go on to the canvas), it only takes the typing, which
// it hands to the game character by character (er_web_text) along with Tab and
// Backspace (er_web_key), and mirrors the field's text so that the keyboard's
// own editing (a held Backspace) has something to work on.
mergeInto(LibraryManager.library, {
  $ErText: {
    input: null,
    mirror: '',      // the field's text as the game last said it
    composing: false,
    send: function (text) {
      if (!text) return;
      var n = lengthBytesUTF8(text) + 1;
      var p = _malloc(n);
      stringToUTF8(text, p, n);
      Module['_er_web_text'](p);
      _free(p);
    },
    key: function (k) { Module['_er_web_key'](k); },  // 0 Tab, 1 Backspace
    // What the keyboard did to the input, read back after the fact (typing the
    // browser would not let us catch before: composition, old browsers).
    settle: function () {
      var t = ErText, el = t.input;
      if (!el || t.composing) return;
      var v = el.value;
      if (v !== t.mirror) {
        if (v.length > t.mirror.length && v.indexOf(t.mirror) === 0) t.send(v.slice(t.mirror.length));
        else if (v.length < t.mirror.length && t.mirror.indexOf(v) === 0) t.key(1);
        el.value = t.mirror;
      }
    },
    make: function () {
      var t = ErText;
      var el = document.createElement('input');
      el.id = 'textInput';
      el.type = 'text';
      el.setAttribute('inputmode', 'numeric');
      el.setAttribute('autocomplete', 'off');
      el.setAttribute('autocorrect', 'off');
      el.setAttribute('autocapitalize', 'off');
      el.setAttribute('spellcheck', 'false');
      el.setAttribute('enterkeyhint', 'done');
      el.setAttribute('aria-label', 'Code');
      // Invisible and out of the way of touches; 16px at least, or a phone
      // zooms the page in on it.
      el.style.cssText = 'position:fixed;z-index:5;margin:0;padding:0;border:0;outline:none;background:transparent;' +
        'color:transparent;caret-color:transparent;opacity:0;pointer-events:none;font-size:16px;';
      el.addEventListener('beforeinput', function (e) {
        switch (e.inputType) {
          case 'insertText':
          case 'insertReplacementText':
          case 'insertFromPaste':
          case 'insertFromDrop': {
            var data = e.data;
            if (data == null && e.dataTransfer) data = e.dataTransfer.getData('text/plain');
            e.preventDefault();
            t.send(data);
            break;
          }
          case 'deleteContentBackward':
            e.preventDefault();
            t.key(1);
            break;
          case 'insertCompositionText':
            break;  // cannot be held back: read at its end
          default:
            e.preventDefault();  // a one-line field takes no line breaks nor other edits
        }
      });
      el.addEventListener('input', function () { t.settle(); });
      el.addEventListener('compositionstart', function () { t.composing = true; });
      el.addEventListener('compositionend', function () { t.composing = false; t.settle(); });
      el.addEventListener('keydown', function (e) {
        if (e.key === 'Tab') {
          e.preventDefault();
          if (!e.repeat) t.key(0);
        } else if (e.key === 'Enter') {
          e.preventDefault();
        }
      });
      return el;
    },
    // A stage rectangle (canvas device pixels) as the input's place on the page.
    place: function (x, y, w, h) {
      var el = ErText.input;
      var c = document.getElementById('game');
      var r = c.getBoundingClientRect();
      var kx = r.width > 0 ? c.width / r.width : 1;
      var ky = r.height > 0 ? c.height / r.height : 1;
      el.style.left = (r.left + x / kx) + 'px';
      el.style.top = (r.top + y / ky) + 'px';
      el.style.width = Math.max(1, w / kx) + 'px';
      el.style.height = Math.max(1, h / ky) + 'px';
    },
    // The game keeps the field's length: the input has none of its own, so
    // that every character typed reaches the game to be taken or refused.
    fill: function (textPtr, numeric) {
      var t = ErText, el = t.input;
      t.mirror = UTF8ToString(textPtr);
      if (!t.composing) el.value = t.mirror;
      el.setAttribute('inputmode', numeric ? 'numeric' : 'text');
      // The caret at the end, where the game adds and takes characters.
      try { el.setSelectionRange(el.value.length, el.value.length); } catch (e) { /* not focused yet */ }
    }
  },

  er_text_show__deps: ['$ErText'],
  er_text_show: function (x, y, w, h, textPtr, numeric) {
    var t = ErText;
    if (!t.input) t.input = t.make();
    if (!t.input.isConnected) document.body.appendChild(t.input);
    t.place(x, y, w, h);
    t.fill(textPtr, numeric);
    // Inside the player's tap (the page runs its turn at once), so a phone
    // opens its keyboard; asked again when the field is tapped again.
    t.input.blur();
    t.input.focus({ preventScroll: true });
    try { t.input.setSelectionRange(t.input.value.length, t.input.value.length); } catch (e) { /* ignore */ }
  },

  er_text_update__deps: ['$ErText'],
  er_text_update: function (x, y, w, h, textPtr, numeric) {
    var t = ErText;
    if (!t.input || !t.input.isConnected) return;
    t.place(x, y, w, h);
    t.fill(textPtr, numeric);
  },

  er_text_hide__deps: ['$ErText'],
  er_text_hide: function () {
    var t = ErText;
    t.mirror = '';
    t.composing = false;
    if (!t.input || !t.input.isConnected) return;
    t.input.blur();  // the keyboard closes
    t.input.remove();
    var canvas = document.getElementById('game');
    if (canvas && canvas.focus) canvas.focus({ preventScroll: true });
  }
});
