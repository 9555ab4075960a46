// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The page's side of the program, inside flitcatch.js (emcc --pre-js). It
// runs on the page's own thread only; the program's threads are workers
// that load the same file. web/loader.js has fetched menu.pack, the
// starting language's pack (and any recording to replay) before this runs,
// puts rest.pack in Module.fcPacks when it arrives, and fetches any other
// pack the program asks for (Module.fcFetchPack).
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
    // The browser's language stands where the desktop's LANG does: the flag's
    // saved choice and ?lang= (passed as --language) rank above it.
    if (page.browserLanguage !== undefined) ENV['LANG'] = page.browserLanguage || 'C.UTF-8';
    if (page.recording) {
      FS.mkdirTree('/recordings');
      FS.writeFile('/recordings/' + page.recording.name + '.rec', new Uint8Array(page.recording.bytes));
    }
  });

  // The packs into the places the program makes for them
  // (platform/web_packs.cpp); each place's state word says when its pack is
  // there (1) or lost (2). Module.fcPacks holds what the page has downloaded
  // (null once handed over, or when its download failed); a pack the page
  // has not asked for yet is fetched when the program first wants it.
  const packTargets = new Map();  // name -> { at, size, state }
  const packDeliver = (name) => {
    const target = packTargets.get(name);
    const packs = Module['fcPacks'];
    if (!target || !(name in packs)) return;
    const bytes = packs[name];
    if (bytes === undefined) return;  // still downloading
    packTargets.delete(name);
    const { at, size, state } = target;
    if (bytes && bytes.byteLength === size) {
      HEAPU8.set(new Uint8Array(bytes), at);
      packs[name] = null;  // the program's copy is the one read
      Atomics.store(HEAP32, state >> 2, 1);
    } else {
      Atomics.store(HEAP32, state >> 2, 2);
    }
    Atomics.notify(HEAP32, state >> 2);
  };
  // Whether the page has, or is downloading, that pack.
  Module['fcPackFetching'] = (name) => name in Module['fcPacks'];
  Module['fcPackInto'] = (name, at, size, state) => {
    packTargets.set(name, { at, size, state });
    if (!Module['fcPackFetching'](name)) Module['fcFetchPack'](name);
    packDeliver(name);
  };
  Module['fcPackArrived'] = packDeliver;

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
