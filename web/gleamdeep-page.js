// The page around the game: the canvas and its scaling, keys and mouse for
// our SDL driver (web/sdl/webvideo.c), the songs, the player's files in
// IndexedDB, the sound notice and the screen after QUIT.
'use strict';
var Module = window.Module || {};
(function () {
  var canvas = document.getElementById('screen');
  var ctx = canvas.getContext('2d', { alpha: false });
  // The game's picture at its own size; the page's canvas shows it enlarged.
  var game = { w: 800, h: 600 };
  var frame = document.createElement('canvas');
  frame.width = game.w; frame.height = game.h;
  var fctx = frame.getContext('2d', { alpha: false });
  var notice = document.getElementById('notice');
  var image = null;
  var frames = 0;

  // DOM key codes to SDL 1.2 key numbers.
  var KEYS = {
    Backspace: 8, Tab: 9, Enter: 13, NumpadEnter: 271, Pause: 19, Escape: 27, Space: 32,
    Quote: 39, Comma: 44, Minus: 45, Period: 46, Slash: 47, Semicolon: 59, Equal: 61,
    BracketLeft: 91, Backslash: 92, BracketRight: 93, Backquote: 96, Delete: 127,
    ArrowUp: 273, ArrowDown: 274, ArrowRight: 275, ArrowLeft: 276, Insert: 277, Home: 278,
    End: 279, PageUp: 280, PageDown: 281, NumpadAdd: 270, NumpadSubtract: 269,
    NumpadMultiply: 268, NumpadDivide: 267, NumpadDecimal: 266,
    ShiftRight: 303, ShiftLeft: 304, ControlRight: 305, ControlLeft: 306, AltRight: 307, AltLeft: 308
  };
  for (var i = 0; i < 26; i++) KEYS['Key' + String.fromCharCode(65 + i)] = 97 + i;
  for (i = 0; i < 10; i++) { KEYS['Digit' + i] = 48 + i; KEYS['Numpad' + i] = 256 + i; }
  for (i = 1; i <= 15; i++) KEYS['F' + i] = 281 + i;

  var input = [];
  var quitted = false;

  function sdlKey(e) { return KEYS[e.code] || 0; }
  function onKey(down, e) {
    if (quitted) return;
    var k = sdlKey(e);
    if (!k) return;  // browser keys (F11, Ctrl+R...) stay the browser's
    if (k !== 292) e.preventDefault();  // F11 is the browser's full screen
    var uni = down && e.key && e.key.length === 1 ? e.key.charCodeAt(0) : 0;
    if (down) held[k] = true; else delete held[k];
    input.push([1, down ? 1 : 0, k, uni, 0]);
  }
  // Keys held when the page loses the focus never see their release.
  var held = {};
  window.addEventListener('blur', function () {
    Object.keys(held).forEach(function (k) { input.push([1, 0, +k, 0, 0]); });
    held = {};
  });
  function setFullScreen(on) {
    var stage = document.getElementById('stage');
    if (!on && document.fullscreenElement) document.exitFullscreen().catch(function () {});
    else if (on && !document.fullscreenElement && stage.requestFullscreen) stage.requestFullscreen().catch(function () {});
  }
  function toggleFullScreen() { setFullScreen(!document.fullscreenElement); }
  Module.gdFullScreen = function (on) { setFullScreen(!!on); };
  window.addEventListener('keydown', function (e) {
    unlock();
    // Alt+Enter switches the browser's own full screen, as the game's hint says.
    if (e.code === 'Enter' && e.altKey) { e.preventDefault(); if (!e.repeat) toggleFullScreen(); return; }
    if (!e.repeat) onKey(true, e);
    else if (sdlKey(e) && sdlKey(e) !== 292) e.preventDefault();
  });
  window.addEventListener('keyup', function (e) { onKey(false, e); });

  function screenPoint(e) {
    var r = canvas.getBoundingClientRect();
    var x = Math.floor((e.clientX - r.left) * game.w / r.width);
    var y = Math.floor((e.clientY - r.top) * game.h / r.height);
    return [Math.max(0, Math.min(game.w - 1, x)), Math.max(0, Math.min(game.h - 1, y))];
  }
  canvas.addEventListener('mousemove', function (e) { var p = screenPoint(e); input.push([2, p[0], p[1], 0, 0]); });
  canvas.addEventListener('mousedown', function (e) { unlock(); canvas.focus(); var p = screenPoint(e); input.push([3, 1, e.button === 2 ? 3 : e.button === 1 ? 2 : 1, p[0], p[1]]); e.preventDefault(); });
  canvas.addEventListener('mouseup', function (e) { var p = screenPoint(e); input.push([3, 0, e.button === 2 ? 3 : e.button === 1 ? 2 : 1, p[0], p[1]]); });
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });

  // The whole picture on the page, sharp at any size: enlarged by the largest
  // whole number of device pixels without smoothing, and only the remaining
  // fraction smoothed by the browser.
  function fit() {
    var dpr = window.devicePixelRatio || 1;
    var w = window.innerWidth, h = window.innerHeight - (document.fullscreenElement ? 0 : 32);
    var s = Math.max(0.25, Math.min(w / game.w, h / game.h));
    var k = Math.max(1, Math.floor(s * dpr + 1e-6));
    if (canvas.width !== game.w * k || canvas.height !== game.h * k) {
      canvas.width = game.w * k;
      canvas.height = game.h * k;
    }
    canvas.style.width = Math.floor(game.w * s) + 'px';
    canvas.style.height = Math.floor(game.h * s) + 'px';
    ctx.imageSmoothingEnabled = false;
    ctx.drawImage(frame, 0, 0, canvas.width, canvas.height);
  }
  window.addEventListener('resize', fit);
  document.getElementById('full').addEventListener('click', function () { toggleFullScreen(); canvas.focus(); });
  document.addEventListener('fullscreenchange', fit);
  fit();

  // ---- sound ----------------------------------------------------------------
  function audioContext() { return typeof AL !== 'undefined' && AL.currentCtx ? AL.currentCtx.audioCtx : null; }
  function unlock() {
    var ac = audioContext();
    if (ac && ac.state !== 'running') ac.resume();
  }
  function showSoundState() {
    var ac = audioContext();
    if (quitted) return;
    if (!ac) notice.textContent = frames ? '' : 'Loading…';
    else if (ac.state === 'running') notice.textContent = '';
    else notice.textContent = 'Click or press a key to turn the sound on';
  }
  setInterval(showSoundState, 250);

  // Songs rendered at build time (music/NAME.opus), decoded once, played on
  // the sound effects' context; the game starts a song again when it ends.
  var songs = {};
  var music = { want: null, source: null, ended: true, gain: null, level: 1 };
  function songBuffer(name, ac) {
    if (!songs[name]) {
      songs[name] = fetch('music/' + name + '.opus')
        .then(function (r) { if (!r.ok) throw new Error(r.status); return r.arrayBuffer(); })
        .then(function (b) { return ac.decodeAudioData(b); })
        .catch(function (err) { console.log('No music for ' + name + ': ' + err); return null; });
    }
    return songs[name];
  }
  function stopSource() {
    if (music.source) { music.source.onended = null; try { music.source.stop(); } catch (e) {} music.source = null; }
  }
  Module.gdMusic = {
    play: function (name, level) {
      var ac = audioContext();
      stopSource();
      music.want = name; music.ended = false; music.level = level;
      if (!ac) { music.ended = true; return; }
      if (!music.gain) { music.gain = ac.createGain(); music.gain.connect(ac.destination); }
      music.gain.gain.value = level;
      songBuffer(name, ac).then(function (buf) {
        if (music.want !== name || music.ended || music.source) return;
        if (!buf) { music.ended = true; return; }
        var src = ac.createBufferSource();
        src.buffer = buf;
        src.connect(music.gain);
        src.onended = function () { if (music.source === src) { music.source = null; music.ended = true; } };
        music.source = src;
        src.start();
      });
    },
    stop: function () { music.want = null; music.ended = true; stopSource(); },
    playing: function () { return music.want !== null && !music.ended; },
    sounding: function () { return !!music.source; },
    volume: function (level) { music.level = level; if (music.gain) music.gain.gain.value = level; }
  };

  // ---- the player's files ---------------------------------------------------
  var syncing = false, again = false;
  function sync() {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.log('Saving to the browser failed: ' + err);
      if (again) { again = false; sync(); }
    });
  }
  function mkdirs(path) {
    var parts = path.split('/').slice(1, -1), at = '';
    parts.forEach(function (p) { at += '/' + p; try { FS.mkdir(at); } catch (e) {} });
  }
  function copyTree(from, to) {
    FS.readdir(from).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var src = from + '/' + name, dst = to + '/' + name;
      var st = FS.stat(src);
      if (FS.isDir(st.mode)) { try { FS.mkdir(dst); } catch (e) {} copyTree(src, dst); }
      else FS.writeFile(dst, FS.readFile(src));
    });
  }
  // Without IndexedDB (some private windows) the game plays unsaved.
  var lasting = true;
  Module.gdRestore = function () {
    try {
      FS.mkdir('/persist');
      FS.mount(IDBFS, {}, '/persist');
      FS.syncfs(true, function (err) {
        if (err) console.log('The browser kept no saved files: ' + err);
        else copyTree('/persist', '/game');
        Module.gdRestored = true;
      });
    } catch (e) {
      lasting = false;
      console.log('This browser cannot keep the game\'s files: ' + e);
      Module.gdRestored = true;
    }
  };
  // A file the game has put in place: into IndexedDB now.
  Module.gdKeep = function (path) {
    var rel = path.charAt(0) === '/' ? path.replace(/^\/game\//, '') : path.replace(/^\.\//, '');
    if (!lasting || rel.charAt(0) === '/') return;
    try {
      mkdirs('/persist/' + rel);
      FS.writeFile('/persist/' + rel, FS.readFile('/game/' + rel));
      Module.gdKept[rel] = (Module.gdKept[rel] || 0) + 1;
      sync();
    } catch (e) { console.log('Cannot keep ' + rel + ': ' + e); }
  };
  Module.gdKept = {};
  Module.gdSaved = function () { return !syncing && !again; };

  // ---- after QUIT ------------------------------------------------------------
  Module.gdQuit = function () {
    quitted = true;
    notice.textContent = '';
    var again = document.getElementById('again');
    again.style.display = 'flex';
    function restart() { location.reload(); }
    setTimeout(function () {
      window.addEventListener('keydown', restart);
      again.addEventListener('click', restart);
    }, 300);
  };

  // ---- the screen -------------------------------------------------------------
  Module.gdInput = input;
  Module.gdSetSize = function (w, h) {
    game.w = frame.width = w;
    game.h = frame.height = h;
    image = fctx.createImageData(w, h);
    fit();
  };
  Module.gdPresent = function (ptr, w, h) {
    if (!image || image.width !== w || image.height !== h) Module.gdSetSize(w, h);
    image.data.set(HEAPU8.subarray(ptr, ptr + w * h * 4));
    fctx.putImageData(image, 0, 0);
    ctx.drawImage(frame, 0, 0, canvas.width, canvas.height);
    if (!frames++) Module.gdFirstFrame = performance.now();
    Module.gdFrames = frames;
  };
  Module.canvas = canvas;
  Module.print = function (text) { console.log(text); };
  Module.printErr = function (text) { console.log(text); };
  Module.gdFeed = function (script) {
    var n = lengthBytesUTF8(script) + 1, p = _malloc(n);
    stringToUTF8(script, p, n);
    var ok = _gdFeedKeys(p);
    _free(p);
    return ok;
  };
  window.Module = Module;
})();
