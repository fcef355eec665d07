// The page's side of the browser build, linked with --js-library: the address's
// query, the settings folder in IndexedDB, and the page's loading screen. Kept
// out of the C++ sources (as EM_ASM) so that the formatter never reads it.
mergeInto(LibraryManager.library, {
  // The value of `name` in the page's query (at most 32 characters), as a string
  // the caller frees; 0 when absent.
  glimmerby_page_query__deps: ['malloc'],
  glimmerby_page_query: function (name) {
    const value = new URLSearchParams(window.location.search).get(UTF8ToString(name));
    if (value === null) return 0;
    const text = value.slice(0, 32);
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
  },

  // Mounts IndexedDB at `folder`, copies its files in, then starts the game
  // (glimmerby_web_start(1); 0 when the browser has no IndexedDB for this page).
  glimmerby_page_mount_settings__deps: ['$FS', '$IDBFS'],
  glimmerby_page_mount_settings: function (folder) {
    const path = UTF8ToString(folder);
    try {
      FS.mkdir(path);
      FS.mount(IDBFS, {}, path);
    } catch (e) {
      console.warn('glimmerby: IndexedDB cannot be mounted: ' + e);
      Module['_glimmerby_web_start'](0);
      return;
    }
    FS.syncfs(true, function (err) {
      if (err) console.warn('glimmerby: the saved settings could not be read from IndexedDB: ' + err);
      Module['_glimmerby_web_start'](err ? 0 : 1);
    });
  },

  // Copies what changed in the mounted folder to IndexedDB; a sync asked for
  // while one runs follows it.
  glimmerby_page_store_settings__deps: ['$FS'],
  glimmerby_page_store_settings: function () {
    if (Module.settingsSyncing) {
      Module.settingsSyncAgain = true;
      return;
    }
    const sync = function () {
      Module.settingsSyncing = true;
      FS.syncfs(false, function (err) {
        Module.settingsSyncing = false;
        if (err) console.warn('glimmerby: the settings were not stored in IndexedDB: ' + err);
        if (Module.settingsSyncAgain) {
          Module.settingsSyncAgain = false;
          sync();
        }
      });
    };
    sync();
  },

  glimmerby_page_first_frame: function () {
    if (Module.onFirstFrame) Module.onFirstFrame();
  },

  glimmerby_page_failed: function (why) {
    if (Module.onGameFailed) Module.onGameFailed(UTF8ToString(why));
  },

  // ---- audio: Web Audio; the browser decodes the .ogg and .mp3 files ----
  $glimmerbyAudio__deps: ['$FS'],
  $glimmerbyAudio: {
    ctx: null, effectsGain: null, musicGain: null,
    buffers: {},    // path: AudioBuffer, or a Promise while decoding, or null when undecodable
    effects: {},    // id: { source, panner }
    music: null,    // { path, loop, source, startedAt, offset, paused }
    decode: function (path) {
      const a = glimmerbyAudio;
      if (path in a.buffers) return Promise.resolve(a.buffers[path]);
      let bytes;
      try { bytes = FS.readFile(path); } catch (e) { a.buffers[path] = null; return Promise.resolve(null); }
      const copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
      const p = new Promise((resolve) => a.ctx.decodeAudioData(copy, resolve, () => {
        console.warn('glimmerby: audio: ' + path + ' cannot be decoded by this browser');
        resolve(null);
      })).then((buffer) => { a.buffers[path] = buffer; return buffer; });
      a.buffers[path] = p;
      return p;
    },
    startMusic: function () {
      const a = glimmerbyAudio, m = a.music;
      if (!m || m.paused || m.source) return;
      const buffer = a.buffers[m.path];
      if (!buffer || buffer instanceof Promise) return;
      const source = a.ctx.createBufferSource();
      source.buffer = buffer;
      source.loop = m.loop;
      source.connect(a.musicGain);
      source.onended = () => { if (m.source === source && !m.loop) { m.source = null; m.offset = 0; } };
      const offset = m.loop ? m.offset % buffer.duration : Math.min(m.offset, buffer.duration);
      source.start(0, offset);
      m.source = source;
      m.startedAt = a.ctx.currentTime - offset;
    },
  },

  glimmerby_audio_start__deps: ['$glimmerbyAudio'],
  glimmerby_audio_start: function () {
    const AudioContext = window.AudioContext || window.webkitAudioContext;
    if (!AudioContext) return 0;
    const a = glimmerbyAudio;
    a.ctx = new AudioContext();
    a.effectsGain = a.ctx.createGain();
    a.effectsGain.connect(a.ctx.destination);
    a.musicGain = a.ctx.createGain();
    a.musicGain.connect(a.ctx.destination);
    // Browsers start a page's audio suspended until the player's first gesture.
    const wake = () => { if (a.ctx.state === 'suspended') a.ctx.resume(); };
    for (const type of ['pointerdown', 'touchend', 'keydown']) window.addEventListener(type, wake, true);
    Module.glimmerbyAudio = a;  // the page's test reads what plays
    return 1;
  },

  glimmerby_audio_load__deps: ['$glimmerbyAudio'],
  glimmerby_audio_load: function (path) { glimmerbyAudio.decode(UTF8ToString(path)); },

  glimmerby_audio_music_play__deps: ['$glimmerbyAudio', 'glimmerby_audio_music_stop'],
  glimmerby_audio_music_play: function (path, loop, volume) {
    const a = glimmerbyAudio;
    _glimmerby_audio_music_stop();
    const m = { path: UTF8ToString(path), loop: !!loop, source: null, startedAt: 0, offset: 0, paused: false };
    a.music = m;
    a.musicGain.gain.value = volume;
    a.decode(m.path).then(() => { if (a.music === m) a.startMusic(); });
  },

  glimmerby_audio_music_pause__deps: ['$glimmerbyAudio'],
  glimmerby_audio_music_pause: function () {
    const a = glimmerbyAudio, m = a.music;
    if (!m || m.paused) return;
    m.paused = true;
    if (m.source) {
      m.offset = a.ctx.currentTime - m.startedAt;
      const source = m.source;
      m.source = null;
      source.stop();
    }
  },

  glimmerby_audio_music_resume__deps: ['$glimmerbyAudio'],
  glimmerby_audio_music_resume: function () {
    const a = glimmerbyAudio, m = a.music;
    if (!m || !m.paused) return;
    m.paused = false;
    a.startMusic();
  },

  glimmerby_audio_music_stop__deps: ['$glimmerbyAudio'],
  glimmerby_audio_music_stop: function () {
    const a = glimmerbyAudio, m = a.music;
    a.music = null;
    if (m && m.source) { const source = m.source; m.source = null; source.stop(); }
  },

  glimmerby_audio_music_volume__deps: ['$glimmerbyAudio'],
  glimmerby_audio_music_volume: function (volume) { glimmerbyAudio.musicGain.gain.value = volume; },

  glimmerby_audio_effect_play__deps: ['$glimmerbyAudio'],
  glimmerby_audio_effect_play: function (id, path, loop, pitch, pan, gain) {
    const a = glimmerbyAudio;
    const name = UTF8ToString(path);
    const play = function () {
      a.decode(name).then(function (buffer) {
        if (!buffer || a.effectsPaused) return;
        const source = a.ctx.createBufferSource();
        source.buffer = buffer;
        source.loop = !!loop;
        source.playbackRate.value = pitch;
        const level = a.ctx.createGain();
        level.gain.value = gain;
        let node = source.connect(level);
        if (a.ctx.createStereoPanner) {
          const panner = a.ctx.createStereoPanner();
          panner.pan.value = pan;
          node = node.connect(panner);
        }
        node.connect(a.effectsGain);
        a.effects[id] = source;
        a.effectsPlayed = (a.effectsPlayed || 0) + 1;
        source.onended = function () { delete a.effects[id]; };
        source.start();
      });
    };
    if (a.ctx.state === 'running') return play();
    // The page is still silent: the player's first gesture is waking it. An
    // effect of that gesture plays once it is awake; one asked for long before
    // (no gesture yet) is dropped, not saved up for later.
    const asked = performance.now();
    a.ctx.resume().then(function () { if (performance.now() - asked < 500) play(); }, function () {});
  },

  glimmerby_audio_effect_stop__deps: ['$glimmerbyAudio'],
  glimmerby_audio_effect_stop: function (id) {
    const source = glimmerbyAudio.effects[id];
    if (source) { delete glimmerbyAudio.effects[id]; source.stop(); }
  },

  glimmerby_audio_effects_stop__deps: ['$glimmerbyAudio'],
  glimmerby_audio_effects_stop: function () {
    const a = glimmerbyAudio;
    for (const id of Object.keys(a.effects)) { const source = a.effects[id]; delete a.effects[id]; source.stop(); }
  },

  // Pausing stops what plays (an effect is short) and holds new ones back until resumed.
  glimmerby_audio_effects_pause__deps: ['$glimmerbyAudio', 'glimmerby_audio_effects_stop'],
  glimmerby_audio_effects_pause: function (paused) {
    glimmerbyAudio.effectsPaused = !!paused;
    if (paused) _glimmerby_audio_effects_stop();
  },

  glimmerby_audio_effects_volume__deps: ['$glimmerbyAudio'],
  glimmerby_audio_effects_volume: function (volume) { glimmerbyAudio.effectsGain.gain.value = volume; },
});
