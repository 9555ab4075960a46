// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Flitcatch's page: makes the page cross-origin isolated (sw.js, when the
// host sends no isolation headers), downloads the program and menu.pack with
// a progress bar, starts the program (flitcatch.js, with web/pre.js inside),
// then downloads rest.pack while the menu shows. Chooses the language the
// game starts in and downloads its pack (lang-CODE.pack) with menu.pack; any
// other language's pack is downloaded when the game asks for it (the flag on
// the menu). Scales the canvas, switches fullscreen, and shows the end page.
// URL parameters: ?lang=CODE speaks that language (as --language does),
// ?timedemo=NAME and ?replay=NAME play recordings/NAME.rec, ?trace=1 turns on
// the "[fc]" console lines.
(() => {
  'use strict';
  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById('canvas');
  const progress = document.getElementById('progress');
  const bar = document.getElementById('progress-bar');
  const progressText = document.getElementById('progress-text');
  const note = document.getElementById('note');
  const error = document.getElementById('error');
  const thanks = document.getElementById('thanks');
  let smooth = false;

  const showError = (caption, text) => {
    error.textContent = caption + ': ' + text;
    error.hidden = false;
  };

  // ---- cross-origin isolation ----
  const isolate = async () => {
    if (self.crossOriginIsolated) return true;
    if (!('serviceWorker' in navigator)) return false;
    const reloaded = sessionStorage.getItem('fc-isolation-reload') === '1';
    try {
      await navigator.serviceWorker.register('sw.js');
      await navigator.serviceWorker.ready;
    } catch (e) {
      return false;
    }
    if (reloaded) return false;
    // The first page was served before the worker could add the headers.
    sessionStorage.setItem('fc-isolation-reload', '1');
    location.reload();
    return new Promise(() => {});
  };

  // ---- offline play (sw.js) ----
  // Every visit registers the worker that keeps the page for offline play,
  // on a host that sends the isolation headers too. A newer version it
  // fetches in the background is used once every page of this one is closed.
  const keepForOffline = async () => {
    if (!('serviceWorker' in navigator)) return;
    await navigator.serviceWorker.register('sw.js').catch(() => {});
  };

  // ---- downloads ----
  const downloads = new Map();  // name -> [received, total]
  const showProgress = () => {
    let got = 0, total = 0;
    for (const [received, size] of downloads.values()) {
      got += received;
      total += size;
    }
    const percent = total ? Math.min(100, Math.round((100 * got) / total)) : 0;
    bar.style.width = percent + '%';
    progress.setAttribute('aria-valuenow', String(percent));
  };
  const download = async (name, counts = true) => {
    const start = performance.now();
    const response = await fetch(name);
    if (!response.ok) throw new Error(name + ': ' + response.status + ' ' + response.statusText);
    // The length of what is sent may be the compressed one: a guess for the bar only.
    const total = Number(response.headers.get('Content-Length')) || 0;
    if (counts) downloads.set(name, [0, total]);
    const reader = response.body.getReader();
    const parts = [];
    let received = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      received += value.length;
      if (counts) {
        downloads.set(name, [received, Math.max(total, received)]);
        showProgress();
      }
    }
    const bytes = new Uint8Array(received);
    let at = 0;
    for (const part of parts) {
      bytes.set(part, at);
      at += part.length;
    }
    console.log('[page] loaded ' + name + ' ' + received + ' ' + Math.round(performance.now() - start));
    return bytes.buffer;
  };

  // ---- the language ----
  // The languages the game speaks (res/language.cpp), English first.
  const languages = ['en', 'fr', 'de', 'es', 'it', 'pt_BR', 'nl', 'pl'];
  // The game's code for a language tag: its language part ("de-AT" is "de"),
  // any Portuguese is Brazilian Portuguese; '' when the game does not speak it.
  const gameLanguage = (tag) => {
    const base = String(tag).split(/[-_.@]/)[0].toLowerCase();
    if (base === 'pt') return 'pt_BR';
    return languages.includes(base) ? base : '';
  };
  // ?lang= decides for the visit, as --language does on the desktop (an
  // unknown code gives English); else the first of the browser's languages
  // that the game speaks, which the flag's saved choice outranks, as the
  // desktop's LANG. Recordings play in English unless ?lang= says otherwise.
  const chooseLanguage = (playback) => {
    if (params.has('lang')) {
      const asked = params.get('lang').replace(/[^A-Za-z0-9_.@-]/g, '');
      return { code: gameLanguage(asked), option: asked };
    }
    if (playback) return { code: '' };
    // The flag's last choice as the page kept it: the game reads its own
    // from the settings, this only says which pack to download first.
    let saved = '';
    try {
      saved = gameLanguage(localStorage.getItem('fc-language') || '');
    } catch (e) {
      saved = '';
    }
    const tags = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || ''];
    for (const tag of tags) {
      const code = gameLanguage(tag);
      if (code) return { code: saved || code, browser: code };
    }
    return { code: saved, browser: '' };
  };
  const packOf = (code) => (code && code !== 'en' ? 'lang-' + code + '.pack' : '');

  // ---- the packs ----
  // Module.fcPacks: name -> the bytes, undefined while downloading, null when
  // lost or handed to the program (web/pre.js).
  const packs = {};
  const fetchPack = (name) => {
    packs[name] = undefined;
    return download(name, false).then((bytes) => {
      packs[name] = bytes;
    }, (e) => {
      console.warn('[page] ' + name + ': ' + e.message);
      packs[name] = null;
    }).then(() => {
      if (window.Module && window.Module.fcPackArrived) window.Module.fcPackArrived(name);
    });
  };

  // ---- the canvas on the page ----
  const fit = () => {
    const width = window.innerWidth, height = window.innerHeight;
    let scale = Math.min(width / 640, height / 480);
    if (!smooth && scale >= 1) scale = Math.floor(scale);
    canvas.style.width = Math.round(640 * scale) + 'px';
    canvas.style.height = Math.round(480 * scale) + 'px';
    canvas.classList.toggle('smooth', smooth);
  };
  window.addEventListener('resize', fit);

  // ---- fullscreen: F11, Alt+Enter and the button ----
  const toggleFullscreen = () => {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else document.documentElement.requestFullscreen().catch(() => {});
  };
  document.getElementById('fullscreen').addEventListener('click', (event) => {
    toggleFullscreen();
    event.currentTarget.blur();
    canvas.focus();
  });
  window.addEventListener('keydown', (event) => {
    if (event.key === 'F11' || (event.key === 'Enter' && event.altKey)) {
      event.preventDefault();
      if (!event.repeat) toggleFullscreen();
    }
  }, true);

  // ---- the end ----
  const ended = (status) => {
    canvas.classList.add('hidden');
    note.hidden = true;
    thanks.hidden = false;
    document.getElementById('fullscreen').hidden = true;
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    console.log('[page] ended status ' + status);
    document.getElementById('play-again').focus();
  };
  document.getElementById('play-again').addEventListener('click', () => location.reload());

  const start = async () => {
    keepForOffline();
    const isolated = await isolate();
    if (!isolated) {
      progress.hidden = true;
      showError('Flitcatch', 'This browser does not let the page run the game (it is not cross-origin isolated).');
      return;
    }
    fit();
    canvas.focus();
    const playback = params.has('timedemo') ? 'timedemo' : params.has('replay') ? 'replay' : '';
    const name = playback ? params.get(playback).replace(/[^A-Za-z0-9._-]/g, '') : '';
    const language = chooseLanguage(playback);
    const languagePack = packOf(language.code);
    let wasm, menu, recording = null;
    try {
      [wasm, menu, recording] = await Promise.all([
        download('flitcatch.wasm'), download('menu.pack'),
        playback ? download('recordings/' + name + '.rec', false) : Promise.resolve(null),
        // Without its language's pack the game still starts, in English.
        languagePack ? download(languagePack).then((bytes) => { packs[languagePack] = bytes; }, (e) => {
          console.warn('[page] ' + languagePack + ': ' + e.message);
          packs[languagePack] = null;
        }) : null]);
    } catch (e) {
      progress.hidden = true;
      showError('Flitcatch', 'The game could not be downloaded (' + e.message + '). Reload the page to try again.');
      return;
    }
    packs['menu.pack'] = menu;
    progressText.textContent = 'Starting…';
    window.Module = {
      canvas,
      wasmBinary: wasm,
      arguments: [].concat(playback ? ['--' + playback, '/recordings/' + name + '.rec'] : [],
                           language.option !== undefined ? ['--language', language.option] : []),
      fcPacks: packs,
      fcFetchPack: fetchPack,
      fcPage: {
        trace: params.get('trace') === '1',
        recording: recording && { name, bytes: recording },
        browserLanguage: language.browser,
      },
      fcLanguageChosen: (code) => {
        try {
          localStorage.setItem('fc-language', code);
        } catch (e) {
          // A browser that keeps nothing downloads the pack when the game asks.
        }
      },
      fcSetSmooth: (on) => {
        smooth = on;
        fit();
      },
      fcNote: (text) => {
        note.textContent = text;
        note.hidden = false;
      },
      fcShowError: showError,
      fcEnded: ended,
      preRun: [() => { progress.hidden = true; }],
      locateFile: (file) => file,
    };
    const script = document.createElement('script');
    script.src = 'flitcatch.js';
    script.onerror = () => showError('Flitcatch', 'flitcatch.js could not be loaded');
    document.body.appendChild(script);
    fetchPack('rest.pack');
  };
  start();
})();
