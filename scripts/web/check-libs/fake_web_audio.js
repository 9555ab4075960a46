// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for the browser's Web Audio under node, for check_libs.cpp
// (linked with --pre-js by CMakeLists.txt here): an AudioContext at 48 kHz whose
// script processor asks for a buffer every 10 ms on node's main thread, as
// a browser's does on the page's main thread, and the few page objects
// SDL's audio driver touches. It exists only where node has none of these.
if (typeof process === 'object' && typeof AudioContext === 'undefined' &&
    typeof document === 'undefined') {
  globalThis.document = {
    getElementById() { return null; },
    addEventListener() {},
    removeEventListener() {},
  };
  if (typeof navigator === 'undefined') globalThis.navigator = {};
  globalThis.AudioContext = class {
    constructor() {
      this.sampleRate = 48000;
      this.state = 'running';
      this.destination = {};
      this.currentTime = 0;
    }
    createScriptProcessor(frames, inputs, channels) {
      const output = {
        numberOfChannels: channels,
        channels: Array.from({length: channels}, () => new Float32Array(frames)),
        getChannelData(c) { return this.channels[c]; },
      };
      const node = {onaudioprocess: null, connect() {}};
      const timer = setInterval(() => {
        if (node.onaudioprocess) node.onaudioprocess({outputBuffer: output});
      }, 10);
      node.disconnect = () => clearInterval(timer);
      return node;
    }
    resume() { return Promise.resolve(); }
    suspend() { return Promise.resolve(); }
    close() { return Promise.resolve(); }
  };
}
