// The page around the game: one tab at a time, the saved game kept in IndexedDB, the page
// held still under the finger, and the hooks window.zandorix.
(function () {
  'use strict';

  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const query = new URLSearchParams(location.search);

  function show(id, text) {
    const el = document.getElementById(id);
    el.textContent = text;
    el.hidden = false;
    loading.hidden = true;
  }

  // Nothing on the page scrolls, zooms or opens a menu under the finger: every gesture is
  // the game's.
  const still = (e) => { if (e.cancelable) e.preventDefault(); };
  for (const type of ['touchstart', 'touchmove', 'touchend', 'gesturestart', 'gesturechange', 'dblclick'])
    document.addEventListener(type, still, { passive: false });
  document.addEventListener('wheel', (e) => { if (e.ctrlKey) still(e); }, { passive: false });

  // The hooks: read-only views of the running game.
  const hooks = {
    firstFrameMs: undefined,
    state() {
      if (!hooks.running) return null;
      return JSON.parse(Module.UTF8ToString(Module._zandorix_state()));
    },
    rectOf(name) {
      if (!hooks.running) return null;
      const text = Module.ccall('zandorix_rect_of', 'number', ['string'], [String(name)]);
      const r = JSON.parse(Module.UTF8ToString(text));
      if (!r) return null;
      const c = canvas.getBoundingClientRect();
      return { x: c.left + r.x, y: c.top + r.y, width: r.width, height: r.height };
    },
    running: false,
  };
  Object.defineProperty(window, 'zandorix', { value: hooks, writable: false });

  // The save folder is copied to IndexedDB after every save; a copy asked for while one is
  // on its way follows it. A copy takes a few turns of the page's event loop, which a tab being
  // closed does not get: when the page is hidden or left, the store's files also go into
  // localStorage at once (a snapshot), and the next start takes them when they are newer than
  // the last finished copy.
  const kSnapshot = 'zandorix-save-snapshot';
  const kCopied = 'zandorix-save-copied';
  const kFiles = ['prefs.sqlite3', 'prefs.sqlite3-wal'];
  let copying = false, again = false, copyFailing = false;
  function keepSave() {
    if (!hooks.running) return;
    if (copying) { again = true; return; }
    copying = true;
    const began = Date.now();
    Module.FS.syncfs(false, (err) => {
      copying = false;
      if (err) {
        // Said once until a copy succeeds again (a browser without IndexedDB fails every one).
        if (!copyFailing) console.warn('zandorix: the saved game could not be copied to the browser storage', err);
        copyFailing = true;
      } else {
        copyFailing = false;
        try {
          localStorage.setItem(kCopied, String(began));
          const snap = JSON.parse(localStorage.getItem(kSnapshot) || 'null');
          if (snap && snap.time <= began) localStorage.removeItem(kSnapshot);
        } catch (e) { /* no localStorage: the copies alone keep the game */ }
      }
      if (again) { again = false; keepSave(); }
    });
  }

  function toBase64(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }
  function fromBase64(text) {
    const raw = atob(text);
    const bytes = new Uint8Array(raw.length);
    for (let i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
    return bytes;
  }

  function takeSnapshot() {
    try {
      const files = {};
      for (const name of kFiles) {
        try {
          files[name] = toBase64(Module.FS.readFile('/save/' + name));
        } catch (e) {
          files[name] = null;  // no such file
        }
      }
      localStorage.setItem(kSnapshot, JSON.stringify({ time: Date.now(), files }));
    } catch (e) {
      console.warn('zandorix: no snapshot of the saved game could be kept', e);
    }
  }

  // Before the game starts: a snapshot newer than the last finished copy replaces its files.
  function restoreSnapshot() {
    let snap = null;
    try {
      snap = JSON.parse(localStorage.getItem(kSnapshot) || 'null');
    } catch (e) {
      console.warn('zandorix: an unreadable snapshot of the saved game was left aside', e);
      try { localStorage.removeItem(kSnapshot); } catch (e2) { /* nothing to clean */ }
      return;
    }
    if (!snap || typeof snap.time !== 'number' || !snap.files) return;
    const copied = Number(localStorage.getItem(kCopied) || 0);
    if (!(snap.time > copied)) return;
    try {
      const files = kFiles.map((name) => [name, typeof snap.files[name] === 'string' ? fromBase64(snap.files[name]) : null]);
      for (const [name, bytes] of files) {
        const path = '/save/' + name;
        if (bytes) {
          Module.FS.writeFile(path, bytes);
        } else {
          try { Module.FS.unlink(path); } catch (e) { /* not there */ }
        }
      }
      console.log('zandorix: the saved game is taken from the snapshot made when the page was last left');
    } catch (e) {
      console.warn('zandorix: the snapshot of the saved game could not be read; the copy in IndexedDB is used', e);
    }
  }

  function saveNow() {
    if (!hooks.running) return;
    Module._zandorix_save_now();
    takeSnapshot();
  }
  document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') saveNow(); });
  window.addEventListener('pagehide', saveNow);

  // Sound starts after the first touch, click or key (browsers keep it silent before).
  function wakeSound() {
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
  }
  for (const type of ['pointerdown', 'touchend', 'keydown'])
    document.addEventListener(type, wakeSound, { capture: true, passive: true });

  function startGame() {
    const args = ['--data-dir', '/save'];
    if (query.get('guide') === '0') args.push('--guide-done');
    const renderer = query.get('renderer');
    if (renderer === 'software' || renderer === 'accelerated') args.push('--renderer', renderer);
    window.Module = {
      canvas,
      arguments: args,
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      preRun: [() => {
        const FS = Module.FS;
        FS.mkdir('/save');
        FS.mount(FS.filesystems.IDBFS, {}, '/save');
        Module.addRunDependency('saved-game');
        FS.syncfs(true, (err) => {
          if (err) console.warn('zandorix: no saved game could be read from the browser storage', err);
          restoreSnapshot();
          Module.removeRunDependency('saved-game');
        });
      }],
      onRuntimeInitialized: () => { hooks.running = true; },
      zandorixFirstFrame: () => {
        hooks.firstFrameMs = performance.now();
        loading.hidden = true;
      },
      zandorixKeepSave: keepSave,
      zandorixStopped: (why) => {
        hooks.running = false;
        show('stopped', 'The game stopped: ' + why);
      },
      onAbort: (what) => {
        hooks.running = false;
        show('stopped', 'The game stopped: ' + what);
      },
    };
    const script = document.createElement('script');
    script.src = 'zandorix.js';
    script.onerror = () => show('stopped', 'The game could not be loaded.');
    document.body.appendChild(script);
  }

  function refuse() {
    console.warn('zandorix: already open in another tab of this browser');
    show('refused', 'Zandorix is already open in another tab. Close it there, then reload this page. ' +
         '/ Zandorix уже открыт в другой вкладке. Закройте его там и обновите страницу.');
  }

  // One tab at a time plays (as one copy of the game on the desktop): the tab that holds the
  // lock plays until it is closed. A reload may find its own old page still letting go: it
  // waits a moment before it refuses.
  if (navigator.locks && navigator.locks.request) {
    const ask = new AbortController();
    const patience = setTimeout(() => ask.abort(), 1500);
    navigator.locks.request('zandorix-game', { signal: ask.signal }, () => {
      clearTimeout(patience);
      startGame();
      return new Promise(() => {});  // held for the page's life
    }).catch((e) => {
      if (e && e.name === 'AbortError') refuse();
      else console.warn('zandorix: cannot take the tab lock', e);
    });
  } else {
    // Without Web Locks: ask the other tabs over a channel whether one plays.
    const channel = new BroadcastChannel('zandorix-game');
    let playing = false, refused = false;
    channel.onmessage = (e) => {
      if (e.data === 'who-plays' && playing) channel.postMessage('i-play');
      if (e.data === 'i-play' && !playing && !refused) { refused = true; refuse(); }
    };
    channel.postMessage('who-plays');
    setTimeout(() => { if (!refused) { playing = true; startGame(); } }, 300);
  }
})();
