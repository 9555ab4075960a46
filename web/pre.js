// The page's side of the program, inside flitcatch.js (emcc --pre-js). It
// runs on the page's own thread only; the program's threads are workers
// that load the same file. web/loader.js has fetched menu.pack (and any
// recording to replay) before this runs, and puts rest.pack in Module.fcPacks
// when it arrives.
// (ENVIRONMENT_IS_PTHREAD is not set yet here; worker.js sets the Module's own.)
if (!Module['ENVIRONMENT_IS_PTHREAD'] && typeof window !== 'undefined') {
  Module['print'] = (text) => console.log(text);
  Module['printErr'] = (text) => console.warn(text);

  // The saves' folders, $HOME/.local/share and $HOME/.config, live in the
  // browser's IndexedDB: loaded before main, written back after each save.
  const home = '/home/web_user';
  let storageKept = true;
  let syncing = false;
  let syncAgain = false;
  const storageUnavailable = () => {
    if (!storageKept) return;
    storageKept = false;
    console.log('[page] storage unavailable');
    if (Module['fcNote']) Module['fcNote']('Scores and settings cannot be kept in this browser: they last until the page closes.');
  };
  Module['fcSyncSaves'] = () => {
    if (!storageKept) return;
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, (error) => {
      syncing = false;
      if (error) storageUnavailable();
      else if (syncAgain) {
        syncAgain = false;
        Module['fcSyncSaves']();
      }
    });
  };

  Module['preRun'] = [].concat(Module['preRun'] || [], () => {
    FS.mkdirTree(home);
    let mounted = false;
    try {
      if (typeof indexedDB === 'undefined') throw new Error('no IndexedDB');
      FS.mount(IDBFS, {}, home);
      mounted = true;
    } catch (e) {
      storageUnavailable();
    }
    if (mounted) {
      addRunDependency('fc-saves');
      FS.syncfs(true, (error) => {
        if (error) storageUnavailable();
        removeRunDependency('fc-saves');
      });
    }
    const page = Module['fcPage'] || {};
    if (page.trace) ENV['FLITCATCH_TRACE'] = '1';
    if (page.recording) {
      FS.mkdirTree('/recordings');
      FS.writeFile('/recordings/' + page.recording.name + '.rec', new Uint8Array(page.recording.bytes));
    }
  });

  // rest.pack into the place the program made for it (platform/web_packs.cpp);
  // the state word says when it is there (1) or lost (2).
  let restTarget = null;
  const restDeliver = () => {
    const rest = Module['fcPacks'] && Module['fcPacks'].rest;
    if (!restTarget || rest === undefined) return;
    const { at, size, state } = restTarget;
    restTarget = null;
    if (rest && rest.byteLength === size) {
      HEAPU8.set(new Uint8Array(rest), at);
      Module['fcPacks'].rest = null;  // the program's copy is the one read
      Atomics.store(HEAP32, state >> 2, 1);
    } else {
      Atomics.store(HEAP32, state >> 2, 2);
    }
    Atomics.notify(HEAP32, state >> 2);
  };
  Module['fcRestInto'] = (at, size, state) => {
    restTarget = { at, size, state };
    restDeliver();
  };
  Module['fcRestArrived'] = restDeliver;

  // The window loop sleeps on a word of its own (platform/web_loop_wait.cpp):
  // after each input event, once SDL's handlers have handed it over, the
  // loop is woken, and the word after it counts the events.
  const wakeLoop = () => {
    const word = Module['fcLoopWord'];
    if (!word) return;
    Atomics.add(HEAP32, (word >> 2) + 1, 1);
    Atomics.add(HEAP32, word >> 2, 1);
    Atomics.notify(HEAP32, word >> 2);
  };
  for (const type of ['keydown', 'keyup', 'mousemove', 'mousedown', 'mouseup', 'focus', 'blur',
                      'touchstart', 'touchend', 'wheel']) {
    window.addEventListener(type, () => setTimeout(wakeLoop, 0), true);
  }
  document.addEventListener('visibilitychange', () => setTimeout(wakeLoop, 0), true);

  // "[page] audio suspended" / "running" whenever SDL's AudioContext changes,
  // the first at its creation.
  const watchAudio = setInterval(() => {
    const context = Module['SDL2'] && Module['SDL2'].audioContext;
    if (!context) return;
    clearInterval(watchAudio);
    let said = '';
    const say = () => {
      if (context.state === said) return;
      said = context.state;
      console.log('[page] audio ' + context.state);
    };
    say();
    context.addEventListener('statechange', say);
  }, 50);

  Module['onExit'] = (status) => {
    if (Module['fcEnded']) Module['fcEnded'](status);
  };
  Module['onAbort'] = (what) => {
    if (Module['fcShowError']) Module['fcShowError']('Flitcatch', 'The game stopped: ' + what);
  };
}
