// The page around the game: the files fetched with a progress bar, one tab at a time, the
// saved game kept in IndexedDB (or in memory where the browser keeps nothing), the site kept
// by a service worker for offline starts, the page held still under the finger, and the hooks
// window.zandorix.
(function () {
  'use strict';

  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const progress = document.getElementById('progress');
  const query = new URLSearchParams(location.search);
  // What the page loads, with sizes (written by scripts/web-site.py; null in an unbuilt page).
  const site = JSON.parse(document.getElementById('site').textContent) || {
    load: { 'zandorix.js': 0, 'zandorix.wasm': 0, 'zandorix.data': 0 },
    late: [],
  };

  function show(id, text) {
    const el = document.getElementById(id);
    el.textContent = text;
    el.hidden = false;
    loading.hidden = true;
    progress.hidden = true;
  }

  // Local storage that may be blocked: reading or writing it then does nothing.
  const local = {
    get(key) {
      try {
        return localStorage.getItem(key);
      } catch (e) {
        return null;
      }
    },
    set(key, value) {
      try {
        localStorage.setItem(key, value);
        return true;
      } catch (e) {
        return false;
      }
    },
    remove(key) {
      try {
        localStorage.removeItem(key);
      } catch (e) {
        /* nothing kept there */
      }
    },
  };

  // Nothing on the page scrolls, zooms or opens a menu under the finger: every gesture is
  // the game's.
  const still = (e) => { if (e.cancelable) e.preventDefault(); };
  for (const type of ['touchstart', 'touchmove', 'touchend', 'gesturestart', 'gesturechange', 'dblclick'])
    document.addEventListener(type, still, { passive: false });
  document.addEventListener('wheel', (e) => { if (e.ctrlKey) still(e); }, { passive: false });

  // The hooks: read-only views of the running game.
  const hooks = {
    firstFrameMs: undefined,
    // performance.now() when the progress bar first moved, and whether the game plays without
    // lasting storage (progress not kept).
    progressMs: undefined,
    inMemory: false,
    // True once the service worker keeps the whole site (an offline start works from then on).
    offlineReady: false,
    // True once the tunes fetched after the first frame are in the game's files.
    lateLoaded: false,
    state() {
      if (!hooks.running) return null;
      return JSON.parse(Module.UTF8ToString(Module._zandorix_state()));
    },
    // In CSS pixels of the page, cut to the game's screen unless { whole: true } is given.
    rectOf(name, { whole = false } = {}) {
      if (!hooks.running) return null;
      const text = Module.ccall('zandorix_rect_of', 'number', ['string', 'number'], [String(name), whole ? 1 : 0]);
      const r = JSON.parse(Module.UTF8ToString(text));
      if (!r) return null;
      const c = canvas.getBoundingClientRect();
      return { x: c.left + r.x, y: c.top + r.y, width: r.width, height: r.height };
    },
    // The characters of the game's texts (both languages) that the fonts lack; extra texts to
    // check may be given.
    missingGlyphs(extra) {
      if (!hooks.running) return null;
      const text = Module.ccall('zandorix_missing_glyphs', 'number', ['string'], [JSON.stringify(extra || [])]);
      return JSON.parse(Module.UTF8ToString(text));
    },
    // Draws the last frame again, whole, into the canvas at once (no game frame runs), so that
    // a test can compare it with what the canvas kept.
    redrawWhole() {
      if (hooks.running) Module._zandorix_redraw_whole();
    },
    // Switches the page's own layers (the backdrop behind the canvas, what keeps changing
    // lifted over it) on or off; the frame is drawn again at once, whole. state().layers says
    // what they show; pageLayers whether they are on the page now.
    layers(on) {
      if (hooks.running) Module._zandorix_layers(on ? 1 : 0);
    },
    pageLayers: false,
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
    if (!hooks.running || hooks.inMemory) return;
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
          local.set(kCopied, String(began));
          const snap = JSON.parse(local.get(kSnapshot) || 'null');
          if (snap && snap.time <= began) local.remove(kSnapshot);
        } catch (e) { /* an unreadable snapshot: the copies alone keep the game */ }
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
    if (hooks.inMemory) return;
    try {
      const files = {};
      for (const name of kFiles) {
        try {
          files[name] = toBase64(Module.FS.readFile('/save/' + name));
        } catch (e) {
          files[name] = null;  // no such file
        }
      }
      if (!local.set(kSnapshot, JSON.stringify({ time: Date.now(), files }))) throw new Error('localStorage refused it');
    } catch (e) {
      console.warn('zandorix: no snapshot of the saved game could be kept', e);
    }
  }

  // Before the game starts: a snapshot newer than the last finished copy replaces its files.
  function restoreSnapshot() {
    let snap = null;
    try {
      snap = JSON.parse(local.get(kSnapshot) || 'null');
    } catch (e) {
      console.warn('zandorix: an unreadable snapshot of the saved game was left aside', e);
      local.remove(kSnapshot);
      return;
    }
    if (!snap || typeof snap.time !== 'number' || !snap.files) return;
    const copied = Number(local.get(kCopied) || 0);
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
      console.info('zandorix: the saved game is taken from the snapshot made when the page was last left');
    } catch (e) {
      console.warn('zandorix: the snapshot of the saved game could not be read; the copy in IndexedDB is used', e);
    }
  }

  function saveNow() {
    if (!hooks.running) return;
    Module._zandorix_save_now();
    takeSnapshot();
  }
  // A hidden page runs no frames, as a minimised window on the desktop. The game hears of it as
  // the window losing its focus, and of coming back as the window getting it again, whether the
  // browser tells the focus itself or not (a phone's browser often does not): the blur and focus
  // go through SDL, which tells the game of a change only once.
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') {
      saveNow();
      window.dispatchEvent(new FocusEvent('blur'));
    } else {
      window.dispatchEvent(new FocusEvent('focus'));
    }
  });
  window.addEventListener('pagehide', saveNow);

  // Sound starts after the first touch, click or key (browsers keep it silent before).
  function wakeSound() {
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
  }
  for (const type of ['pointerdown', 'touchend', 'keydown'])
    document.addEventListener(type, wakeSound, { capture: true, passive: true });

  // ---- Fetching the game ---------------------------------------------------------------
  // The three files are fetched at once, before the tab lock is even asked for, and the bar
  // moves with the bytes as they arrive.
  const total = Object.values(site.load).reduce((a, b) => a + b, 0);
  const received = {};
  const bar = document.getElementById('bar');
  function moved(name, bytes) {
    received[name] = bytes;
    const sum = Object.values(received).reduce((a, b) => a + b, 0);
    if (sum > 0 && hooks.progressMs === undefined) hooks.progressMs = performance.now();
    bar.style.width = `${total > 0 ? Math.min(100, (100 * sum) / total) : 0}%`;
  }
  async function fetchWithProgress(name) {
    const response = await fetch(name);
    if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
    if (!response.body || !response.body.getReader) {
      const whole = await response.arrayBuffer();
      moved(name, whole.byteLength);
      return whole;
    }
    const reader = response.body.getReader();
    const parts = [];
    let bytes = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      bytes += value.length;
      moved(name, bytes);
    }
    const whole = new Uint8Array(bytes);
    let at = 0;
    for (const p of parts) {
      whole.set(p, at);
      at += p.length;
    }
    return whole.buffer;
  }
  // The first of the game's files that is not the one this page was made with (by its SHA-256),
  // or null. Over plain http the browser has no digest to offer, and nothing is checked.
  async function wrongFile(loaded) {
    if (!site.sums || !(window.crypto && crypto.subtle)) return null;
    const names = Object.keys(site.sums);
    const seen = await Promise.all(names.map((name) => crypto.subtle.digest('SHA-256', loaded[name])));
    const hex = (b) => [...new Uint8Array(b)].map((x) => x.toString(16).padStart(2, '0')).join('');
    return names.find((name, i) => hex(seen[i]) !== site.sums[name]) || null;
  }
  let files = null;
  function fetchGame() {
    if (!files) files = Promise.all(Object.keys(site.load).map((name) => fetchWithProgress(name).then((b) => [name, b])));
    return files.then((list) => Object.fromEntries(list));
  }

  // After the first frame: the tunes, put where the game looks for them; the game is told
  // when they are there (music asked for before plays from then on).
  async function fetchLate() {
    try {
      for (const file of site.late) {
        const response = await fetch(file.url);
        if (!response.ok) throw new Error(`${file.url}: HTTP ${response.status}`);
        Module.FS.writeFile(file.path, new Uint8Array(await response.arrayBuffer()));
      }
      if (site.late.length) Module._zandorix_clips_arrived();
      hooks.lateLoaded = true;
    } catch (e) {
      console.warn('zandorix: the music could not be fetched; the game plays without it', e);
    }
  }

  // ---- The site kept for offline starts ------------------------------------------------
  // Service workers need https or localhost; over plain http the game plays online only.
  const workers = 'serviceWorker' in navigator && window.isSecureContext ? navigator.serviceWorker : null;
  // At the start, before anything is fetched: a new version that has been fetched whole and
  // waits takes over, and the page starts again with it.
  async function takeNewVersion() {
    if (!workers) return false;
    let registration;
    try {
      registration = await workers.getRegistration();
    } catch (e) {
      return false;
    }
    if (!registration || !registration.waiting || !workers.controller) return false;
    const changed = new Promise((resolve) => {
      workers.addEventListener('controllerchange', () => resolve(true), { once: true });
      setTimeout(() => resolve(false), 10000);
    });
    registration.waiting.postMessage('take-over');
    if (!(await changed)) return false;
    location.reload();
    return true;
  }
  // After the first frame, so that it takes nothing from the first load. A site kept already
  // asks at the player's first touch (browsers look for a new service worker at once only when
  // the player acts) whether the server has a newer version: that one is fetched whole beside
  // this one and taken at the next start. The browser also looks by itself when the page is left.
  function keepSite() {
    if (!workers) return;
    const kept = !!workers.controller;
    (kept ? Promise.resolve() : workers.register('sw.js'))
      .then(() => workers.ready)
      .then(() => {
        hooks.offlineReady = true;
      })
      .catch((e) => console.warn('zandorix: the site cannot be kept for playing offline', e));
    if (kept) document.addEventListener('pointerdown', lookForNewVersion, { once: true, capture: true, passive: true });
  }
  function lookForNewVersion() {
    workers
      .getRegistration()
      .then((registration) => registration && registration.update())
      .catch((e) => console.info('zandorix: no newer version of the site could be looked for', e));
  }

  // ---- Storage -------------------------------------------------------------------------
  // Whether IndexedDB opens at all: a browser with site storage blocked refuses it (or lacks it).
  function indexedDbWorks() {
    return new Promise((resolve) => {
      let open;
      try {
        if (!window.indexedDB) return resolve(false);
        open = indexedDB.open('zandorix-probe');
      } catch (e) {
        return resolve(false);
      }
      const timer = setTimeout(() => resolve(false), 3000);
      open.onsuccess = () => {
        clearTimeout(timer);
        try {
          open.result.close();
        } catch (e) {
          /* closed already */
        }
        resolve(true);
      };
      open.onerror = open.onblocked = () => {
        clearTimeout(timer);
        resolve(false);
      };
    });
  }

  function playInMemory() {
    hooks.inMemory = true;
    const line = document.getElementById('memory');
    line.textContent =
      'This browser keeps no site data here: you can play, but your progress will not be kept. / ' +
      'Браузер не хранит данные сайта: играть можно, но прогресс не сохранится.';
    line.hidden = false;
    console.warn('zandorix: no site storage: the game plays in memory and its progress will not be kept');
  }

  // ---- Install -------------------------------------------------------------------------
  // Where the browser offers to install the game, the settings show a button for it (below the
  // settings popup's panel, which the game draws).
  const install = document.getElementById('install');
  let offer = null;
  window.addEventListener('beforeinstallprompt', (e) => {
    e.preventDefault();
    offer = e;
  });
  window.addEventListener('appinstalled', () => {
    offer = null;
    install.hidden = true;
  });
  install.addEventListener('click', async () => {
    if (!offer) return;
    const asked = offer;
    offer = null;
    install.hidden = true;
    try {
      await asked.prompt();
      await asked.userChoice;
    } catch (e) {
      console.warn('zandorix: the browser did not install the game', e);
    }
  });
  function placeInstall() {
    let where = null;
    if (offer && hooks.running) {
      const open = (hooks.state() || {}).openPanels || [];
      if (open.includes('PopupSettings(Clone)')) where = hooks.rectOf('PopupSettings(Clone)/Panel');
    }
    if (!where) {
      install.hidden = true;
    } else {
      const ru = (hooks.state() || {}).language === 'RU';
      install.textContent = ru ? 'Установить игру' : 'Install the game';
      install.style.left = `${where.x + where.width / 2}px`;
      install.style.top = `${where.y + where.height + 12}px`;
      install.hidden = false;
    }
  }

  // ---- The page's own layers ------------------------------------------------------------
  // Where the canvas is WebGL's, keeps its pixels and is see-through, the game leaves two
  // things to the page, which the browser's compositor moves without the canvas drawing a
  // frame: the swaying backdrop, shown behind the canvas (the very pixels the canvas would
  // copy, in a canvas of its own), and the objects that keep changing (the dial's handle),
  // lifted over it as elements, in drawing order. Both boxes are laid out in the canvas's own
  // pixels and cut to the game's screen; the screen's own colour lies under the backdrop.
  const layers = (() => {
    let under = null, over = null, underScreen = null, overScreen = null, backdrop = null;
    let placed = '', backdropKey = '', backdropAt = '';
    const elements = new Map(); // the object's id -> { el, style }
    const pictures = new Map(); // a picture's file -> its blob URL
    function box(ground) {
      const outer = document.createElement('div');
      outer.style.cssText = 'position: fixed; pointer-events: none; transform-origin: 0 0; overflow: visible;';
      const inner = document.createElement('div');
      inner.style.cssText = `position: absolute; overflow: hidden;${ground ? ' background: rgb(16, 19, 28);' : ''}`;
      outer.appendChild(inner);
      return [outer, inner];
    }
    function make() {
      [under, underScreen] = box(true);
      [over, overScreen] = box(false);
      under.id = 'layer-under';
      over.id = 'layer-over';
      under.hidden = over.hidden = true;
      canvas.before(under);
      canvas.after(over);
      window.addEventListener('resize', () => { placed = ''; });
    }
    // Both boxes over the canvas, one unit a pixel of the canvas (the page's layout is asked
    // only when the canvas or the screen in it changed, or the page was resized).
    function place(m) {
      const key = `${m.canvas},${m.screen}`;
      if (key === placed) return;
      placed = key;
      const c = canvas.getBoundingClientRect();
      const [w, h] = m.canvas, [sx, sy, sw, sh] = m.screen;
      for (const [outer, inner] of [[under, underScreen], [over, overScreen]]) {
        Object.assign(outer.style, { left: `${c.left}px`, top: `${c.top}px`, width: `${w}px`, height: `${h}px`,
                                     transform: `scale(${c.width / w}, ${c.height / h})` });
        Object.assign(inner.style, { left: `${sx}px`, top: `${sy}px`, width: `${sw}px`, height: `${sh}px` });
      }
    }
    function picture(file) {
      if (!pictures.has(file)) {
        let url = '';
        try {
          url = URL.createObjectURL(new Blob([Module.FS.readFile(file)], { type: 'image/png' }));
        } catch (e) {
          console.warn('zandorix: a picture could not be read for the page', file, e);
        }
        pictures.set(file, url);
      }
      return pictures.get(file);
    }
    function lift(list, screen) {
      const keep = new Set();
      let before = null;
      for (let k = list.length - 1; k >= 0; --k) {
        const e = list[k];
        keep.add(e.i);
        let known = elements.get(e.i);
        const kind = e.s ? 'IMG' : 'DIV';
        if (!known || known.el.tagName !== kind) {
          if (known) known.el.remove();
          const el = document.createElement(kind);
          el.style.cssText = 'position: absolute; left: 0; top: 0; will-change: transform; transform-origin: 0 0;';
          if (e.s) {
            el.src = picture(e.s);
            el.alt = '';
          }
          known = { el, look: '', at: '' };
          elements.set(e.i, known);
        }
        // Its look apart from its place: a new look has the browser paint the element again, a
        // new place only moves what it painted.
        const look = `${e.ow},${e.oh},${e.r},${e.c},${e.a}`;
        if (look !== known.look) {
          known.look = look;
          Object.assign(known.el.style, { width: `${e.ow}px`, height: `${e.oh}px` });
          if (e.s) known.el.style.opacity = String(e.a);
          else Object.assign(known.el.style, { borderRadius: `${e.r}px`, background: e.c });
        }
        // Turned about its centre, its own size scaled to the pixels the canvas would cover
        // (upright ones; turned ones keep their size), its top left corner where the canvas puts it.
        const sx = e.w / e.ow, sy = e.h / e.oh;
        const scale = sx === 1 && sy === 1 ? '' : ` scale(${sx}, ${sy})`;
        const turn = e.t ? ` translate(${e.ow / 2}px, ${e.oh / 2}px) rotate(${-e.t}deg) translate(${-e.ow / 2}px, ${-e.oh / 2}px)` : '';
        const at = `translate(${e.x - screen[0]}px, ${e.y - screen[1]}px)${scale}${turn}`;
        if (at !== known.at) {
          known.at = at;
          known.el.style.transform = at;
        }
        // In drawing order: each before the one drawn after it.
        if (known.el.parentNode !== overScreen || known.el.nextSibling !== before) overScreen.insertBefore(known.el, before);
        before = known.el;
      }
      for (const [id, known] of elements)
        if (!keep.has(id)) {
          known.el.remove();
          elements.delete(id);
        }
    }
    return {
      // What the game leaves to the page this frame (only sent when it differs from the last).
      update(text) {
        const m = JSON.parse(text);
        if (!under) make();
        const shown = !m.off && !m.hidden;
        if (hooks.pageLayers !== shown) {
          under.hidden = over.hidden = !shown;
          hooks.pageLayers = shown;
        }
        if (m.off) lift([], [0, 0]);
        if (!shown) return;
        place(m);
        const b = m.backdrop;
        if (backdrop) backdrop.hidden = !b || b.key !== backdropKey;
        if (b && backdrop) {
          const at = `translate(${b.x - m.screen[0]}px, ${b.y - m.screen[1]}px)`;
          if (at !== backdropAt) {
            backdropAt = at;
            backdrop.style.transform = at;
          }
        }
        lift(m.lifted, m.screen);
      },
      // The backdrop's pixels, stretched to the size it shows (red, green, blue, alpha bytes).
      backdrop(key, bytes, w, h, pitch) {
        if (!under) make();
        if (!backdrop) {
          backdrop = document.createElement('canvas');
          backdrop.style.cssText = 'position: absolute; left: 0; top: 0; will-change: transform;';
          underScreen.appendChild(backdrop);
        }
        backdrop.width = w;
        backdrop.height = h;
        const image = new ImageData(w, h);
        for (let y = 0; y < h; ++y) image.data.set(bytes.subarray(y * pitch, y * pitch + w * 4), y * w * 4);
        // Opaque: what lies under it (the screen's colour) is not composed where it lies.
        backdrop.getContext('2d', { alpha: false }).putImageData(image, 0, 0);
        backdropKey = key;
        backdropAt = '';
      },
    };
  })();

  // ---- The game ------------------------------------------------------------------------
  // The game's log lines come as "[info] ...", "[warning] ..." and "[error] ..." on its error
  // output: each goes to the console at its own level.
  function logLine(text) {
    const m = /^\[(info|warning|error)\] /.exec(text);
    if (!m) console.warn(text);
    else if (m[1] === 'info') console.info(text);
    else if (m[1] === 'warning') console.warn(text);
    else console.error(text);
  }

  // The game's logical screen: 1080 wide and as tall as the canvas's shape (the page less any
  // notch), so a tall phone is filled rather than letterboxed (at least the scene's own 1920, at
  // most 2560; a canvas wider than 9:16, or in landscape, keeps 1920). Taken once, at the start.
  function screenArgs() {
    const box = canvas.getBoundingClientRect();
    const w = box.width, h = box.height;
    if (!(w > 0 && h > 0)) return [];
    const tall = Math.min(2560, Math.max(1920, Math.round((1080 * h) / w)));
    return tall > 1920 ? ['--screen', `1080x${tall}`] : [];
  }

  async function startGame() {
    const args = ['--data-dir', '/save', ...screenArgs()];
    if (query.get('guide') === '0') args.push('--guide-done');
    const renderer = query.get('renderer');
    if (renderer === 'software' || renderer === 'accelerated') args.push('--renderer', renderer);
    // ?layers=0: the canvas draws everything itself, opaque, as before the page had layers.
    const pageLayers = query.get('layers') !== '0';
    if (!pageLayers) args.push('--no-page-layers');
    const [loaded, lasting] = await Promise.all([fetchGame(), indexedDbWorks()]);
    // Files of two versions never run together: a new version that took over while these were
    // fetched, or a server updated half-way, is caught here and the page starts again, once,
    // with what is there now.
    const wrong = await wrongFile(loaded);
    const again = !!(history.state && history.state.zandorixAgain);
    if (wrong && !again) {
      history.replaceState({ ...history.state, zandorixAgain: true }, '');
      location.reload();
      return;
    }
    if (again) history.replaceState({ ...history.state, zandorixAgain: false }, '');
    if (wrong) {
      show('stopped', `The game could not be loaded: ${wrong} is not the file of this version of the site. Reload the page.`);
      return;
    }
    if (!lasting) playInMemory();
    // The canvas keeps what was drawn until it is drawn again: a frame where nothing changed
    // draws nothing, and one where a little changed draws only that. With the page's layers it
    // is see-through, its colours premultiplied (as SDL's blending over a clear canvas leaves
    // them), so that the backdrop behind it shows where it is left clear.
    const getContext = canvas.getContext.bind(canvas);
    const asked = pageLayers ? { preserveDrawingBuffer: true, alpha: true, premultipliedAlpha: true } : { preserveDrawingBuffer: true };
    canvas.getContext = (kind, attributes) =>
      getContext(kind, /^(webgl|experimental-webgl)/.test(kind) ? { ...attributes, ...asked } : attributes);
    window.Module = {
      canvas,
      arguments: args,
      wasmBinary: loaded['zandorix.wasm'],
      getPreloadedPackage: (name) => (name.endsWith('zandorix.data') ? loaded['zandorix.data'] : null),
      locateFile: (path) => new URL(path, location.href).href,
      print: (text) => console.info(text),
      printErr: logLine,
      preRun: [() => {
        const FS = Module.FS;
        FS.mkdir('/save');
        if (hooks.inMemory) return;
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
        progress.hidden = true;
        fetchLate();
        keepSite();
        // Looked at four times a second, and only while the browser offers installation.
        setInterval(() => {
          if (offer || !install.hidden) placeInstall();
        }, 250);
      },
      zandorixKeepSave: keepSave,
      zandorixLayers: (text) => layers.update(text),
      zandorixBackdrop: (key, bytes, w, h, pitch) => layers.backdrop(key, bytes, w, h, pitch),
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
    script.src = URL.createObjectURL(new Blob([loaded['zandorix.js']], { type: 'text/javascript' }));
    script.onerror = () => show('stopped', 'The game could not be loaded.');
    document.body.appendChild(script);
  }
  function start() {
    startGame().catch((e) => {
      console.error('zandorix: the game could not be loaded', e);
      show('stopped', 'The game could not be loaded: ' + (e && e.message ? e.message : e));
    });
  }

  function refuse() {
    console.warn('zandorix: already open in another tab of this browser');
    show('refused', 'Zandorix is already open in another tab. Close it there, then reload this page. ' +
         '/ Zandorix уже открыт в другой вкладке. Закройте его там и обновите страницу.');
  }

  // Without Web Locks (plain http, or site storage blocked): the other tabs are asked over a
  // channel whether one plays; without a channel either, the game just starts.
  function oneTabByChannel() {
    let channel;
    try {
      channel = new BroadcastChannel('zandorix-game');
    } catch (e) {
      start();
      return;
    }
    let playing = false, refused = false;
    channel.onmessage = (e) => {
      if (e.data === 'who-plays' && playing) channel.postMessage('i-play');
      if (e.data === 'i-play' && !playing && !refused) { refused = true; refuse(); }
    };
    channel.postMessage('who-plays');
    setTimeout(() => { if (!refused) { playing = true; start(); } }, 300);
  }

  // One tab at a time plays (as one copy of the game on the desktop): the tab that holds the
  // lock plays until it is closed. A reload may find its own old page still letting go: it
  // waits a moment before it refuses.
  function oneTab() {
    if (!(navigator.locks && navigator.locks.request)) {
      oneTabByChannel();
      return;
    }
    const ask = new AbortController();
    const patience = setTimeout(() => ask.abort(), 1500);
    let held = false;
    let asked;
    try {
      asked = navigator.locks.request('zandorix-game', { signal: ask.signal }, () => {
        held = true;
        clearTimeout(patience);
        start();
        return new Promise(() => {});  // held for the page's life
      });
    } catch (e) {
      asked = Promise.reject(e);
    }
    asked.catch((e) => {
      clearTimeout(patience);
      if (held) return;
      if (e && e.name === 'AbortError') refuse();
      else oneTabByChannel();  // the lock is refused (site storage blocked): as over plain http
    });
  }

  takeNewVersion().then((restarting) => {
    if (restarting) return;
    fetchGame().catch(() => { /* told when the game starts */ });
    oneTab();
  });
})();
