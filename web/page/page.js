// The page around hamlet: checks the browser can play, makes sure one tab plays at a time,
// shows the download's progress, brings the save in from the browser's storage and writes
// it back after every save, turns the address's parameters into the game's flags, and tells
// the game when the page is hidden.
//
// Address parameters: ?autoplay (the bot plays) &seed=N &speed=N (simulated frames per drawn
// frame, 1 to 32) ?debug-panel (the testers' panel) &dpr=N (the pixel ratio's cap, default 2)
// &frames=N (stop after N frames).
'use strict';

(function () {
  const params = new URLSearchParams(location.search);
  const loading = document.getElementById('loading');
  const progress = document.getElementById('progress');
  const statusLine = document.getElementById('status');
  const canvas = document.getElementById('canvas');
  const DATA_DIR = '/data';
  const LOCK_NAME = 'hamlet-save';

  // A message over the page; with `again`, a button that starts the game again.
  function showMessage(text, again) {
    loading.hidden = true;
    document.getElementById('message-text').textContent = text;
    const button = document.getElementById('message-button');
    button.hidden = !again;
    button.onclick = () => location.reload();
    document.getElementById('message').hidden = false;
  }

  // The game needs WebGL 2 (OpenGL ES 3.0). A browser without it has no such interface; one
  // that has it may still refuse a context (a blocked graphics driver): that is found when
  // the game makes its own, which a first start would otherwise pay twice for (a throwaway
  // context costs a cold start some 300 ms).
  const noWebGl2 = 'hamlet needs WebGL 2, which this browser does not offer. Try an ' +
                   'up-to-date Chrome, Firefox or Safari, or turn on hardware acceleration.';
  function hasWebGl2Interface() {
    return typeof WebGL2RenderingContext !== 'undefined';
  }
  function canMakeWebGl2() {
    try {
      return !!document.createElement('canvas').getContext('webgl2');
    } catch (e) {
      return false;
    }
  }

  // One tab plays at a time: two would write over each other's save. The Web Locks API holds
  // the lock for as long as the tab lives; where it is missing (a page served without a
  // secure origin), a heartbeat in local storage stands in for it.
  function takeLock(start) {
    if (navigator.locks && navigator.locks.request) {
      navigator.locks.request(LOCK_NAME, { ifAvailable: true }, (lock) => {
        if (!lock) {
          refuseSecondTab();
          return undefined;
        }
        start();
        return new Promise(() => {});  // held until the tab closes
      });
      return;
    }
    const key = 'hamlet.playingTab';
    const me = Math.random().toString(36).slice(2);
    const now = () => Date.now();
    let held = null;
    try {
      held = JSON.parse(localStorage.getItem(key) || 'null');
    } catch (e) {
      held = null;
    }
    if (held && held.id !== me && now() - held.time < 3000) {
      refuseSecondTab();
      return;
    }
    const beat = () => localStorage.setItem(key, JSON.stringify({ id: me, time: now() }));
    beat();
    setInterval(beat, 1000);
    addEventListener('pagehide', () => localStorage.removeItem(key));
    start();
  }

  function refuseSecondTab() {
    showMessage('hamlet is already open in another tab. Play on there, or close it and ' +
                'tap below to play here.', true);
    document.getElementById('message-button').textContent = 'Play here';
  }

  // The pixel ratio the canvas is drawn at: the device's, capped where frames would stop
  // being smooth (a phone at 3x has nine pixels a point to fill).
  const pixelRatioCap = Math.max(1, Number(params.get('dpr')) || 2);
  function pixelRatio() {
    return Math.min(window.devicePixelRatio || 1, pixelRatioCap);
  }

  // The safe area's insets in the canvas's pixels, from CSS env(safe-area-inset-*).
  function safeArea() {
    const style = getComputedStyle(document.getElementById('safe-area-probe'));
    const ratio = pixelRatio();
    return ['paddingLeft', 'paddingTop', 'paddingRight', 'paddingBottom'].map(
      (side) => Math.round((parseFloat(style[side]) || 0) * ratio));
  }

  // The game's flags from the address.
  function gameArguments() {
    const args = ['--content', '/content', '--data-dir', DATA_DIR, '--gl', 'es',
                  '--window', innerWidth + 'x' + innerHeight,
                  '--safe-area', safeArea().join(',')];
    if (params.has('autoplay')) args.push('--autoplay');
    if (params.has('debug-panel')) args.push('--debug-panel');
    for (const name of ['seed', 'speed', 'frames']) {
      const value = params.get(name);
      if (value !== null && /^\d+$/.test(value)) args.push('--' + name, value);
    }
    return args;
  }

  // --- The download's progress ---
  let build = { version: '', files: {} };
  const received = {};
  function showProgress(name, bytes) {
    received[name] = bytes;
    const total = (build.files['hamlet.wasm'] || 0) + (build.files['hamlet.data'] || 0);
    const got = (received['hamlet.wasm'] || 0) + (received['hamlet.data'] || 0);
    const share = total > 0 ? Math.min(1, got / total) : 0;
    progress.style.width = (share * 100).toFixed(1) + '%';
    loading.setAttribute('aria-valuenow', String(Math.round(share * 100)));
    statusLine.textContent = share < 1 ? 'Loading… ' + Math.round(share * 100) + '%'
                                       : 'Starting…';
  }

  // The downloads start at once: the program (compiled as it arrives, by itself, so that the
  // compiling overlaps the rest) and the content here, the script that starts them from the
  // page's preload. The browser's own response goes to the compiler, for a browser that keeps
  // compiled programs; a copy of each stream counts the bytes for the progress bar.
  function checked(name, response) {
    if (!response.ok) throw new Error(name + ': ' + response.status);
    const reader = response.clone().body.getReader();
    let bytes = 0;
    const count = () => reader.read().then(({ done, value }) => {
      if (done) return undefined;
      bytes += value.byteLength;
      showProgress(name, bytes);
      return count();
    });
    count().catch(() => {});
    return response;
  }
  const downloads = {
    program: fetch('hamlet.wasm').then((r) => WebAssembly.compileStreaming(checked('hamlet.wasm', r))),
    content: fetch('hamlet.data').then((r) => checked('hamlet.data', r).arrayBuffer()),
  };
  // Each download's end is marked on the page's timeline (performance.getEntriesByType('mark')).
  for (const [name, download] of Object.entries(downloads)) {
    download.then(() => performance.mark('hamlet ' + name), () => {});
  }
  function cannotLoad(error) {
    showMessage('hamlet could not be loaded (' + error.message + '). Check the ' +
                'connection and try again.', true);
  }
  function instantiateWasm(imports, done) {
    downloads.program.then((module) => WebAssembly.instantiate(module, imports).then(
      (instance) => done(instance, module))).catch(cannotLoad);
    return {};
  }

  // --- The save: in IndexedDB, read before the game starts, written after every save ---
  let syncing = false;
  let again = false;
  function persist() {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, (error) => {
      syncing = false;
      if (error) console.error('hamlet: the save could not be written to the browser: ' + error);
      if (again) {
        again = false;
        persist();
      }
    });
  }

  // Runs as soon as the script has run, so the save is read from IndexedDB while the program
  // is still being compiled.
  function mountSave() {
    FS.mkdir(DATA_DIR);
    FS.mount(IDBFS, {}, DATA_DIR);
    addRunDependency('save');
    FS.syncfs(true, (error) => {
      if (error) console.error('hamlet: the save could not be read from the browser: ' + error);
      performance.mark('hamlet save read');
      removeRunDependency('save');
    });
  }

  let started = false;
  function start() {
    window.Module = {
      canvas,
      arguments: gameArguments(),
      instantiateWasm,
      preInit: [mountSave],
      // The game's log, each line at its level ("[info] ...", "[warning] ...", "[error] ...";
      // "hamlet: ..." is why the run stopped).
      print: (text) => console.log(text),
      printErr: (text) => {
        if (/^\[info\]/.test(text)) console.info(text);
        else if (/^\[warning\]/.test(text)) console.warn(text);
        else console.error(text);
      },
      // The content arrived before the script runs (see start below).
      getPreloadedPackage: () => content,
      hamletPixelRatio: pixelRatio,
      hamletSaved: persist,
      hamletDrawn: () => setTimeout(keepForOffline, 0),
      onRuntimeInitialized: () => performance.mark('hamlet main'),
      hamletStarted: () => {
        started = true;
        loading.hidden = true;
        canvas.focus();
      },
      hamletEnded: (code) => {
        persist();
        if (code !== 0 && !started && !canMakeWebGl2()) {
          showMessage(noWebGl2, false);
          return;
        }
        showMessage(code === 0 ? 'Thanks for playing hamlet. Your progress is saved.'
                               : 'hamlet stopped (' + code + '). Your progress up to the ' +
                                 'last save is kept.', true);
      },
      onAbort: (what) => showMessage('hamlet stopped: ' + what, true),
    };
    // The run's report, as --report prints it, at this moment.
    window.hamletReport = async () => {
      if (!started || !Module._hamlet_report) return null;
      return JSON.parse(UTF8ToString(Module._hamlet_report()));
    };
    // A hidden page gets no frames: the game pauses and saves at once.
    document.addEventListener('visibilitychange', () => {
      if (Module._hamlet_page_hidden) Module._hamlet_page_hidden(document.hidden ? 1 : 0);
      if (document.hidden) persist();
    });
    addEventListener('pagehide', () => {
      if (Module._hamlet_page_hidden) Module._hamlet_page_hidden(1);
    });
    // Rotations and resizes move the safe area; the canvas follows by itself.
    addEventListener('resize', () => {
      if (Module._hamlet_set_safe_area) Module._hamlet_set_safe_area(...safeArea());
    });
    // The script runs once the content is here: it hands the content to the file system at
    // once instead of asking for it again. It is the page's preload (index.html) and a script
    // of its own, not text run inline, so that a later start takes its compiled code from the
    // offline cache instead of compiling it again.
    let content = null;
    downloads.content.then((data) => {
      content = data;
      const script = document.createElement('script');
      script.src = 'hamlet.js';
      script.onload = () => performance.mark('hamlet script');
      script.onerror = () => cannotLoad(new Error('hamlet.js'));
      document.body.appendChild(script);
    }).catch(cannotLoad);
  }

  // Plays offline after the first visit; a new build is fetched when one is served. The worker
  // is registered once the game has drawn, so that a first visit's downloads do not share
  // the line with the worker's copies (which then come from the browser's cache).
  function keepForOffline() {
    if (!('serviceWorker' in navigator) || params.has('no-offline')) return;
    navigator.serviceWorker.register('sw.js').catch((error) => {
      console.warn('hamlet: no offline play: ' + error.message);
    });
  }

  if (!hasWebGl2Interface()) {
    showMessage(noWebGl2, false);
    return;
  }
  // The sizes for the progress bar arrive while the game starts loading.
  fetch('build.json').then((r) => (r.ok ? r.json() : build)).catch(() => build).then((b) => {
    build = b;
  });
  takeLock(start);
})();
